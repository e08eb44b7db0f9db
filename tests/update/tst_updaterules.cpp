/*
 * Exercises the update rules as plain functions on text and bytes, with no network or files
 * involved. It covers reading the server base from settings text, building file addresses,
 * normalising four-part versions, comparing server and running versions, parsing the version file
 * and the update list, and recognising executable headers. Each test slot has a matching _data
 * slot whose rows QTest feeds in one at a time through QFETCH. A new case is therefore a new row,
 * not new test code.
 */
#include "common/inifile.h"
#include "common/version.h"
#include "update/updaterules.h"

#include <QTest>

using namespace vm;

// moc finds these private slots and QTest runs them in declaration order, calling each _data slot
// first to build the rows for the slot of the same name.
class TestUpdateRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serverBaseComesFromTheSettingsFile_data();
    void serverBaseComesFromTheSettingsFile();
    void addressAppendsTheNameUnencoded();
    void fourPartVersion_data();
    void fourPartVersion();
    void runningVersionComesFromTheProjectVersion();
    void versionsCompareAsText_data();
    void versionsCompareAsText();
    void versionFileFirstLine_data();
    void versionFileFirstLine();
    void updateListLines_data();
    void updateListLines();
    void unsafeListLineFailsTheWholeList_data();
    void unsafeListLineFailsTheWholeList();
    void executableSignature_data();
    void executableSignature();
};

void TestUpdateRules::serverBaseComesFromTheSettingsFile_data()
{
    QTest::addColumn<QString>("iniText");
    QTest::addColumn<QString>("base");
    // Rows with no usable entry expect the constant itself rather than a literal, so the test
    // keeps passing if the default address changes.
    const QString fallback(kDefaultUpdateServer);
    QTest::newRow("no entry") << QString() << fallback;
    QTest::newRow("empty value") << "[SYSTEM]\nUpdateServer=\n" << fallback;
    QTest::newRow("set") << "[SYSTEM]\nUpdateServer=http://127.0.0.1:8080\n"
                         << "http://127.0.0.1:8080";
    QTest::newRow("case and slashes") << "[system]\nupdateserver= http://127.0.0.1:80// \n"
                                      << "http://127.0.0.1:80";
    // The key only counts under [SYSTEM], so the same key in another section falls back to the
    // default.
    QTest::newRow("other section") << "[OPTIONS]\nUpdateServer=http://127.0.0.1\n" << fallback;
}

void TestUpdateRules::serverBaseComesFromTheSettingsFile()
{
    QFETCH(QString, iniText);
    QFETCH(QString, base);
    // The settings are parsed from the text given to setText, and the null QString of the first
    // row yields no entries at all.
    IniFile ini;
    ini.setText(iniText);
    QCOMPARE(updateServerBase(ini), base);
    // The default lies under a domain reserved for examples.
    QVERIFY(QString(kDefaultUpdateServer).endsWith(QLatin1String(".example.com")));
}

void TestUpdateRules::addressAppendsTheNameUnencoded()
{
    // The name is appended after the fixed path "/Update/Velmarotte3/" exactly as given: the
    // dollar sign here and the blank in the next case stay unencoded.
    QCOMPARE(
        updateFileAddress(QStringLiteral("http://127.0.0.1:81"), QStringLiteral("Velmarotte.ex$")),
        QStringLiteral("http://127.0.0.1:81/Update/Velmarotte3/Velmarotte.ex$"));
    QCOMPARE(updateFileAddress(QStringLiteral("http://h"), QStringLiteral("Neu Datei.chm")),
             QStringLiteral("http://h/Update/Velmarotte3/Neu Datei.chm"));
}

void TestUpdateRules::fourPartVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");
    // Missing parts are padded with zero, parts beyond the fourth are dropped, and each part is
    // written as a number, so "03.01" loses its leading zeros.
    QTest::newRow("two") << "3.1"
                         << "3.1.0.0";
    QTest::newRow("three") << "3.1.2"
                           << "3.1.2.0";
    QTest::newRow("four") << "3.1.0.0"
                          << "3.1.0.0";
    QTest::newRow("five") << "1.2.3.4.5"
                          << "1.2.3.4";
    QTest::newRow("leading zero") << "03.01"
                                  << "3.1.0.0";
}

void TestUpdateRules::fourPartVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, text);
    QCOMPARE(vm::fourPartVersion(version), text);
}

void TestUpdateRules::runningVersionComesFromTheProjectVersion()
{
    // Ties the running version to the build's VM_VERSION_TEXT, and the next check proves the
    // result always has exactly three dots, so four parts.
    QCOMPARE(GetVersionText(), vm::fourPartVersion(QStringLiteral(VM_VERSION_TEXT)));
    QCOMPARE(GetVersionText().count(u'.'), 3);
}

