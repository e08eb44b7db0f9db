/*
 * Tests the information window TAboutBox and its online update against a local HTTP server named
 * in the settings file of a temporary program folder. Fixture builds that folder, the server and
 * the window, and replaces starting the restart script and ending the program with recorders.
 * serve and serveSilence register files under the release folder on the server. checkForUpdate
 * runs a table of server answers either through a click on Update or through
 * startAutomaticUpdateCheck. It then compares the prompts asked, the files left in the program
 * folder and the recorded script start; ScriptedPrompts supplies the answers to the window's
 * questions.
 */
#include "common/inifile.h"
#include "platform/prompts.h"
#include "reference/windowstores.h"
#include "support/localhttpserver.h"
#include "support/testfiles.h"
#include "ui/main/resources.h"
#include "ui/update/aboutbox.h"
#include "update/updaterules.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vm;
using vm::test::readBytes;
using vm::test::writeBytes;
using vmtest::LocalHttpServer;

namespace {

// Body served as the new program file; the checks only look at whether that file ends up in the
// program folder.
const QByteArray kElf("\x7f"
                      "ELF\x02\x01\x01neues Programm");

// Takes the place of the desktop's https handler and keeps the opened URLs instead of opening
// them. open is a slot so QDesktopServices can call it by name.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// A program folder whose settings file points the update at a local server,
// a main window for the information window, and recorders in place of
// starting the script and ending the program.
struct Fixture {
    QTemporaryDir dir;
    LocalHttpServer server;
    ProgramPaths paths;
    QWidget main;
    // Its parent is main, so it is deleted along with the fixture.
    TAboutBox* box = nullptr;
    // Each command the window tried to run to start the restart script.
    QList<ScriptCommand> started;
    // How often endProgram was called.
    int ended = 0;

    Fixture()
    {
        QVERIFY(dir.isValid());
        QVERIFY(server.listen());
        paths = ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")));
        // The settings file must name this server before the window is built.
        IniFile ini(paths.settingsFile());
        QVERIFY(ini.setValue(QStringLiteral("SYSTEM"), QStringLiteral("UpdateServer"),
                             server.url(QString()))
                    .ok());
        QVERIFY(ini.save().ok());
        main.resize(800, 600);
        main.show();
        box = new TAboutBox(paths, &main);
        box->setWaitLimits(2000, 2000);
        box->programArguments = {QStringLiteral("/a"), QStringLiteral("/b")};
        // Records the command and reports success, so no script actually runs.
        box->startScript = [this](const ScriptCommand& command) {
            started.append(command);
            return true;
        };
        // Instead of ending the process, counts the call and rejects the window. Rejecting
        // finishes the dialog, which is what the automatic case waits for.
        box->endProgram = [this] {
            ++ended;
            box->reject();
        };
    }

    void serve(const QString& name, const QByteArray& body)
    {
        LocalHttpServer::Response response;
        response.contentType = "application/octet-stream";
        response.body = body;
        // Every file is served under the release folder, where the window is expected to ask.
        server.serve(QStringLiteral("/Update/Velmarotte3/") + name, response);
    }
    void serveSilence(const QString& name)
    {
        LocalHttpServer::Response response;
        // The request is accepted but never answered, so only the window's wait limit ends it.
        response.neverAnswer = true;
        server.serve(QStringLiteral("/Update/Velmarotte3/") + name, response);
    }
    // Path inside the program folder, where installed files land.
    QString file(const QString& name) const { return QDir(paths.programFolder).filePath(name); }
};

// Turns the recorded prompts into "kind|caption|text" lines with German kind names, as the
// expected lists are written. Any kind other than the three named becomes "anderes".
QStringList promptsAsked(const ScriptedPrompts& prompts)
{
    QStringList asked;
    for (const ScriptedPrompts::Asked& a : prompts.asked()) {
        const char* kind = a.kind == PromptKind::Information ? "Information"
                           : a.kind == PromptKind::Warning   ? "Warnung"
                           : a.kind == PromptKind::Question  ? "Frage"
                                                             : "anderes";
        asked.append(QString::fromLatin1(kind) + u'|' + a.caption + u'|' + a.text);
    }
    return asked;
}

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initResources(); }
    void showsTheVersionAndOpensTheWebSite();
    void checkForUpdate_data();
    void checkForUpdate();
    void automaticCheckOnlyWithTheOption();
};

