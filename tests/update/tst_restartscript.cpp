#include "support/testfiles.h"
#include "update/restartscript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;
using vm::test::readBytes;
using vm::test::writeBytes;

class TestRestartScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void extensionsAndNames_data();
    void extensionsAndNames();
    void windowsBatchLines_data();
    void windowsBatchLines();
    void windowsBatchFileEndsEveryLineWithCrLf();
#ifdef Q_OS_UNIX
    void shellScriptReplacesAndRestarts_data();
    void shellScriptReplacesAndRestarts();
#endif
};

void TestRestartScript::extensionsAndNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("withBat");
    QTest::addColumn<QString>("name");
    QTest::newRow("exe") << "C:\\Programme\\Velmarotte\\Velmarotte.exe"
                         << "C:\\Programme\\Velmarotte\\Velmarotte.bat"
                         << "Velmarotte.exe";
    // ".bahn" belongs to the folder, so Vm has no extension and gets .bat appended.
    QTest::newRow("dot in folder") << "D:\\Modell.bahn\\Vm"
                                   << "D:\\Modell.bahn\\Vm.bat"
                                   << "Vm";
    // Forward slashes separate the path as well.
    QTest::newRow("slashes") << "/opt/vm.d/Velmarotte"
                             << "/opt/vm.d/Velmarotte.bat"
                             << "Velmarotte";
    // Of two dots, only the last extension, .exe, is replaced, and fileNameOf keeps the whole
    // name.
    QTest::newRow("two dots") << "/opt/Velmarotte.3.exe"
                              << "/opt/Velmarotte.3.bat"
                              << "Velmarotte.3.exe";
}

void TestRestartScript::extensionsAndNames()
{
    QFETCH(QString, path);
    QFETCH(QString, withBat);
    QFETCH(QString, name);
    QCOMPARE(replaceExtension(path, QStringLiteral(".bat")), withBat);
    QCOMPARE(fileNameOf(path), name);
}

void TestRestartScript::windowsBatchLines_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("arg1");
    QTest::addColumn<QString>("arg2");
    QTest::addColumn<QStringList>("lines");
    // The lines delete the old program until it is gone and delete the old .hlp and .cnt. They
    // rename .ex$ until the program exists again and .hl$ until the help exists, and rename .cn$
    // once. Finally they start the program with both arguments and delete the batch file itself.
    // With no arguments, the start line ends in two blanks, one for each empty argument.
    QTest::newRow("no arguments")
        << "C:\\Programme\\Velmarotte\\Velmarotte.exe" << QString() << QString()
        << QStringList{
               ":Label1",
               "del \"C:\\Programme\\Velmarotte\\Velmarotte.exe\"",
               "if exist \"C:\\Programme\\Velmarotte\\Velmarotte.exe\" goto Label1",
               "del \"C:\\Programme\\Velmarotte\\Velmarotte.hlp\"",
               "del \"C:\\Programme\\Velmarotte\\Velmarotte.cnt\"",
               ":Label2",
               "ren \"C:\\Programme\\Velmarotte\\Velmarotte.ex$\" \"Velmarotte.exe\"",
               "if not exist \"C:\\Programme\\Velmarotte\\Velmarotte.exe\" goto Label2",
               ":Label3",
               "ren \"C:\\Programme\\Velmarotte\\Velmarotte.hl$\" \"Velmarotte.hlp\"",
               "if not exist \"C:\\Programme\\Velmarotte\\Velmarotte.hlp\" goto Label3",
               "ren \"C:\\Programme\\Velmarotte\\Velmarotte.cn$\" \"Velmarotte.cnt\"",
               "\"C:\\Programme\\Velmarotte\\Velmarotte.exe\"  ",
               "Del \"C:\\Programme\\Velmarotte\\Velmarotte.bat\"",
           };
    // The companion names take the base name as written, VM, with lower-case extensions, while the
    // rename target and the start line keep VM.EXE exactly.
    QTest::newRow("two arguments, other name")
        << "D:\\Bahn 1\\VM.EXE"
        << "/a"
        << "/b"
        << QStringList{
               ":Label1",
               "del \"D:\\Bahn 1\\VM.EXE\"",
               "if exist \"D:\\Bahn 1\\VM.EXE\" goto Label1",
               "del \"D:\\Bahn 1\\VM.hlp\"",
               "del \"D:\\Bahn 1\\VM.cnt\"",
               ":Label2",
               "ren \"D:\\Bahn 1\\VM.ex$\" \"VM.EXE\"",
               "if not exist \"D:\\Bahn 1\\VM.EXE\" goto Label2",
               ":Label3",
               "ren \"D:\\Bahn 1\\VM.hl$\" \"VM.hlp\"",
               "if not exist \"D:\\Bahn 1\\VM.hlp\" goto Label3",
               "ren \"D:\\Bahn 1\\VM.cn$\" \"VM.cnt\"",
               "\"D:\\Bahn 1\\VM.EXE\" /a /b",
               "Del \"D:\\Bahn 1\\VM.bat\"",
           };
}

