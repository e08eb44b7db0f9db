#include "common/programpaths.h"
#include "search/websearch.h"
#include "ui/main/appwindows.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmarotte"));
    // Desktops find the program's menu entry and icon for its windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.velmarotte.Velmarotte"));
    app.setProperty("helpFile", QStringLiteral("VELMAROTTE.HLP"));

    // The program folder is the folder of the executable; command-line
    // arguments are not interpreted.
    const vm::ProgramPaths paths =
        vm::ProgramPaths::fromExecutable(QCoreApplication::applicationFilePath());
    vm::AppWindows windows = vm::createAppWindows(paths);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    windows.main->show();
    const int exitCode = app.exec();
    // Pictures downloaded from producer sites were copied into the data
    // folder when they were attached; the downloads themselves go.
    vm::removeDownloadFiles(paths.downloadFolder());
    return exitCode;
}
