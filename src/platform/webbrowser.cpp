#include "platform/webbrowser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <functional>
#include <memory>

namespace vm {

namespace {

// Lets the user interface process events until done() holds or the time
// runs out. False when the time ran out or the browser went away meanwhile.
bool waitFor(const QPointer<WebBrowser>& browser, const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    while (browser && !done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(qBound(qint64(1), deadline.remainingTime(), qint64(10)), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    return browser && done();
}

// A text as a JavaScript string literal.
QString scriptString(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// A page that shows nothing of its own accord: its scripts run, but their
// alerts, questions and prompts are answered without a dialog, windows they
// open are not made, file choosers choose nothing. The program reads and
// shows pages; it never lets a page talk to the user behind its back.
class QuietPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override
    {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override
    {}
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override
    {
        return {};
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

// Downloads a page starts (a link to a file, a script) are refused: the
// program fetches the files it needs itself, into places it chose.
void refuseDownloads(QWebEngineProfile* profile)
{
    if (profile->property("vmRefusesDownloads").toBool()) {
        return;
    }
    profile->setProperty("vmRefusesDownloads", true);
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

} // namespace

WebBrowser::WebBrowser(QWidget* parent)
    : QWebEngineView(parent)
{
    setPage(new QuietPage(this));
    // PDF documents (spare-part lists) show in the engine's own viewer.
    settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    refuseDownloads(page()->profile());
    connect(page(), &QWebEnginePage::loadingChanged, this, &WebBrowser::loadingChanged);
}

void WebBrowser::loadingChanged(const QWebEngineLoadingInfo& info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        m_pending = false;
        m_loading = true;
        return;
    }
    // The end of a load is reported a little after the page has stopped
    // loading. By then a newer load may be under way, or one may have been
    // asked for that has not started yet: this end is not theirs.
    const auto sameAddress = [](const QUrl& a, const QUrl& b) {
        return a.adjusted(QUrl::StripTrailingSlash) == b.adjusted(QUrl::StripTrailingSlash);
    };
    if (page()->isLoading() || (m_pending && !sameAddress(info.url(), m_address))) {
        return;
    }
    m_pending = false;
    m_loading = false;
    m_lastLoadOk = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    m_lastLoadError = m_lastLoadOk ? QString() : info.errorString();
}

QUrl WebBrowser::urlFor(const QString& addressOrFile)
{
    const QString text = addressOrFile.trimmed();
    if (text.isEmpty()) {
        return QUrl(QStringLiteral("about:blank"));
    }
    if (QDir::isAbsolutePath(text) && !text.contains(QLatin1String("://"))) {
        return QUrl::fromLocalFile(QDir::cleanPath(text));
    }
    return QUrl::fromUserInput(text);
}

void WebBrowser::requested(const QUrl& url)
{
    m_address = url;
    m_pending = true;
}

void WebBrowser::navigate(const QString& addressOrFile)
{
    navigate(urlFor(addressOrFile));
}

void WebBrowser::navigate(const QUrl& url)
{
    requested(url);
    setUrl(url);
}

void WebBrowser::post(const QUrl& url, const QByteArray& body, const QByteArray& contentType)
{
    QWebEngineHttpRequest request(url, QWebEngineHttpRequest::Post);
    request.setHeader("Content-Type", contentType);
    request.setPostData(body);
    requested(url);
    load(request);
}

void WebBrowser::refresh()
{
    m_pending = true;
    reload();
}

QUrl WebBrowser::address() const
{
    return m_address.isEmpty() ? url() : m_address;
}

bool WebBrowser::busy() const
{
    return m_pending || m_loading;
}

bool WebBrowser::waitUntilReady(int timeoutMs)
{
    const bool ready = waitFor(
        this, [this] { return !busy(); }, timeoutMs);
    if (!ready) {
        // A navigation that never started (a script that did not submit)
        // must not keep the browser busy for ever.
        m_pending = false;
    }
    return ready;
}

std::optional<QString> WebBrowser::html(int timeoutMs)
{
    auto result = std::make_shared<std::optional<QString>>();
    page()->toHtml([result](const QString& text) { *result = text; });
    if (!waitFor(
            this, [result] { return result->has_value(); }, timeoutMs)) {
        return std::nullopt;
    }
    return *result;
}

std::optional<QVariant> WebBrowser::evaluate(const QString& script, int timeoutMs)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [result](const QVariant& value) { *result = value; });
    if (!waitFor(
            this, [result] { return result->has_value(); }, timeoutMs)) {
        return std::nullopt;
    }
    return *result;
}

std::optional<QStringList> WebBrowser::links(int timeoutMs)
{
    const std::optional<QVariant> value = evaluate(
        QStringLiteral("Array.prototype.map.call(document.links, function (a) { return a.href; })"),
        timeoutMs);
    if (!value) {
        return std::nullopt;
    }
    return value->toStringList();
}

bool WebBrowser::setFormField(const QString& field, const QString& value, int timeoutMs)
{
    const QString script = QStringLiteral("(function (name, value) {"
                                          "  var e = document.getElementsByName(name)[0]"
                                          "          || document.getElementById(name);"
                                          "  if (!e || !('value' in e)) return false;"
                                          "  e.value = value;"
                                          "  e.dispatchEvent(new Event('input', {bubbles: true}));"
                                          "  e.dispatchEvent(new Event('change', {bubbles: true}));"
                                          "  return true;"
                                          "})(%1, %2)")
                               .arg(scriptString(field), scriptString(value));
    const std::optional<QVariant> result = evaluate(script, timeoutMs);
    return result && result->toBool();
}

bool WebBrowser::submitForm(int index, int timeoutMs)
{
    // The prototype's submit: a field named "submit" hides the form's own.
    const QString script = QStringLiteral("(function (i) {"
                                          "  var f = document.forms[i];"
                                          "  if (!f) return false;"
                                          "  HTMLFormElement.prototype.submit.call(f);"
                                          "  return true;"
                                          "})(%1)")
                               .arg(index);
    // Busy from now on: the answer's load may start before the script's
    // result arrives.
    m_pending = true;
    const std::optional<QVariant> result = index >= 0 ? evaluate(script, timeoutMs) : std::nullopt;
    const bool submitted = result && result->toBool();
    if (!submitted) {
        m_pending = false;
    }
    return submitted;
}

} // namespace vm
