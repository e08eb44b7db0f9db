/*
 * Builds all application windows at once. The main window is owned by the returned AppWindows, and
 * every secondary window and the help router are parented to it, so Qt deletes them with it. The
 * main window is then given the browser, filter and settings windows it uses. Help requests reach
 * the help viewer through the application-wide event filter and through the main window's signal.
 */
#include "ui/appwindows.h"

#include "platform/helpviewer.h"
#include "ui/helprouter.h"
#include "ui/mainwindow.h"
#include "ui/resources.h"
#include "ui/secondarywindows.h"
#include "ui/settingswindow.h"

#include <QApplication>

namespace vm {

AppWindows::AppWindows() = default;
AppWindows::AppWindows(AppWindows&&) noexcept = default;
AppWindows::~AppWindows() = default;

AppWindows createAppWindows(const ProgramPaths& paths)
{
    initResources();
    AppWindows w;
    w.main = std::make_unique<TFrmMain>(paths);
    QWidget* owner = w.main.get();
    w.aboutBox = new TAboutBox(owner);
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

    w.help = new HelpRouter(owner);
    w.help->open = [](int topic) {
        HelpViewer::instance().showTopic(topic);
    };
    QApplication::instance()->installEventFilter(w.help);
    QObject::connect(w.main.get(), &TFrmMain::helpRequested, w.help, [router = w.help](int topic) {
        // Checking open first means a router whose open has been cleared ignores requests instead
        // of calling an empty std::function.
        if (router->open) {
            router->open(topic);
        }
    });
    return w;
}

} // namespace vm