void TestUpdateRules::versionsCompareAsText_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("newer");
    // All rows but one compare against this running version.
    const QString program = QStringLiteral("3.1.0.0");
    QTest::newRow("build higher") << QByteArray("3.1.0.1") << program << true;
    QTest::newRow("same") << QByteArray("3.1.0.0") << program << false;
    // Text, not numbers: "3.10" follows "3.1" but precedes "3.9".
    QTest::newRow("3.10 against 3.1") << QByteArray("3.10.0.0") << program << true;
    QTest::newRow("3.10 against 3.9") << QByteArray("3.10.0.0") << "3.9.0.0" << false;
    // A trailing blank makes the server text a longer string with the same prefix, and a longer
    // string sorts after its own prefix, so it counts as newer.
    QTest::newRow("trailing blank") << QByteArray("3.1.0.0 ") << program << true;
    QTest::newRow("shorter") << QByteArray("3.1.0") << program << false;
    QTest::newRow("older") << QByteArray("3.0.9.9") << program << false;
    // Empty server text is never newer than a running version.
    QTest::newRow("empty") << QByteArray() << program << false;
    // Byte 0xE4 sorts above '1' here, which only holds if bytes are compared as unsigned values.
    QTest::newRow("high byte") << QByteArray("3.\xe4") << program << true;
}

void TestUpdateRules::versionsCompareAsText()
{
    QFETCH(QByteArray, server);
    QFETCH(QString, running);
    QFETCH(bool, newer);
    // The running version is converted with toLatin1 so both sides are bytes, and the second check
    // proves checkVersionFile drops the CRLF before comparing, giving the same answer.
    QCOMPARE(versionTextGreater(server, running.toLatin1()), newer);
    QCOMPARE(checkVersionFile(server + "\r\n", running).newer, newer);
}

void TestUpdateRules::versionFileFirstLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("hasVersion");
    QTest::addColumn<QByteArray>("serverVersion");
    // Only the first line counts and either CRLF or LF ends it. Trailing blanks are kept, and an
    // empty first line still counts as a version with empty text.
    QTest::newRow("one line") << QByteArray("3.1.0.1") << true << QByteArray("3.1.0.1");
    QTest::newRow("two lines") << QByteArray("3.2.0.0\r\n3.9\r\n") << true << QByteArray("3.2.0.0");
    QTest::newRow("LF") << QByteArray("3.2.0.0\n") << true << QByteArray("3.2.0.0");
    QTest::newRow("blank kept") << QByteArray("3.1.0.0 \r\n") << true << QByteArray("3.1.0.0 ");
    QTest::newRow("empty first line") << QByteArray("\r\n3.2") << true << QByteArray();
    QTest::newRow("empty file") << QByteArray() << false << QByteArray("0.0.0.0");
    // The length 4 must be given because the literal starts with a NUL byte, where the char*
    // constructor would stop.
    QTest::newRow("NUL first") << QByteArray("\0"
                                             "3.2",
                                             4)
                               << false << QByteArray("0.0.0.0");
}

void TestUpdateRules::versionFileFirstLine()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, hasVersion);
    QFETCH(QByteArray, serverVersion);
    // The running version is fixed, since only hasVersion and serverVersion are checked here.
    const VersionCheck check = checkVersionFile(content, QStringLiteral("3.1.0.0"));
    QCOMPARE(check.hasVersion, hasVersion);
    QCOMPARE(check.serverVersion, serverVersion);
}

void TestUpdateRules::updateListLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("remote");
    QTest::addColumn<QStringList>("local");
    QTest::newRow("empty") << QByteArray() << QStringList() << QStringList();
    // Each line holds the remote name and then the local path, split by a comma or a blank, and
    // backslashes in the local path become forward slashes.
    QTest::newRow("sub-folder")
        << QByteArray("Velmarotte.ch$,Hilfe\\Velmarotte.chm\r\nLies.txt Lies.txt\r\n")
        << QStringList{"Velmarotte.ch$", "Lies.txt"}
        << QStringList{"Hilfe/Velmarotte.chm", "Lies.txt"};
    // Quoted items may contain blanks, and items after the second are ignored.
    QTest::newRow("quotes, blanks, further items")
        << QByteArray("\"Neu Bild.jpg\",\"DATA\\PROD\\Neu Bild.jpg\",x,y")
        << QStringList{"Neu Bild.jpg"} << QStringList{"DATA/PROD/Neu Bild.jpg"};
    // List bytes are decoded as Windows-1252, so 0xE4 becomes "ä" in both names.
    QTest::newRow("Windows-1252") << QByteArray("B\xe4r.txt,B\xe4r.txt")
                                  << QStringList{QString::fromUtf8("Bär.txt")}
                                  << QStringList{QString::fromUtf8("Bär.txt")};
}

