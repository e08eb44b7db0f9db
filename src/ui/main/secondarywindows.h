#pragma once

#include "common/programpaths.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QListWidget;
class QPushButton;

namespace vm {

class FormStoreBinding;
class WebBrowser;

// A window besides the main window: created once at start-up, hidden (never
// destroyed) when closed, so it keeps its contents for the next showing.
class SecondaryWindow : public QDialog {
    Q_OBJECT
public:
    SecondaryWindow(const char* objectName, const QString& caption, QWidget* parent);

    // Runs the window modally for the windows it belongs to only, so that
    // the help window beside it can still be read and scrolled.
    int exec() override;
};

// The train composition window: a picture with its caption. No command shows
// it, so its store never reads or writes its section.
class TFrmCollection : public SecondaryWindow {
    Q_OBJECT
public:
    TFrmCollection(const ProgramPaths& paths, QWidget* parent);
    ~TFrmCollection() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<FormStoreBinding> m_formStor;
};

// Chooses which kinds ("Art") of item the list shows. The main window sets
// the items each time a list is shown; the ticks stay as the user leaves them.
class TFrmFilter : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TFrmFilter(QWidget* parent);

    // Replaces the items, all ticked.
    void setArts(const QStringList& arts);
    QStringList arts() const;
    QStringList untickedArts() const;
    void setTicked(const QString& art, bool ticked);

    QListWidget* ChBListArt = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    // Opens with its frame where its position says, the first time too.
    void showEvent(QShowEvent* event) override;
};

// The display window: shows a file or an address above the other windows,
// without blocking them.
class TFrmWebBrowser : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TFrmWebBrowser(QWidget* parent);

    // The browser filling the window, made when first asked for: the browser
    // engine starts only once something is to be displayed.
    WebBrowser* browser();
    // Sets the caption and shows the file or address, reloading only when it
    // differs from what the window shows; the main window is not blocked.
    void display(const QString& caption, const QString& fileOrAddress);
    // Sets the caption and shows a line of text instead of a document.
    void displayText(const QString& caption, const QString& text);

private:
    WebBrowser* m_browser = nullptr;
};

class TFrmZugz : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TFrmZugz(QWidget* parent);
};

} // namespace vm
