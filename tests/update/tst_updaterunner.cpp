#include "support/testfiles.h"
#include "update/updaterunner.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;
using vm::test::readBytes;
using vm::test::writeBytes;

namespace {

// The literal is split so that "\x7f" does not swallow the hex digits E and F. The header lets
// looksLikeExecutable accept these bytes as ELF.
const QByteArray kElf("\x7f"
                      "ELF\x02\x01\x01neues Programm");

// Serves the files of a release by their remote names. A name can be missing
// (the request fails), or fail after part of its body was written.
class FakeUpdateHttp : public UpdateHttp {
public:
    // Response bodies, keyed by remote name.
    QHash<QString, QByteArray> files;
    // The one name whose response writes only half its body and then fails.
    QString failsAfterPart;
    // Every name asked for, in order, including ones that then fail, because it is appended before
    // the lookup.
    QStringList requested;

    // Only addresses under the fixed prefix built from the runners' base are served, and any other
    // address fails outright.
    Status getToFile(const QString& address, qint64 maxBytes, const QString& filePath) override
    {
        const QString prefix = QStringLiteral("http://127.0.0.1:1/Update/Velmarotte3/");
        if (!address.startsWith(prefix)) {
            return Status::failure(QStringLiteral("falsche Adresse ") + address);
        }
        const QString name = address.mid(prefix.size());
        requested.append(name);
        QFile file(filePath);
        // The target is opened and truncated before the lookup, so even a missing name leaves an
        // empty file at filePath that the runner has to deal with.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return Status::failure(QStringLiteral("kann nicht schreiben: ") + filePath);
        }
        const auto found = files.constFind(name);
        // A body larger than maxBytes is refused just like a missing name.
        if (found == files.constEnd() || found->size() > maxBytes) {
            return Status::failure(QStringLiteral("404 ") + name);
        }
        if (name == failsAfterPart) {
            file.write(found->left(found->size() / 2));
            return Status::failure(QStringLiteral("Verbindung abgebrochen: ") + name);
        }
        file.write(*found);
        return Status::success();
    }
};

// Collects every file below folder, hidden files and subfolders included, whose path contains
// ".vmtmp-". The tests use it to prove the runner removes its temporary download files.
QStringList leftoverTemporaries(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String(".vmtmp-"))) {
            found.append(path);
        }
    }
    return found;
}

} // namespace

class TestUpdateRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionCheck_data();
    void versionCheck();
    void downloadRelease_data();
    void downloadRelease();
    void statusTextsFollowTheSteps();
};

void TestUpdateRunner::versionCheck_data()
{
    QTest::addColumn<bool>("served");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<bool>("hasVersion");
    QTest::addColumn<bool>("newer");
    // Each row sets whether Version is served and whether it is cut off halfway, with the expected
    // outcome.
    QTest::newRow("newer") << true << false << true << true;
    QTest::newRow("missing") << false << false << false << false;
    QTest::newRow("cut off") << true << true << false << false;
}

void TestUpdateRunner::versionCheck()
{
    QFETCH(bool, served);
    QFETCH(bool, broken);
    QFETCH(bool, hasVersion);
    QFETCH(bool, newer);
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("Version"));
    // The stale content must be replaced by the result of the fetch, so old text can never be read
    // as the server version.
    writeBytes(local, "9.9.9.9 von einer früheren Prüfung");
    FakeUpdateHttp http;
    if (served) {
        http.files.insert(QStringLiteral("Version"), "3.1.0.1\r\n");
    }
    if (broken) {
        http.failsAfterPart = QStringLiteral("Version");
    }
    UpdateRunner runner(http, QStringLiteral("http://127.0.0.1:1"), dir.path());
    const VersionCheck check = runner.CheckVersion(QStringLiteral("3.1.0.0"));
    QCOMPARE(check.hasVersion, hasVersion);
    QCOMPARE(check.newer, newer);
    QCOMPARE(check.serverVersion, QByteArray(hasVersion ? "3.1.0.1" : "0.0.0.0"));
    // The local file holds what was fetched, and nothing after a failure.
    QCOMPARE(readBytes(local), QByteArray(hasVersion ? "3.1.0.1\r\n" : ""));
}

