#pragma once

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWebEngineView>

class QWebEngineLoadingInfo;

#include <optional>

namespace vm {

// The embedded web browser of the display window, the spare-part page and
// the search window. Loading is asynchronous: busy() is true from the moment
// a navigation is asked for until the page has loaded or failed, and
// loadFinished(bool) (of QWebEngineView) reports the end. The waits below let
// the user interface go on processing events, for at most the time given, so
// a dead server never hangs the program.
class WebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    // A bound that suits a page from the network.
    static constexpr int kDefaultWaitMs = 30000;

    explicit WebBrowser(QWidget* parent = nullptr);

    // The address for a text the user or a data file gave: an empty text is
    // "about:blank", an absolute path is that local file, anything else is
    // an address (a missing scheme means http).
    static QUrl urlFor(const QString& addressOrFile);

    void navigate(const QString& addressOrFile);
    void navigate(const QUrl& url);
    void navigateBlank() { navigate(QUrl(QStringLiteral("about:blank"))); }
    // Posts body to url, as a form unless another content type is given.
    void post(const QUrl& url, const QByteArray& body,
              const QByteArray& contentType = "application/x-www-form-urlencoded");
    // Loads the current document again.
    void refresh();

    // The address last navigated to through this class (or, before any, the
    // page's own): what the openers compare before navigating again.
    QUrl address() const;
    bool shows(const QString& addressOrFile) const { return address() == urlFor(addressOrFile); }

    bool busy() const;
    // Whether the last finished load succeeded, and if not, why.
    bool lastLoadOk() const { return m_lastLoadOk; }
    QString lastLoadError() const { return m_lastLoadError; }
    // Waits until the browser is no longer busy; false when the time ran out
    // (the load goes on).
    bool waitUntilReady(int timeoutMs = kDefaultWaitMs);

    // The current document serialised as HTML (the live document, with what
    // its scripts changed); nothing when it did not come within the time.
    std::optional<QString> html(int timeoutMs = kDefaultWaitMs);
    // Runs a script in the current document and returns its value; nothing
    // when no answer came within the time.
    std::optional<QVariant> evaluate(const QString& script, int timeoutMs = kDefaultWaitMs);
    // The full addresses of the document's links, in document order.
    std::optional<QStringList> links(int timeoutMs = kDefaultWaitMs);
    // Sets the value of the first form field with that name (or id); false
    // when there is none.
    bool setFormField(const QString& field, const QString& value, int timeoutMs = kDefaultWaitMs);
    // Submits form number index (from 0, in document order); false when there
    // is no such form. The browser is busy with the answer afterwards.
    bool submitForm(int index, int timeoutMs = kDefaultWaitMs);

private:
    void requested(const QUrl& url);
    void loadingChanged(const QWebEngineLoadingInfo& info);

    QUrl m_address;
    // Asked for and not started yet; started and not ended yet.
    bool m_pending = false;
    bool m_loading = false;
    bool m_lastLoadOk = false;
    QString m_lastLoadError;
};

} // namespace vm
