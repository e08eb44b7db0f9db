/*
 * Tests FileTransaction, which stages new content for several paths and puts it all in place on
 * commit. The tests check that staging alone changes nothing on disk, that after a failure,
 * whether in a later stage or in commit, every file is as before and no extra file remains, and
 * that a path that is a symbolic link is refused at stage, with commit then failing too.
 */
#include "common/filetransaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using namespace vm;
using vm::test::readBytes;
using vm::test::writeBytes;

class TestFileTransaction : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replacesAllFiles();
    void failureLeavesEveryFileAsItWas_data();
    void failureLeavesEveryFileAsItWas();
    void refusesLinks();
};

void TestFileTransaction::replacesAllFiles()
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    writeBytes(d.filePath("a.txt"), "alt");
    {
        FileTransaction files;
        QVERIFY(files.stage(d.filePath("a.txt"), "neu a").ok());
        QVERIFY(files.stage(d.filePath("b.txt"), "neu b").ok());
        // Nothing is in place before the commit.
        QCOMPARE(readBytes(d.filePath("a.txt")), "alt");
        QVERIFY(!QFileInfo::exists(d.filePath("b.txt")));
        QVERIFY(files.commit().ok());
    }
    QCOMPARE(readBytes(d.filePath("a.txt")), "neu a");
    QCOMPARE(readBytes(d.filePath("b.txt")), "neu b");
    // Hidden files are listed too, so a leftover temporary file would fail the comparison.
    QCOMPARE(d.entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt", "b.txt"}));
}

void TestFileTransaction::failureLeavesEveryFileAsItWas_data()
{
    QTest::addColumn<bool>("failOnCommit"); // else a later stage fails
    QTest::newRow("stage fails") << false;
    QTest::newRow("putting in place fails") << true;
}

void TestFileTransaction::failureLeavesEveryFileAsItWas()
{
    QFETCH(bool, failOnCommit);
    QTemporaryDir dir;
    const QDir d(dir.path());
    writeBytes(d.filePath("a.txt"), "alt");
    // A folder that is not empty cannot be replaced by a file.
    QVERIFY(d.mkpath("blocked/inside"));
    {
        FileTransaction files;
        QVERIFY(files.stage(d.filePath("a.txt"), "neu a").ok());
        QVERIFY(files.stage(d.filePath("new.txt"), "neu").ok());
        if (failOnCommit) {
            // Staging the folder path succeeds; only putting it in place fails, after earlier
            // files may already be in place.
            QVERIFY(files.stage(d.filePath("blocked"), "neu").ok());
        } else {
            // A missing parent folder makes the stage itself fail.
            QVERIFY(!files.stage(d.filePath("missing/list.csv"), "neu").ok());
        }
        // A commit after a failed stage must still report failure instead of applying the stages
        // that succeeded.
        const Status status = files.commit();
        QVERIFY(!status.ok());
        QVERIFY(!status.message().isEmpty());
    }
    QCOMPARE(readBytes(d.filePath("a.txt")), "alt");
    // new.txt must not exist afterwards.
    QCOMPARE(d.entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt"}));
    QVERIFY(QFileInfo(d.filePath("blocked")).isDir());
}

void TestFileTransaction::refusesLinks()
{
    QTemporaryDir outside;
    QTemporaryDir dir;
    writeBytes(QDir(outside.path()).filePath("secret.txt"), "geheim");
    const QString link = QDir(dir.path()).filePath("DESC-1.txt");
    if (!QFile::link(QDir(outside.path()).filePath("secret.txt"), link)) {
        QSKIP("symbolic links are not available here");
    }
    FileTransaction files;
    QVERIFY(!files.stage(link, "neu").ok());
    // After the refused stage, commit reports failure as well.
    QVERIFY(!files.commit().ok());
    QCOMPARE(readBytes(QDir(outside.path()).filePath("secret.txt")), "geheim");
    QVERIFY(QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(TestFileTransaction)
#include "tst_filetransaction.moc"