void TestUpdateRunner::downloadRelease_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QByteArray>("brokenBody"); // served instead; "-" = not served, "½" = cut
    QTest::addColumn<bool>("succeeds");
    // Two listed files, the second going to a nested folder "Hilfe\Neu" that does not yet exist.
    const QByteArray list = "Lies.txt,Lies.txt\r\nNeu.chm,Hilfe\\Neu\\Velmarotte.chm\r\n";
    QTest::newRow("all arrive") << list << QString() << QByteArray() << true;
    QTest::newRow("empty list") << QByteArray() << QString() << QByteArray() << true;
    // Executable, help file and list are fetched under fixed names, and losing any of them fails
    // the whole release.
    QTest::newRow("executable missing") << list << "Velmarotte.ex$" << QByteArray("-") << false;
    // An empty body or an HTML page fails because the executable must pass the ELF signature
    // check.
    QTest::newRow("executable empty") << list << "Velmarotte.ex$" << QByteArray() << false;
    QTest::newRow("executable is a page")
        << list << "Velmarotte.ex$" << QByteArray("<html>nicht gefunden</html>") << false;
    QTest::newRow("help missing") << list << "Velmarotte.hl$" << QByteArray("-") << false;
    QTest::newRow("list missing") << list << "Velmarotte.fl3" << QByteArray("-") << false;
    // Listed files that are cut off, empty or missing fail the release just as the fixed files do.
    QTest::newRow("listed file cut off") << list << "Neu.chm" << QByteArray("½") << false;
    QTest::newRow("listed file empty") << list << "Neu.chm" << QByteArray() << false;
    QTest::newRow("listed file missing") << list << "Neu.chm" << QByteArray("-") << false;
    // Rows adding a bad line to the list check that the list is vetted as a whole. Here the bad
    // line comes last; in the next row it comes first.
    QTest::newRow("parent folder") << list + "Böse.txt,..\\Böse.txt\r\n"
                                   << QString() << QByteArray() << false;
    QTest::newRow("absolute path")
        << QByteArray("Böse.txt,/tmp/Böse.txt\r\n") + list << QString() << QByteArray() << false;
    // A local path naming the downloaded executable, differing only in letter case, is refused.
    QTest::newRow("own download name") << list + "Böse.txt,velmarotte.EX$\r\n"
                                       << QString() << QByteArray() << false;
    // A local path naming an existing folder is refused as a target.
    QTest::newRow("folder as target") << list + "Böse.txt,Hilfe\r\n"
                                      << QString() << QByteArray() << false;
#ifdef Q_OS_UNIX
    // "Extern" is a symbolic link to a folder outside the program folder, and writing through it
    // must be refused. The row only runs on Unix, where the link is a real symbolic link.
    QTest::newRow("link to a folder outside") << list + "Böse.txt,Extern\\Böse.txt\r\n"
                                              << QString() << QByteArray() << false;
#endif
}