void TestRestartScript::windowsBatchLines()
{
    QFETCH(QString, exe);
    QFETCH(QString, arg1);
    QFETCH(QString, arg2);
    QFETCH(QStringList, lines);
    const QStringList made = vm::windowsBatchLines(exe, arg1, arg2);
    // Exactly 14 lines, each compared on its own so a mismatch reports which one differs.
    QCOMPARE(made.size(), 14);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(made[i] == lines[i],
                 qPrintable(QStringLiteral("line %1: %2").arg(i + 1).arg(made[i])));
    }
}

void TestRestartScript::windowsBatchFileEndsEveryLineWithCrLf()
{
    const QByteArray file = windowsBatchFile(
        vm::windowsBatchLines(QString::fromUtf8("C:\\Bär\\Velmarotte.exe"), {}, {}));
    // All 14 lines end in CR LF, the last one included, and no blank line appears.
    QCOMPARE(file.count("\r\n"), 14);
    QVERIFY(file.endsWith("\r\n"));
    QVERIFY(!file.contains("\n\n"));
    // The non-ASCII letter in the folder name comes out as the single byte the expected text
    // gives, not as a UTF-8 sequence.
    QVERIFY(file.startsWith(":Label1\r\ndel \"C:\\B\xe4r\\Velmarotte.exe\"\r\n"));
}

#ifdef Q_OS_UNIX

namespace {

// A stand-in program: a shell script that writes its name and arguments into
// started.txt beside it, one a line.
QByteArray standIn(const QString& folder, const char* name)
{
    // The redirect truncates, so started.txt holds only the most recent start.
    return "#!/bin/sh\nprintf '%s\\n' " + QByteArray(name) + " \"$@\" > '" +
           QFile::encodeName(folder) + "/started.txt'\n";
}

} // namespace

void TestRestartScript::shellScriptReplacesAndRestarts_data()
{
    QTest::addColumn<bool>("newProgram");
    QTest::addColumn<QStringList>("arguments");
    // newProgram decides whether the .ex$ file exists; programEnds decides whether sleep is killed
    // within the script's wait.
    QTest::addColumn<bool>("programEnds");
    QTest::addColumn<QStringList>("started");
    // Only the first two arguments are handed on; /c is dropped.
    QTest::newRow("replaced, two arguments handed on")
        << true << QStringList{"/a", "/b", "/c"} << true << QStringList{"neu", "/a", "/b"};
    // Blanks and both kinds of quote survive the script's quoting.
    QTest::newRow("arguments with blanks and quotes")
        << true << QStringList{"mit Blank", "it's \"so\""} << true
        << QStringList{"neu", "mit Blank", "it's \"so\""};
    QTest::newRow("no arguments") << true << QStringList() << true << QStringList{"neu"};
    // Without the new file, the old program starts again with the arguments and the script exits
    // with 1.
    QTest::newRow("new program missing: old one starts again")
        << false << QStringList{"/a", "/b"} << true << QStringList{"alt", "/a", "/b"};
    // The wait runs out while the program still lives: nothing is replaced and nothing is started.
    QTest::newRow("program never ends: nothing replaced")
        << true << QStringList{"/a", "/b"} << false << QStringList();
}

