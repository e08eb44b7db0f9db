#include "platform/helpviewer.h"

#include "common/programpaths.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace vm {

namespace {

HelpViewer* g_installed = nullptr;

bool documentHasAnchor(const QTextDocument* document, const QString& anchor)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(anchor)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

QString helpDocumentName(const QString& helpFile)
{
    const QFileInfo info(helpFile);
    const QString name = info.fileName();
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        return name;
    }
    QString base = name;
    if (!info.suffix().isEmpty()) {
        base.chop(info.suffix().size() + 1);
    }
    return base + QStringLiteral(".html");
}

QString findHelpDocument(const QString& folder, const QString& helpFile)
{
    const QString name = helpDocumentName(helpFile);
    if (name.isEmpty() || name.startsWith(u'.')) {
        return QString();
    }
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile()) {
        return dir.filePath(name);
    }
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return QString();
}

QString helpTopicAnchor(int topic)
{
    return topic > 0 ? QStringLiteral("topic-%1").arg(topic) : QString();
}

QString helpFileFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // A pop-up menu is its own window; the help file is that of the
        // window the menu belongs to.
        if (w->isWindow() && !qobject_cast<const QMenu*>(w)) {
            const QString own = w->property("helpFile").toString();
            if (!own.isEmpty()) {
                return own;
            }
            break;
        }
    }
    if (QCoreApplication::instance()) {
        const QString application = QCoreApplication::instance()->property("helpFile").toString();
        if (!application.isEmpty()) {
            return application;
        }
    }
    return QString::fromLatin1(kApplicationHelpFile);
}

HelpViewer::HelpViewer(const QString& programFolder)
    : m_programFolder(programFolder)
{}

HelpViewer::~HelpViewer()
{
    // The window may outlive the application object in the program's own
    // viewer (a static); it can only be deleted while the application exists.
    if (m_window && QCoreApplication::instance()) {
        delete m_window.data();
    }
}

HelpViewer& HelpViewer::instance()
{
    static HelpViewer real;
    return g_installed ? *g_installed : real;
}

void HelpViewer::install(HelpViewer* viewer)
{
    g_installed = viewer;
}

QTextBrowser* HelpViewer::window() const
{
    return m_window.data();
}

bool HelpViewer::showTopic(QWidget* parent, const QString& helpFile, int topic)
{
    m_lastTopic = topic;
    m_lastHelpFile = helpFile;
    // An installed program keeps its help in its share folder.
    const QString folder =
        m_programFolder.isEmpty()
            ? ProgramPaths::fromExecutable(QCoreApplication::applicationFilePath()).resourceFolder
            : m_programFolder;
    const QString path = findHelpDocument(folder, helpFile);
    if (path.isEmpty()) {
        const QString expected = QDir(folder).filePath(helpDocumentName(helpFile));
        Prompts::instance().error(parent, QStringLiteral("Die Hilfedatei \"%1\" wurde nicht "
                                                         "gefunden.")
                                              .arg(QDir::toNativeSeparators(expected)));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompts::instance().error(parent,
                                  QStringLiteral("Die Hilfedatei \"%1\" kann nicht gelesen "
                                                 "werden: %2")
                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    file.close();
    display(path, topic);
    return true;
}

bool HelpViewer::showTopic(int topic)
{
    QWidget* active = QApplication::activeWindow();
    return showTopic(active, helpFileFor(active), topic);
}

void HelpViewer::display(const QString& documentPath, int topic)
{
    // The help window belongs to no other window: a dialog that blocks only
    // the windows it belongs to leaves it usable, and it never keeps the
    // program running once the main window is closed. A window that blocks
    // every other one takes the help window as its own while it is open, so
    // that it can be read beside it.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal && modal->windowModality() == Qt::ApplicationModal ? modal : nullptr;
    if (!m_window) {
        m_window = new QTextBrowser(owner);
        m_window->setWindowFlags(Qt::Window);
        m_window->setObjectName(QStringLiteral("HelpWindow"));
        m_window->setWindowTitle(QStringLiteral("Velmarotte Hilfe"));
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
        m_window->setOpenExternalLinks(true);
        m_window->resize(760, 620);
    } else if (m_window->parentWidget() != owner) {
        m_window->setParent(owner, Qt::Window);
    }

    const QString anchor = helpTopicAnchor(topic);
    QUrl url = QUrl::fromLocalFile(documentPath);
    if (m_window->source().adjusted(QUrl::RemoveFragment) == url) {
        // The file may have changed since it was shown.
        m_window->reload();
    }
    url.setFragment(anchor.isEmpty() ? QString() : anchor);
    m_window->setSource(url);
    if (!anchor.isEmpty() && documentHasAnchor(m_window->document(), anchor)) {
        m_window->scrollToAnchor(anchor);
    } else {
        // Topic 0, or a topic the document lacks: the start of the document.
        m_window->verticalScrollBar()->setValue(0);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace vm