void TestUpdateRunner::downloadRelease()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, broken);
    QFETCH(QByteArray, brokenBody);
    QFETCH(bool, succeeds);

    // The link target, which must stay empty in every row.
    QTemporaryDir outside;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Programm"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Hilfe")));
    const QDir program(folder);
    writeBytes(program.filePath("Lies.txt"), "alt");
    writeBytes(program.filePath("Hilfe/Velmarotte.chm"), "alte Hilfe");
    // The link is created in every row, but only the Unix-only row writes to a path through it.
    QVERIFY(QFile::link(outside.path(), program.filePath("Extern")));

    FakeUpdateHttp http;
    http.files = {
        {"Velmarotte.ex$", kElf},     {"Velmarotte.hl$", "neue Hilfe"},
        {"Velmarotte.fl3", list},     {"Lies.txt", "neu"},
        {"Neu.chm", "neues Kapitel"}, {QString::fromUtf8("Böse.txt"), "böse"},
    };
    // "-" removes the body so the fake fails with 404, "½" cuts it off halfway, and any other
    // value replaces the body, for example with an empty one.
    if (brokenBody == "-") {
        http.files.remove(broken);
    } else if (brokenBody == "½") {
        http.failsAfterPart = broken;
    } else if (!broken.isEmpty()) {
        http.files.insert(broken, brokenBody);
    }

    UpdateRunner runner(http, QStringLiteral("http://127.0.0.1:1"), folder);
    // ELF is passed explicitly, so the expected signature is the same on every host.
    const Status status = runner.DownloadRelease(ExecutableFormat::Elf);
    QCOMPARE(status.ok(), succeeds);
    QVERIFY2(leftoverTemporaries(dir.path()).isEmpty(),
             qPrintable(leftoverTemporaries(dir.path()).join(u' ')));
    // "Velmarotte.fls" is the local name the list is saved under, as the status texts show, and it
    // must be gone after both success and failure.
    QVERIFY(!QFile::exists(program.filePath("Velmarotte.fls")));
    // Nothing may land in the parent of the program folder, such as a file reached through "..".
    QVERIFY(!QFile::exists(dir.filePath(QString::fromUtf8("Böse.txt"))));
    QVERIFY(QDir(outside.path()).isEmpty());
    if (succeeds) {
        QCOMPARE(readBytes(runner.newExecutablePath()), kElf);
        QCOMPARE(readBytes(runner.newHelpFilePath()), QByteArray("neue Hilfe"));
        // The new executable is stored in the program folder under its remote name.
        QCOMPARE(runner.newExecutablePath(), program.filePath("Velmarotte.ex$"));
        // With an empty list the old Lies.txt stays and no new folder is created.
        const bool listed = !list.isEmpty();
        QCOMPARE(readBytes(program.filePath("Lies.txt")), QByteArray(listed ? "neu" : "alt"));
        QCOMPARE(QFile::exists(program.filePath("Hilfe/Neu/Velmarotte.chm")), listed);
        if (listed) {
            QCOMPARE(readBytes(program.filePath("Hilfe/Neu/Velmarotte.chm")),
                     QByteArray("neues Kapitel"));
        }
    } else {
        QVERIFY(!status.message().isEmpty());
        // Nothing replaced, nothing downloaded left behind.
        QCOMPARE(readBytes(program.filePath("Lies.txt")), QByteArray("alt"));
        QCOMPARE(readBytes(program.filePath("Hilfe/Velmarotte.chm")), QByteArray("alte Hilfe"));
        QVERIFY(!QFile::exists(program.filePath("Hilfe/Neu/Velmarotte.chm")));
        QVERIFY(!QFile::exists(runner.newExecutablePath()));
        QVERIFY(!QFile::exists(runner.newHelpFilePath()));
    }
    // A list that fails its checks is refused before any listed file is
    // fetched.
    if (list.contains("Böse")) {
        // Lies.txt is listed before any bad line in every such row, so its absence from the
        // requests proves no listed fetch started.
        QVERIFY2(!http.requested.contains(QStringLiteral("Lies.txt")),
                 qPrintable(http.requested.join(u' ')));
    }
}

void TestUpdateRunner::statusTextsFollowTheSteps()
{
    QTemporaryDir dir;
    FakeUpdateHttp http;
    // The version body has no line end and is still read as a full first line.
    http.files = {{"Version", "3.2.0.0"},
                  {"Velmarotte.ex$", kElf},
                  {"Velmarotte.hl$", "neue Hilfe"},
                  {"Velmarotte.fl3", "Neu.chm,Hilfe\\Velmarotte.chm"},
                  {"Neu.chm", "neues Kapitel"}};
    UpdateRunner runner(http, QStringLiteral("http://127.0.0.1:1"), dir.path());
    QStringList shown;
    // Each status text reaches this callable member, and the reference capture collects them in
    // order.
    runner.showStatus = [&shown](const QString& text) {
        shown.append(text);
    };
    QVERIFY(runner.CheckVersion(QStringLiteral("3.1.0.0")).newer);
    QVERIFY(runner.DownloadRelease(ExecutableFormat::Elf).ok());
    // The expected order: two texts during the version check, then an empty text. After that comes
    // one text per downloaded file, with the list under its local name, and finally the text for
    // creating the update file.
    QCOMPARE(shown, (QStringList{
                        " Verbindung wird hergestellt!",
                        " Neue Version wird gesucht!",
                        "",
                        " Datei Velmarotte.ex$ wird heruntergeladen!",
                        " Datei Velmarotte.hl$ wird heruntergeladen!",
                        " Datei Velmarotte.fls wird heruntergeladen!",
                        " Datei Neu.chm wird heruntergeladen!",
                        " Update- Datei wird erzeugt!",
                    }));
    // The list is requested under its remote name "Velmarotte.fl3", even though the status texts
    // show the local name.
    QCOMPARE(http.requested, (QStringList{"Version", "Velmarotte.ex$", "Velmarotte.hl$",
                                          "Velmarotte.fl3", "Neu.chm"}));
    // The version file stays for the next check; the list goes.
    QVERIFY(QFile::exists(dir.filePath("Version")));
    QVERIFY(!QFile::exists(dir.filePath("Velmarotte.fls")));
}

QTEST_GUILESS_MAIN(TestUpdateRunner)
#include "tst_updaterunner.moc"