void TestAboutBox::showsTheVersionAndOpensTheWebSite()
{
    Fixture f;
    QCOMPARE(f.box->windowTitle(), QStringLiteral("Informationen"));
    QVERIFY(f.box->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(f.box->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(f.box->BtnUpdate->text(), QStringLiteral("Update"));
    QCOMPARE(f.box->BtnUpdate->toolTip(), QStringLiteral("Online-Update starten"));
    // The timer's interval is 100, and it stays stopped until something starts it.
    QCOMPARE(f.box->Timer1->interval(), 100);
    QVERIFY(!f.box->Timer1->isActive());
    f.box->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.box));
    QCOMPARE(f.box->Version->text(), QStringLiteral("Version ") + GetVersionText());
    QVERIFY(!f.box->ProgressBar1->isVisible());
    QCOMPARE(f.box->WebAddress->cursor().shape(), Qt::PointingHandCursor);

    UrlRecorder recorder;
    // The handler is replaced only around the click and removed right after, so nothing else opens
    // through it.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QTest::mouseClick(f.box->WebAddress, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(recorder.urls.size(), 1);
    // The opened URL's host is the label's own text.
    QCOMPARE(recorder.urls[0].host(), f.box->WebAddress->text());
}

void TestAboutBox::checkForUpdate_data()
{
    QTest::addColumn<QByteArray>("version"); // "-": not served, "~": never answered
    QTest::addColumn<bool>("report");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("asked");
    // report chooses a click on Update (true) or the automatic check (false). answer is the reply
    // to the update question, list the file list served, asked the expected prompt prefixes in
    // order, and installed whether the update ends in a restart.
    QTest::addColumn<bool>("installed");

    // The running version, so a served Version file can equal it.
    const QByteArray running = GetVersionText().toLatin1();
    const QString none = QStringLiteral("Information|Keine neue Version|Keine neuere Version "
                                        "vorhanden!");
    const QString noUpdate = QStringLiteral("Warnung|Fehler|Kein Update möglich!");
    // A trailing blank makes the same release count as newer.
    const QByteArray newer = running + ' ';
    const QString offer = QStringLiteral("Frage|Update|Neue Version ") +
                          QString::fromLatin1(newer) +
                          QStringLiteral(" vorhanden! Update starten?");
    const QString restart = QStringLiteral("Warnung|Neustart|Update wurde ausgeführt! "
                                           "Velmarotte- Neustart nötig! Programm wird beendet!");
    // File list: each line names a file on the server and its target in the program folder, using
    // backslashes. Neu.chm lands in Hilfe under another name.
    const QByteArray list = "Neu.chm,Hilfe\\Velmarotte.chm\r\nLies.txt,Lies.txt\r\n";

    QTest::newRow("same release, reported")
        << running << true << false << list << QStringList{none} << false;
    // The automatic check says nothing when there is nothing new.
    QTest::newRow("same release, automatic")
        << running << false << false << list << QStringList() << false;
    // A missing or silent Version file gives a warning followed by the no-new-version information
    // when reported, and nothing at all when automatic.
    QTest::newRow("no version file, reported")
        << QByteArray("-") << true << false << list << QStringList{noUpdate, none} << false;
    QTest::newRow("server never answers, reported")
        << QByteArray("~") << true << false << list << QStringList{noUpdate, none} << false;
    QTest::newRow("server never answers, automatic")
        << QByteArray("~") << false << false << list << QStringList() << false;
    QTest::newRow("newer, answered no")
        << newer << true << false << list << QStringList{offer} << false;
    QTest::newRow("newer, installed")
        << newer << true << true << list << QStringList{offer, restart} << true;
    QTest::newRow("newer, installed by the automatic check")
        << newer << false << true << list << QStringList{offer, restart} << true;
    // The added line's target leaves the program folder, so the whole list is refused. Neither the
    // earlier lines nor the new program are installed, and a warning follows the offer.
    QTest::newRow("line leaving the folder refused")
        << newer << true << true << list + "Lies.txt,..\\Lies.txt\r\n"
        << QStringList{offer, QStringLiteral("Warnung|Update|")} << false;
    // Still.txt is registered as silent, so its download runs into the wait limit and ends in the
    // same warning.
    QTest::newRow("listed file never answers")
        << newer << true << true << QByteArray("Still.txt,Lies.txt\r\n")
        << QStringList{offer, QStringLiteral("Warnung|Update|")} << false;
}

