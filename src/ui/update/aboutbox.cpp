/*
 * Runs the about window and the online update. Each time the window is shown it fills in the
 * version and, for a program that is not portable, turns off the update button. A click on that
 * button, or the timer started by startAutomaticUpdateCheck, calls CheckForUpdate. CheckForUpdate
 * asks UpdateRunner for the server's version, confirms with the user and downloads the release. It
 * then writes a restart script that replaces the program and its help document, starts that script
 * through startScript and ends the program through endProgram. Meanwhile progress from IdHTTP1
 * drives the progress bar, and the status bar shows the runner's messages.
 */
#include "ui/update/aboutbox.h"

#include "common/inifile.h"
#include "common/win1252.h"
#include "platform/helpviewer.h"
#include "platform/httpclient.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "reference/windowstores.h"
#include "ui/update/updatehttpclient.h"
#include "update/updaterunner.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <climits>

namespace vm {

namespace {

// The maker's web site, shown and opened by the window.
const QString kMakerHost = QStringLiteral("www.velmarotte.example");

// The help file the program names; its document beside the program is what
// the restart script replaces.
const QString kHelpFile = QStringLiteral("VELMAROTTE.HLP");

} // namespace

TAboutBox::TAboutBox(const ProgramPaths& paths, QWidget* parent)
    : SecondaryWindow("AboutBox", QStringLiteral("Informationen"), parent)
    , m_paths(paths)
{
    setModal(true);
    setProperty("helpTopic", 20);
    // A fixed frame with a title and no buttons in it, above all windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    // Loaded from a Qt resource and drawn at 64 pixels inside a 72-pixel label.
    ProgramIcon->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(64, 64));
    ProgramIcon->setFixedSize(72, 72);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    // Wide enough for the longest status text of an update.
    setMinimumWidth(440);

