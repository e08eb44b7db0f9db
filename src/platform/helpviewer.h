#pragma once

#include <QPointer>
#include <QString>

class QTextBrowser;
class QWidget;

namespace vm {

// The help file is an HTML document beside the program, "VELMAROTTE.html".
// The windows name their help file the classic way: the application names
// "VELMAROTTE.HLP", the main window "Velmarotte.hlp". Such a name stands for
// the document with the same base name and the extension ".html", looked up
// in the program folder without regard to letter case, so both names find
// "VELMAROTTE.html". A name that already ends in ".html" or ".htm" is taken
// as it is. Each numbered topic is an element with the id "topic-<n>"
// (e.g. id="topic-17"); topic 0 is the start of the document.

// The help file the application names when no window names one.
inline constexpr char kApplicationHelpFile[] = "VELMAROTTE.HLP";

// "VELMAROTTE.HLP" -> "VELMAROTTE.html"; only the file name part counts.
QString helpDocumentName(const QString& helpFile);
// The path of the help document for helpFile in folder, matched without
// regard to letter case; empty when there is none.
QString findHelpDocument(const QString& folder, const QString& helpFile);
// "topic-17" for 17; empty for topic 0 and below (the start of the document).
QString helpTopicAnchor(int topic);

// The help file that applies to widget: the "helpFile" property of its
// window when that names one, otherwise the application's "helpFile"
// property, otherwise kApplicationHelpFile.
QString helpFileFor(const QWidget* widget);

// Opens the help file at a numbered topic in a help window of its own: a
// non-modal text browser that stays alive between showings and is scrolled
// to the topic. A missing or unreadable help file is reported through
// Prompts with a message naming the file. Like Prompts, one viewer serves the
// program; tests install their own with a folder of their choice.
class HelpViewer {
public:
    // An empty programFolder means the folder of the running executable.
    explicit HelpViewer(const QString& programFolder = QString());
    virtual ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    static HelpViewer& instance();
    // Installs viewer (not owned); nullptr restores the program's own.
    static void install(HelpViewer* viewer);

    // Shows helpFile at topic. parent is the window the request came from
    // (the owner of a message). True when the help window shows the file.
    bool showTopic(QWidget* parent, const QString& helpFile, int topic);
    // Shows topic of the current help file: that of the active window
    // (helpFileFor). What F1 and "&Hilfe" (topic 0) call.
    bool showTopic(int topic);

    QString programFolder() const { return m_programFolder; }
    // The last request, whether or not the file was found; -1 before any.
    int lastTopic() const { return m_lastTopic; }
    QString lastHelpFile() const { return m_lastHelpFile; }
    // The help window, or nullptr before the first successful showing.
    QTextBrowser* window() const;

protected:
    // Shows the help document (an existing file) scrolled to topic.
    virtual void display(const QString& documentPath, int topic);

private:
    QString m_programFolder;
    int m_lastTopic = -1;
    QString m_lastHelpFile;
    QPointer<QTextBrowser> m_window;
};

} // namespace vm
