#pragma once

#include "common/programpaths.h"
#include "ui/main/secondarywindows.h"
#include "update/restartscript.h"

#include <QStringList>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace vm {

class HttpClient;
struct SettingsOptions;

// The information window: the program's name and version, the maker's web
// address, and the online update. An update reads the server's version,
// asks, fetches the release into the program folder, writes the restart
// script, starts it and ends the program, which the script then replaces and
// starts again.
class TAboutBox : public SecondaryWindow {
    Q_OBJECT
public:
    TAboutBox(const ProgramPaths& paths, QWidget* parent);
    ~TAboutBox() override;

    // Shows the running version in the label Version.
    void FormShow();
    // The update with its messages.
    void BtnUpdateClick();
    // The automatic check: the timer goes off and the check runs without
    // messages unless there is something to install.
    void Timer1Timer();
    // Checks for a newer release and installs it when the user agrees; report
    // shows the messages of a check that finds nothing.
    void CheckForUpdate(bool report);

    // Closing the window while a request runs ends the request.
    void reject() override;

    // The bounds of every request's waits, in milliseconds.
    void setWaitLimits(int connectMs, int idleMs);

    // Starts the restart script, detached from the program; true when it
    // runs. Tests put a recorder here.
    std::function<bool(const ScriptCommand&)> startScript;
    // Ends the program after an update, without asking about unsaved data.
    // Tests put a recorder here.
    std::function<void()> endProgram;
    // The program's command-line arguments (without its own path); the
    // restart hands the first two on.
    QStringList programArguments;

    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* WebAddress = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnUpdate = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QStatusBar* StBar = nullptr;
    QTimer* Timer1 = nullptr;
    HttpClient* IdHTTP1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setStatusText(const QString& text);
    void IdHTTP1WorkBegin();
    void IdHTTP1Work(qint64 received, qint64 total);
    void IdHTTP1WorkEnd();

    ProgramPaths m_paths;
    bool m_checking = false;
    qint64 m_lastWebOpen = 0;
};

// The automatic check at start-up: when the option is on, switches the
// window's timer on and shows the window modally, both once the caller has
// returned to the event loop, so that the lists shown before stay in view
// and the caller is never held up.
void startAutomaticUpdateCheck(TAboutBox* box, const SettingsOptions& options);

} // namespace vm