void TestUpdateRules::updateListLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, remote);
    QFETCH(QStringList, local);
    QList<UpdateListEntry> entries;
    const Status status = parseUpdateList(content, entries);
    // On failure the parser's own message is printed, which names the offending line.
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(entries.size(), remote.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].remoteName, remote[i]);
        QCOMPARE(entries[i].localPath, local[i]);
    }
}

void TestUpdateRules::unsafeListLineFailsTheWholeList_data()
{
    QTest::addColumn<QByteArray>("badLine");
    // Every row is refused: parent steps, absolute or rooted paths, drive letters including
    // drive-relative ones, "." and empty segments, a trailing separator, fewer than two items, and
    // empty quoted names.
    QTest::newRow("parent") << QByteArray("a.dll,..\\a.dll");
    QTest::newRow("parent inside") << QByteArray("a.dll,Hilfe\\..\\..\\a.dll");
    QTest::newRow("parent with slash") << QByteArray("a.dll,Hilfe/../../a.dll");
    QTest::newRow("absolute") << QByteArray("a.dll,/etc/a.dll");
    QTest::newRow("root backslash") << QByteArray("a.dll,\\Windows\\a.dll");
    QTest::newRow("drive") << QByteArray("a.dll,C:\\Windows\\a.dll");
    QTest::newRow("drive relative") << QByteArray("a.dll,C:a.dll");
    QTest::newRow("dot") << QByteArray("a.dll,.\\a.dll");
    QTest::newRow("empty folder") << QByteArray("a.dll,Hilfe\\\\a.dll");
    QTest::newRow("trailing separator") << QByteArray("a.dll,Hilfe\\");
    QTest::newRow("one item") << QByteArray("a.dll");
    QTest::newRow("empty line") << QByteArray("");
    QTest::newRow("empty remote") << QByteArray("\"\",a.dll");
    QTest::newRow("empty local") << QByteArray("a.dll,\"\"");
}

void TestUpdateRules::unsafeListLineFailsTheWholeList()
{
    QFETCH(QByteArray, badLine);
    // The bad line sits between two valid ones, which shows that an error in the middle rejects
    // the lines both before and after it.
    const QByteArray content = "gut.txt,gut.txt\r\n" + badLine + "\r\nauch.txt,auch.txt\r\n";
    // The output is seeded with a stale entry to prove that a failed parse empties it rather than
    // keeping old or partial results.
    QList<UpdateListEntry> entries{{QStringLiteral("alt"), QStringLiteral("alt")}};
    const Status status = parseUpdateList(content, entries);
    QVERIFY(!status.ok());
    // The message must carry the 1-based number of the bad line, here "Zeile 2".
    QVERIFY2(status.message().contains(QLatin1String("Zeile 2")), qPrintable(status.message()));
    QVERIFY(entries.isEmpty());
}

void TestUpdateRules::executableSignature_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("pe");
    QTest::addColumn<bool>("elf");
    // The literal is split because a hex escape swallows every following hex digit, and "\x7fE..."
    // would read E as part of the escape.
    QTest::newRow("ELF") << QByteArray("\x7f"
                                       "ELF\x02\x01")
                         << false << true;
    // The explicit length keeps the embedded NUL byte in the header.
    QTest::newRow("MZ") << QByteArray("MZ\x90\x00", 4) << true << false;
    QTest::newRow("HTML page") << QByteArray("<!DOCTYPE html>") << false << false;
    // A truncated ELF signature matches neither format, so the whole signature must be present.
    QTest::newRow("short") << QByteArray("\x7f"
                                         "EL")
                           << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
}

void TestUpdateRules::executableSignature()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, pe);
    QFETCH(bool, elf);
    // Each head is checked against both formats, and no row matches more than one.
    QCOMPARE(looksLikeExecutable(head, ExecutableFormat::Pe), pe);
    QCOMPARE(looksLikeExecutable(head, ExecutableFormat::Elf), elf);
#ifdef Q_OS_WIN
    QCOMPARE(hostExecutableFormat(), ExecutableFormat::Pe);
#else
    QCOMPARE(hostExecutableFormat(), ExecutableFormat::Elf);
#endif
}

// Runs the tests without a GUI application object, and the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestUpdateRules)
#include "tst_updaterules.moc"