    ProductName = new QLabel(QStringLiteral("Velmarotte"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont bold = ProductName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    ProductName->setFont(bold);

    Version = new QLabel(this);
    Version->setObjectName(QStringLiteral("Version"));

    WebAddress = new QLabel(kMakerHost, this);
    WebAddress->setObjectName(QStringLiteral("WebAddress"));
    WebAddress->setCursor(Qt::PointingHandCursor);
    WebAddress->setToolTip(QStringLiteral("Webseite von Velmarotte öffnen"));
    // The filter makes the label clickable; eventFilter handles its mouse events.
    WebAddress->installEventFilter(this);

    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnUpdate = new QPushButton(QStringLiteral("Update"), this);
    BtnUpdate->setObjectName(QStringLiteral("BtnUpdate"));
    BtnUpdate->setToolTip(QStringLiteral("Online-Update starten"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setVisible(false);

    StBar = new QStatusBar(this);
    StBar->setObjectName(QStringLiteral("StBar"));
    StBar->setSizeGripEnabled(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Once started, the timer fires after 100 ms; Timer1Timer stops it, so the check runs only
    // once.
    Timer1->setInterval(100);

    IdHTTP1 = new HttpClient(this);
    IdHTTP1->setObjectName(QStringLiteral("IdHTTP1"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    texts->addWidget(WebAddress);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnUpdate);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->addWidget(StBar);
    // The window's size follows the layout's size hint and cannot be changed by the user; showing
    // or hiding the progress bar resizes it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnUpdate, &QPushButton::clicked, this, &TAboutBox::BtnUpdateClick);
    connect(Timer1, &QTimer::timeout, this, &TAboutBox::Timer1Timer);
    connect(IdHTTP1, &HttpClient::progress, this, &TAboutBox::IdHTTP1Work);

    // startScript and endProgram are replaceable members. The default starts a detached process,
    // which outlives this program, and the default ending leaves the event loop with code 0.
    startScript = [](const ScriptCommand& command) {
        return QProcess::startDetached(command.program, command.arguments);
    };
    endProgram = [] {
        QCoreApplication::exit(0);
    };
    // mid(1) drops the program path and keeps only the arguments, which the restart passes on.
    programArguments = QCoreApplication::arguments().mid(1);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::showEvent(QShowEvent* event)
{
    if (QWidget* owner = parentWidget()) {
        // The size is fixed first so that rect() is final when the window is centred over its
        // owner.
        adjustSize();
        move(owner->frameGeometry().center() - rect().center());
    }
    SecondaryWindow::showEvent(event);
    // Runs on every showing, so the version and the button state are set again each time.
    FormShow();
}

void TAboutBox::FormShow()
{
    Version->setText(QStringLiteral("Version ") + GetVersionText());
    // An installed program is updated by the system's package manager; the
    // program does not replace files it does not own.
    if (!m_paths.isPortable()) {
        BtnUpdate->setEnabled(false);
        StBar->showMessage(
            QStringLiteral("Installierte Programme werden über die Paketverwaltung aktualisiert."));
    }
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WebAddress && (event->type() == QEvent::MouseButtonRelease ||
                                  event->type() == QEvent::MouseButtonDblClick)) {
        // A double click opens the site once, not once per click.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A release and a double-click event that arrive within the system's double-click interval
        // open the site only once.
        if (now - m_lastWebOpen > QApplication::doubleClickInterval()) {
            m_lastWebOpen = now;
            openWithDesktop(QUrl(QStringLiteral("https://") + kMakerHost + u'/'));
        }
        // Returning true keeps the label from handling the click itself.
        return true;
    }
    return SecondaryWindow::eventFilter(watched, event);
}

void TAboutBox::reject()
{
    // Cancels any running transfer when the window is closed or dismissed with Escape.
    IdHTTP1->abort();
    SecondaryWindow::reject();
}

void TAboutBox::setWaitLimits(int connectMs, int idleMs)
{
    IdHTTP1->setTimeouts(connectMs, idleMs);
}

void TAboutBox::setStatusText(const QString& text)
{
    StBar->showMessage(text);
    // repaint draws at once instead of on the next pass of the event loop, so the text appears
    // while the update check is still running in the same call.
    StBar->repaint();
}

void TAboutBox::BtnUpdateClick()
{
    CheckForUpdate(true);
}

void TAboutBox::Timer1Timer()
{
    Timer1->stop();
    // With false, an automatic check says nothing when no update exists or the server cannot be
    // reached.
    CheckForUpdate(false);
}

void TAboutBox::IdHTTP1WorkBegin()
{
    // A range of 0 to 0 shows a busy indicator until a total size is known.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    ProgressBar1->repaint();
}

void TAboutBox::IdHTTP1Work(qint64 received, qint64 total)
{
    // The bar counts in kilobytes, so that large files fit its range.
    if (total > 0) {
        // For example, total 5000000 and received 2500000 give a range of 0 to 4883 and a value of
        // 2441; the +1 keeps the maximum above zero for files under 1 KB. A total of zero or less
        // leaves the busy indicator.
        ProgressBar1->setRange(0, int(qMin<qint64>(total / 1024 + 1, INT_MAX)));
        ProgressBar1->setValue(int(qMin<qint64>(received / 1024, INT_MAX)));
    }
}

void TAboutBox::IdHTTP1WorkEnd()
{
    ProgressBar1->setVisible(false);
}

void TAboutBox::CheckForUpdate(bool report)
{
    // Prevents a second check while one is running, for instance through a click that arrives
    // while a prompt's event loop is running.
    if (m_checking || !m_paths.isPortable()) {
        return;
    }
    m_checking = true;
    BtnUpdate->setEnabled(false);
    // Resets the flag and re-enables the button on every return below.
    const auto done = qScopeGuard([this] {
        m_checking = false;
        BtnUpdate->setEnabled(true);
    });

    IniFile settings(m_paths.settingsFile());
    settings.load(); // a settings file that cannot be read names no server
    UpdateHttpClient http(*IdHTTP1);
    // Shows the progress bar while a transfer runs and hides it afterwards.
    http.onTransfer = [this](bool running) {
        if (running) {
            IdHTTP1WorkBegin();
        } else {
            IdHTTP1WorkEnd();
        }
    };
    UpdateRunner runner(http, updateServerBase(settings), m_paths.programFolder);
    runner.showStatus = [this](const QString& text) {
        setStatusText(text);
    };

    const VersionCheck check = runner.CheckVersion(GetVersionText());
    // The server's version arrives as bytes and is decoded as Windows-1252 for the question text.
    const QString serverVersion = decodeWindows1252(check.serverVersion);
    Prompts& prompts = Prompts::instance();
    // The window closes once, even when two steps ask for it.
    const auto closeWindow = [this] {
        if (isVisible()) {
            reject();
        }
    };
    if (!check.hasVersion) {
        if (report) {
            prompts.warning(this, QStringLiteral("Kein Update möglich!"), QStringLiteral("Fehler"));
        }
        closeWindow();
    }
    if (!check.newer) {
        if (report) {
            prompts.information(this, QStringLiteral("Keine neuere Version vorhanden!"),
                                QStringLiteral("Keine neue Version"));
        }
        closeWindow();
        return;
    }
    if (!prompts.question(this,
                          QStringLiteral("Neue Version ") + serverVersion +
                              QStringLiteral(" vorhanden! Update starten?"),
                          QStringLiteral("Update"))) {
        closeWindow();
        return;
    }

    // The wait cursor covers the download and the script setup; it is restored on both outcomes
    // before any message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status installed = runner.DownloadRelease();
    if (installed) {
        RestartPlan plan;
        plan.executablePath = m_paths.executablePath;
        plan.newExecutablePath = runner.newExecutablePath();
        plan.newHelpFilePath = runner.newHelpFilePath();
        plan.helpFilePath = findHelpDocument(m_paths.programFolder, kHelpFile);
        // When no help document is found, the target path is built in the program folder from the
        // name helpDocumentName gives.
        if (plan.helpFilePath.isEmpty()) {
            plan.helpFilePath = QDir(m_paths.programFolder).filePath(helpDocumentName(kHelpFile));
        }
        plan.arguments = programArguments;
        plan.processId = QCoreApplication::applicationPid();
        QString scriptPath;
        installed = writeRestartScript(plan, scriptPath);
        // A missing startScript counts as failure too. The written script is then removed and the
        // failure replaces the earlier success.
        if (installed && !(startScript && startScript(restartScriptCommand(scriptPath)))) {
            QFile::remove(scriptPath);
            installed = Status::failure(
                QStringLiteral("Das Skript %1, das das Programm ersetzt, konnte nicht gestartet "
                               "werden.")
                    .arg(scriptPath));
        }
    }
    QApplication::restoreOverrideCursor();
    if (!installed) {
        prompts.warning(this,
                        QStringLiteral("Das Update ist fehlgeschlagen; das Programm wurde nicht "
                                       "ersetzt.\n\n") +
                            installed.message(),
                        QStringLiteral("Update"));
        return;
    }
    setStatusText(QStringLiteral(" Programm muss neu gestartet werden..."));
    prompts.warning(
        this,
        QStringLiteral(
            "Update wurde ausgeführt! Velmarotte- Neustart nötig! Programm wird beendet!"),
        QStringLiteral("Neustart"));
    // Without endProgram the program keeps running after the message.
    if (endProgram) {
        endProgram();
    }
}

void startAutomaticUpdateCheck(TAboutBox* box, const SettingsOptions& options)
{
    // Nothing happens for a null box or when automatic updates are turned off.
    if (!box || !options.autoUpdate) {
        return;
    }
    // The zero delay waits until the event loop runs. exec then opens the window modally, and the
    // timer's check starts 100 ms later, with the window already on screen.
    QTimer::singleShot(0, box, [box] {
        box->Timer1->start();
        box->exec();
    });
}

} // namespace vm
