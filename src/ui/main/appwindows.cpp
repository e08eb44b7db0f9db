/*
 * Builds the application's window set. It loads resources and German Qt translations, creates the
 * main window owned by the returned AppWindows, and creates the other windows with the main window
 * as parent, so Qt deletes them with it. The main window is then given the display, filter,
 * settings and search windows. Help topics reach HelpViewer through a HelpRouter that is installed
 * as an application-wide event filter and also receives the main window's helpRequested.
 */
#include "ui/main/appwindows.h"

#include "platform/helpviewer.h"
#include "ui/backup/backupwindow.h"
#include "ui/main/helprouter.h"
#include "ui/main/mainwindow.h"
#include "ui/main/resources.h"
#include "ui/main/secondarywindows.h"
#include "ui/reference/settingswindow.h"
#include "ui/search/searchwindow.h"
#include "ui/statistics/statwindow.h"
#include "ui/update/aboutbox.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vm {

// The defaulted constructors and destructor are defined here, where the window classes' headers
// are included.
AppWindows::AppWindows() = default;
AppWindows::AppWindows(AppWindows&&) noexcept = default;
AppWindows::~AppWindows() = default;

bool installGermanTranslations()
{
    // The program speaks German whatever the desktop's language: Qt's own
    // texts (context menus, standard dialogs, buttons) too.
    static bool installed = false;
    // The flag is set only after at least one file has loaded, so a call where both files failed
    // is tried again next time.
    if (installed) {
        return true;
    }
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char* name : {"qtbase_de", "qt_de"}) {
        // Parented to the application object, so a loaded translator lives as long as the
        // application. One that fails to load is deleted at once.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QString::fromLatin1(name), folder)) {
            QCoreApplication::installTranslator(translator);
            any = true;
        } else {
            delete translator;
        }
    }
    installed = any;
    return any;
}

AppWindows createAppWindows(const ProgramPaths& paths)
{
    initResources();
    installGermanTranslations();
    AppWindows w;
    w.main = std::make_unique<TFrmMain>(paths);
    QWidget* owner = w.main.get();
    w.aboutBox = new TAboutBox(paths, owner);
    w.searchCsv = new TFrmSearchCSV(paths, owner);
    w.settings = new TFrmSettings(paths, owner);
    w.collection = new TFrmCollection(paths, owner);
    w.filter = new TFrmFilter(owner);
    w.stat = new TFrmStat(owner);
    w.webBrowser = new TFrmWebBrowser(owner);
    w.backup = new TFrmBackup(owner);
    w.zugz = new TFrmZugz(owner);
    w.main->setDisplayWindow(w.webBrowser);
    w.main->setFilterWindow(w.filter);
    w.main->setSettingsWindow(w.settings);
    w.main->setSearchWindow(w.searchCsv);

    w.help = new HelpRouter(owner);
    w.help->open = [](int topic) {
        HelpViewer::instance().showTopic(topic);
    };
    // Installed on the application, so the router receives the events of every window, not only
    // those of the main window.
    QApplication::instance()->installEventFilter(w.help);
    // The router is the connection's context object, so the connection ends when the router is
    // destroyed. open is checked because the std::function can be empty.
    QObject::connect(w.main.get(), &TFrmMain::helpRequested, w.help, [router = w.help](int topic) {
        if (router->open) {
            router->open(topic);
        }
    });
    return w;
}

} // namespace vm