void TestAboutBox::checkForUpdate()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, report);
    QFETCH(bool, answer);
    QFETCH(QByteArray, list);
    QFETCH(QStringList, asked);
    QFETCH(bool, installed);

    Fixture f;
    ScriptedPrompts prompts;
    // Queued for the single question, the update offer; cases without an offer never use it.
    prompts.answerNext(answer);
    if (version == "~") {
        f.serveSilence(QStringLiteral("Version"));
    } else if (version != "-") {
        f.serve(QStringLiteral("Version"), version + "\r\n");
    }
    // Every case serves the same files; which of them get requested depends on the version and the
    // answer.
    f.serve(QStringLiteral("Velmarotte.ex$"), kElf);
    f.serve(QStringLiteral("Velmarotte.hl$"), "neue Hilfe");
    f.serve(QStringLiteral("Velmarotte.fl3"), list);
    f.serve(QStringLiteral("Neu.chm"), "neues Kapitel");
    f.serve(QStringLiteral("Lies.txt"), "neu");
    f.serveSilence(QStringLiteral("Still.txt"));
    // Short limits keep the silent cases brief; the time bound below depends on them.
    f.box->setWaitLimits(300, 300);
    // Lies.txt holds "alt" beforehand, so its content shows whether the list was applied.
    writeBytes(f.file(QStringLiteral("Lies.txt")), "alt");

    QElapsedTimer clock;
    clock.start();
    if (report) {
        f.box->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.box));
        f.box->BtnUpdate->click();
    } else {
        SettingsOptions options;
        options.autoUpdate = true;
        bool returned = false;
        // Started from the event loop. returned records whether, when the call comes back, nothing
        // has been requested yet and the window is still hidden.
        QTimer::singleShot(0, [&] {
            startAutomaticUpdateCheck(f.box, options);
            returned = f.server.requests().isEmpty() && !f.box->isVisible();
        });
        // The check runs once the caller has returned: the window opens
        // modally, checks by itself, and closes once there is nothing to
        // install, or when the program ends.
        QSignalSpy shown(f.box, &QDialog::finished);
        QTRY_VERIFY(returned);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    }
    // Every wait is bounded: a silent server costs its bounds, not more.
    QVERIFY(clock.elapsed() < 8000);

    const QStringList got = promptsAsked(prompts);
    QCOMPARE(got.size(), asked.size());
    for (qsizetype i = 0; i < asked.size(); ++i) {
        // Only prefixes are compared, so the warning after a refused or failed list matches
        // "Warnung|Update|" whatever text follows.
        QVERIFY2(got[i].startsWith(asked[i]), qPrintable(got[i]));
    }
    // The window closes itself unless a failed installation is to be read.
    const bool failedInstall = answer && !installed;
    // Worked: answering yes without an installation, as in the last two cases, keeps the window
    // open; every other case leaves it closed.
    QCOMPARE(f.box->isVisible(), failedInstall);
    // After every outcome the progress bar is hidden again, the Update button is enabled and no
    // busy cursor is left over.
    QVERIFY(!f.box->ProgressBar1->isVisible());
    QVERIFY(f.box->BtnUpdate->isEnabled());
    QVERIFY(!QApplication::overrideCursor());

    // The restart script lies in the program folder, and it exists only when the update was
    // installed.
    const QString script = f.file(QStringLiteral("Velmarotte.sh"));
    QCOMPARE(f.ended, installed ? 1 : 0);
    QCOMPARE(f.started.size(), installed ? 1 : 0);
    QCOMPARE(QFile::exists(script), installed);
    QCOMPARE(readBytes(f.file(QStringLiteral("Lies.txt"))), QByteArray(installed ? "neu" : "alt"));
    QCOMPARE(QFile::exists(f.file(QStringLiteral("Hilfe/Velmarotte.chm"))), installed);
    QCOMPARE(QFile::exists(f.file(QStringLiteral("Velmarotte.ex$"))), installed);
    // No file of this name is left in the program folder in any case.
    QVERIFY(!QFile::exists(f.file(QStringLiteral("Velmarotte.fls"))));
    if (!answer) {
        // Declining the offer means the new program file is never requested.
        QVERIFY(f.server.requests(QStringLiteral("/Update/Velmarotte3/Velmarotte.ex$")).isEmpty());
    }
    if (installed) {
        QCOMPARE(f.started[0].program, QStringLiteral("/bin/sh"));
        QCOMPARE(f.started[0].arguments, QStringList{script});
        const QByteArray text = readBytes(script);
        // The script passes on the program's arguments, each in single quotes, and refers to this
        // process's id.
        QVERIFY(text.contains("'/a' '/b'"));
        QVERIFY(text.contains("pid=" + QByteArray::number(QCoreApplication::applicationPid())));
        QCOMPARE(readBytes(f.file(QStringLiteral("Hilfe/Velmarotte.chm"))),
                 QByteArray("neues Kapitel"));
        QCOMPARE(f.box->StBar->currentMessage(),
                 QStringLiteral(" Programm muss neu gestartet werden..."));
    }
    // Requests go to the server of the settings file, under the release
    // folder.
    for (const auto& request : f.server.requests()) {
        QVERIFY2(request.target.startsWith("/Update/Velmarotte3/"), request.target.constData());
    }
    // The Version file is requested in every case, even when it is missing or silent.
    QVERIFY(!f.server.requests(QStringLiteral("/Update/Velmarotte3/Version")).isEmpty());
}

// Without autoUpdate, the check neither shows the window nor contacts the server, and a null
// window is accepted.
void TestAboutBox::automaticCheckOnlyWithTheOption()
{
    Fixture f;
    f.serve(QStringLiteral("Version"), GetVersionText().toLatin1());
    startAutomaticUpdateCheck(f.box, SettingsOptions());
    startAutomaticUpdateCheck(nullptr, SettingsOptions());
    // Waits long enough that a scheduled check would have started.
    QTest::qWait(300);
    QVERIFY(!f.box->isVisible());
    QVERIFY(f.server.requests().isEmpty());
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