void TestRestartScript::shellScriptReplacesAndRestarts()
{
    QFETCH(bool, newProgram);
    QFETCH(QStringList, arguments);
    QFETCH(bool, programEnds);
    QFETCH(QStringList, started);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    const QString exe = dir.filePath(QStringLiteral("Velmarotte"));
    const QString newExe = dir.filePath(QStringLiteral("Velmarotte.ex$"));
    const QString help = dir.filePath(QStringLiteral("VELMAROTTE.html"));
    const QString newHelp = dir.filePath(QStringLiteral("Velmarotte.hl$"));
    const QString record = dir.filePath(QStringLiteral("started.txt"));
    writeBytes(exe, standIn(folder, "alt"));
    QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (newProgram) {
        // Downloaded files are not executable yet.
        writeBytes(newExe, standIn(folder, "neu"));
        QVERIFY(QFile::setPermissions(newExe, QFile::ReadOwner | QFile::WriteOwner));
    }
    writeBytes(help, "alte Hilfe");
    writeBytes(newHelp, "neue Hilfe");

    // The running program stands in as a process that ends when the test says.
    QProcess program;
    // sleep stands in for the running program; its process id is what the script waits on.
    program.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(program.waitForStarted());

    RestartPlan plan;
    plan.executablePath = exe;
    plan.newExecutablePath = newExe;
    plan.helpFilePath = help;
    plan.newHelpFilePath = newHelp;
    plan.arguments = arguments;
    plan.processId = program.processId();
    // 600 leaves time for the kill below; 3 runs out while sleep is still running.
    plan.waitTenths = programEnds ? 600 : 3;
    QString scriptPath;
    const Status written = writeRestartScript(plan, scriptPath);
    QVERIFY2(written.ok(), qPrintable(written.message()));
    // The script sits beside the program and is named after it with .sh.
    QCOMPARE(scriptPath, dir.filePath(QStringLiteral("Velmarotte.sh")));

    const ScriptCommand command = restartScriptCommand(scriptPath);
    QCOMPARE(command.program, QStringLiteral("/bin/sh"));
    QProcess script;
    script.start(command.program, command.arguments);
    QVERIFY(script.waitForStarted());

    if (programEnds) {
        // While the program runs nothing is touched.
        QTest::qWait(300);
        QCOMPARE(script.state(), QProcess::Running);
        QCOMPARE(readBytes(exe), standIn(folder, "alt"));
        program.kill();
        QVERIFY(program.waitForFinished(5000));
    }
    QVERIFY(script.waitForFinished(20000));
    // Exit code 0 only when the new program started; restarting the old one or starting nothing
    // gives 1.
    QCOMPARE(script.exitCode(), started.value(0) == QLatin1String("neu") ? 0 : 1);

    // The script logs beside the program, in German; a missing log reads as empty text.
    const QString log = QString::fromUtf8(readBytes(dir.filePath("Velmarotte.update.log")));
    if (started.isEmpty()) {
        QVERIFY(!programEnds);
        // A short extra wait makes sure no program starts late.
        QTest::qWait(100);
        QVERIFY(!QFile::exists(record));
        QVERIFY2(log.contains(QLatin1String("nicht beendet")), qPrintable(log));
        program.kill();
        program.waitForFinished(5000);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(QFile::exists(record), true, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(readBytes(record)), started.join(u'\n') + u'\n',
                                  5000);
    }
    const bool replaced = started.value(0) == QLatin1String("neu");
    QCOMPARE(readBytes(exe), standIn(folder, replaced ? "neu" : "alt"));
    // The program file is executable afterwards, even when it came from the non-executable
    // download.
    QVERIFY(QFileInfo(exe).isExecutable());
    QCOMPARE(readBytes(help), QByteArray(replaced ? "neue Hilfe" : "alte Hilfe"));
    // The .ex$ file is gone once it has been used; it stays only when the program never ended.
    QCOMPARE(QFile::exists(newExe), newProgram && !replaced);
    if (replaced) {
        QVERIFY2(log.contains(QLatin1String("Programmdatei ersetzt")), qPrintable(log));
    } else if (programEnds) {
        QVERIFY2(log.contains(QLatin1String("fehlt")), qPrintable(log));
    }
    // The script deletes itself in every case.
    QVERIFY(!QFile::exists(scriptPath));
}

#endif

QTEST_GUILESS_MAIN(TestRestartScript)
#include "tst_restartscript.moc"
