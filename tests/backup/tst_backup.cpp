/*
 * Tests the backup and restore helpers against a throw-away program folder built by makeProgram.
 * It covers which paths enable the buttons, which folders planBackup and planRestore accept and
 * which files they list, and what planKeepCopy sets aside before a restore. It also checks how
 * writeZip and extractZipData handle a full round trip, unsafe entry names, a stop requested
 * through the progress callback and a damaged archive. Each test builds its own QTemporaryDir, so
 * no state is shared, and snapshot turns a folder tree into a name-to-bytes map so whole trees
 * compare in one QCOMPARE.
 */
#include "backup/backup.h"
#include "backup/backupzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace vm;

namespace {

// Creates the parent folders first so nested names such as "IMG/..." can be written; a failed
// check returns from this helper only, but QTest still marks the test as failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Relative name and bytes of every file below folder; folders as "name/".
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> result;
    const QDir root(folder);
    // Hidden entries and sub-folders are included, so a restored tree that lacks a dot-file or an
    // empty folder such as LEER still differs from the original.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = root.relativeFilePath(path);
        // Folders get a trailing slash and no bytes, which keeps an empty folder in the map and
        // tells it apart from an empty file of the same name.
        if (it.fileInfo().isDir()) {
            result.insert(name + u'/', QByteArray());
        } else {
            QFile f(path);
            // An unreadable file is recorded as "?" rather than left out, so it still shows up in
            // a comparison.
            result.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
        }
    }
    return result;
}

// A program folder "prog" with its executable, settings and language files
// and a data folder with a sub-folder, an empty folder and binary content.
ProgramPaths makeProgram(const QTemporaryDir& dir)
{
    // The data folder, settings file and language file paths all derive from this executable path,
    // so every file written below lands inside dir/prog.
    const ProgramPaths paths =
        ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("prog/Velmarotte")));
    // The literal is split after "\x7f" because a hex escape takes every following hex digit, so
    // "\x7fELF" would run on into the E and F; the explicit length 12 is that one byte plus the
    // eleven characters after it.
    writeFile(paths.executablePath, QByteArray("\x7f"
                                               "ELF program",
                                               12));
    writeFile(paths.settingsFile(), "[SYSTEM]\r\n");
    writeFile(paths.languageFile(), "Sprache\r\n");
    writeFile(paths.dataFile(QStringLiteral("LOCOMOTIVES.CSV")), "#\tArt\r\n0001\tDampf\r\n");
    // 70000 bytes from a fixed-seed generator give the same binary content on every run;
    // stoppedOrDamagedZip flips bytes 200 past this file's name in the archive, which needs the
    // stored data to reach that far.
    QByteArray picture(70000, '\0');
    quint32 seed = 12345;
    for (char& c : picture) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    writeFile(paths.dataFile(QStringLiteral("IMG/0001_Bild ä.jpg")), picture);
    // The length 7 is given because the text holds a NUL, which would end a plain C string after
    // "A,B\r\n"; these bytes check that binary content survives copying and zipping.
    writeFile(paths.dataFile(QStringLiteral("PRODUCER.CSV")), QByteArray("A,B\r\n\0\x01", 7));
    // An empty folder, which a plan must still list among its folders although it holds no file.
    QDir().mkpath(paths.dataFile(QStringLiteral("LEER")));
    return paths;
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backupButton_data();
    void backupButton();
    void restoreButton_data();
    void restoreButton();
    void backupPlanCopiesTheRightFolder_data();
    void backupPlanCopiesTheRightFolder();
    void aFolderIsNeverCopiedIntoItself_data();
    void aFolderIsNeverCopiedIntoItself();
    void linksAreNeitherCopiedNorFollowed();
    void keepCopyHoldsOnlyFilesTheRestoreReplaces();
    void zipRoundTrip_data();
    void zipRoundTrip();
    void zipEntryNames_data();
    void zipEntryNames();
    void zipEntryLeadingOutsideIsRefused();
    void stoppedOrDamagedZip();
};

void TestBackup::backupButton_data()
{
    // Expected state of the backup button for a chosen destination when the program folder is
    // /opt/vm; in these rows only nothing at all or the program folder itself, with or without a
    // trailing separator of either kind, disables it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing chosen") << "" << false;
    QTest::newRow("program folder") << "/opt/vm" << false;
    QTest::newRow("program folder with /") << "/opt/vm/" << false;
    QTest::newRow("program folder with \\") << "/opt/vm\\" << false;
    // The comparison keeps letter case, so a differently cased spelling counts as another folder.
    QTest::newRow("other letter case") << "/opt/VM" << true;
    QTest::newRow("stick") << "/media/usb" << true;
    // The button allows a folder below the program folder, but planBackup refuses it for a program
    // backup in aFolderIsNeverCopiedIntoItself.
    QTest::newRow("below the program folder") << "/opt/vm/Sicherung" << true;
}

void TestBackup::backupButton()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QCOMPARE(backupEnabled(text, QStringLiteral("/opt/vm")), enabled);
}

void TestBackup::restoreButton_data()
{
    // Rows give the restore button's state when /opt/vm/DATA is the program's own data folder:
    // names ending in capital DATA and files ending in .zip in either case are accepted, apart
    // from the exceptions listed.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing chosen") << "" << false;
    QTest::newRow("ends in DATA") << "/media/usb/DATA" << true;
    // Only the exact capitals DATA count.
    QTest::newRow("ends in Data") << "/media/usb/Data" << false;
    QTest::newRow("DATA and a further folder") << "/media/DATA/alt" << false;
    QTest::newRow("DATA twice") << "/media/DATA/DATA" << false;
    // The check is on the end of the text, not on a whole folder name, so MEINEDATA passes.
    QTest::newRow("DATA as end of a name") << "/media/MEINEDATA" << true;
    QTest::newRow("own data folder") << "/opt/vm/DATA" << false;
    QTest::newRow("root") << "/" << false;
    QTest::newRow("drive root") << "E:\\" << false;
    QTest::newRow("ZIP file") << "/media/usb/Sicherung-20240101-120000.zip" << true;
    QTest::newRow("ZIP in capitals") << "/media/usb/ALT.ZIP" << true;
    // A bare extension with no name before it is refused.
    QTest::newRow("only .zip") << ".zip" << false;
}

void TestBackup::restoreButton()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QCOMPARE(restoreEnabled(text, QStringLiteral("/opt/vm/DATA")), enabled);
}

void TestBackup::backupPlanCopiesTheRightFolder_data()
{
    QTest::addColumn<bool>("withProgram");
    QTest::newRow("data folder only") << false;
    QTest::newRow("with program files") << true;
}

void TestBackup::backupPlanCopiesTheRightFolder()
{
    QFETCH(bool, withProgram);
    QTemporaryDir dir;
    const ProgramPaths paths = makeProgram(dir);
    const QString usb = dir.filePath(QStringLiteral("usb"));
    CopyJob job;
    // The plan only lists what to copy: with the program, the whole program folder goes to the
    // stick; without it, the data folder goes to usb/DATA.
    QVERIFY(planBackup(paths, usb, withProgram, job).ok());
    const QStringList dataFiles{"IMG/0001_Bild ä.jpg", "LOCOMOTIVES.CSV", "PRODUCER.CSV"};
    if (withProgram) {
        QCOMPARE(job.sourceFolder, paths.programFolder);
        QCOMPARE(job.destinationFolder, usb);
        // A program backup lists every file relative to the program folder, sorted, with the data
        // files under DATA/, while folders, including the empty LEER, are listed apart from files.
        QStringList expected{"Velmarotte", "Velmarotte.GER", "Velmarotte.INI"};
        for (const QString& f : dataFiles) {
            expected.append(QStringLiteral("DATA/") + f);
        }
        expected.sort();
        QCOMPARE(job.files, expected);
        QCOMPARE(job.folders, QStringList({"DATA", "DATA/IMG", "DATA/LEER"}));
    } else {
        QCOMPARE(job.sourceFolder, paths.dataFolder());
        // A data-only backup still ends up in a folder named DATA on the stick, which is the name
        // restoreEnabled accepts.
        QCOMPARE(job.destinationFolder, usb + QStringLiteral("/DATA"));
        QCOMPARE(job.files, dataFiles);
        QCOMPARE(job.folders, QStringList({"IMG", "LEER"}));
    }

    // The restore from the backup's DATA copies into the data folder.
    CopyJob restore;
    // Restoring from the program's own data folder is refused even when the path spells it as
    // prog/DATA/../DATA.
    QVERIFY(!planRestore(paths, dir.filePath(QStringLiteral("prog/DATA/../DATA")), restore).ok());
    // planBackup only planned, so usb/DATA does not exist yet; it is created here before it is
    // planned as a restore source.
    QDir().mkpath(usb + QStringLiteral("/DATA"));
    QVERIFY(planRestore(paths, usb + QStringLiteral("/DATA"), restore).ok());
    QCOMPARE(restore.destinationFolder, paths.dataFolder());
}

void TestBackup::aFolderIsNeverCopiedIntoItself_data()
{
    // kind chooses a data backup, a program backup or a restore; folder is relative to the
    // temporary folder, and an empty text means the temporary folder itself, which holds prog.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("folder"); // below the temporary folder
    QTest::addColumn<bool>("allowed");
    QTest::newRow("backup into the data folder") << "data"
                                                 << "prog/DATA/sub" << false;
    QTest::newRow("backup into the program folder, other spelling") << "data"
                                                                    << "prog/." << false;
    // link is a symbolic link to DATA/sub, so its real target lies inside the data folder.
    QTest::newRow("backup through a link into the data folder") << "data"
                                                                << "link" << false;
    QTest::newRow("program backup below the program folder") << "program"
                                                             << "prog/sub" << false;
    QTest::newRow("program backup beside it") << "program"
                                              << "usb" << true;
    QTest::newRow("program backup into its parent") << "program"
                                                    << "" << true;
    // The temporary folder contains the program folder, so restoring from it would copy from a
    // tree that holds the destination.
    QTest::newRow("restore from a folder holding the program") << "restore"
                                                               << "" << false;
    QTest::newRow("restore from inside the data folder by a link") << "restore"
                                                                   << "link" << false;
    QTest::newRow("restore from a folder beside it") << "restore"
                                                     << "usb/DATA" << true;
}

void TestBackup::aFolderIsNeverCopiedIntoItself()
{
    QFETCH(QString, kind);
    QFETCH(QString, folder);
    QFETCH(bool, allowed);
    QTemporaryDir dir;
    const ProgramPaths paths = makeProgram(dir);
    // Gives the allowed restore row an existing usb/DATA source with a sub-folder in it.
    QDir().mkpath(dir.filePath(QStringLiteral("usb/DATA/x")));
    QDir().mkpath(paths.dataFile(QStringLiteral("sub")));
    QVERIFY(
        QFile::link(paths.dataFile(QStringLiteral("sub")), dir.filePath(QStringLiteral("link"))));
    // cleanPath turns "prog/." into prog and an empty folder into the temporary folder itself, so
    // each row tests the resolved location.
    const QString path = QDir::cleanPath(dir.path() + u'/' + folder);
    CopyJob job;
    Status status = Status::success();
    if (kind == QStringLiteral("restore")) {
        status = planRestore(paths, path, job);
    } else {
        status = planBackup(paths, path, kind == QStringLiteral("program"), job);
    }
    QVERIFY2(status.ok() == allowed, qPrintable(status.message()));
    if (!allowed) {
        // A refused plan must leave no file list behind that could still be copied.
        QVERIFY(job.files.isEmpty());
    }
}

void TestBackup::linksAreNeitherCopiedNorFollowed()
{
    QTemporaryDir dir;
    const ProgramPaths paths = makeProgram(dir);
    writeFile(dir.filePath(QStringLiteral("outside/secret.txt")), "geheim");
    // One link to a folder outside and one to a file outside, both placed inside the data folder.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside")),
                        paths.dataFile(QStringLiteral("IMG/fremd"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("outside/secret.txt")),
                        paths.dataFile(QStringLiteral("secret.txt"))));
    CopyJob job;
    QVERIFY(planBackup(paths, dir.filePath(QStringLiteral("usb")), false, job).ok());
    // Both links are reported as skipped by their names relative to the data folder, and nothing
    // below them enters the file list.
    QCOMPARE(job.skipped, QStringList({"IMG/fremd", "secret.txt"}));
    for (const QString& file : job.files) {
        QVERIFY2(!file.contains(QStringLiteral("secret")) &&
                     !file.contains(QStringLiteral("fremd")),
                 qPrintable(file));
    }
}

void TestBackup::keepCopyHoldsOnlyFilesTheRestoreReplaces()
{
    QTemporaryDir dir;
    const ProgramPaths paths = makeProgram(dir);
    // The backup holds two files that exist locally and one, 0002.jpg, that does not.
    writeFile(dir.filePath(QStringLiteral("usb/DATA/LOCOMOTIVES.CSV")), "neu");
    writeFile(dir.filePath(QStringLiteral("usb/DATA/IMG/0001_Bild ä.jpg")), "neu");
    writeFile(dir.filePath(QStringLiteral("usb/DATA/IMG/0002.jpg")), "neu");
    CopyJob restore;
    QVERIFY(planRestore(paths, dir.filePath(QStringLiteral("usb/DATA")), restore).ok());
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    // A folder under the keep copy's first name already exists, so the plan must pick that name
    // with "-2" appended.
    QDir().mkpath(dir.filePath(QStringLiteral("prog/DATA-vor-Wiederherstellung-20240305-140709")));

    const CopyJob keep = planKeepCopy(restore, paths, now);
    QCOMPARE(keep.sourceFolder, paths.dataFolder());
    QCOMPARE(keep.destinationFolder,
             dir.filePath(QStringLiteral("prog/DATA-vor-Wiederherstellung-20240305-140709-2")));
    // Only files the restore would overwrite are kept: 0002.jpg is new and PRODUCER.CSV is not in
    // the backup, so neither is listed.
    QCOMPARE(keep.files, QStringList({"IMG/0001_Bild ä.jpg", "LOCOMOTIVES.CSV"}));
    QCOMPARE(keep.folders, QStringList({"IMG"}));

    // A restore that only adds new files overwrites nothing, so no keep copy is planned: it has no
    // files and no destination folder.
    CopyJob nothing = restore;
    nothing.files = {QStringLiteral("IMG/0002.jpg")};
    QVERIFY(planKeepCopy(nothing, paths, now).files.isEmpty());
    QVERIFY(planKeepCopy(nothing, paths, now).destinationFolder.isEmpty());
}

void TestBackup::zipRoundTrip_data()
{
    QTest::addColumn<bool>("withProgram");
    QTest::newRow("data folder") << false;
    QTest::newRow("program folder") << true;
}

void TestBackup::zipRoundTrip()
{
    QFETCH(bool, withProgram);
    QTemporaryDir dir;
    const ProgramPaths paths = makeProgram(dir);
    CopyJob job;
    QVERIFY(planBackup(paths, dir.filePath(QStringLiteral("usb")), withProgram, job).ok());
    const QString zipPath = dir.filePath(
        QStringLiteral("usb/") + backupZipName(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))));
    QVERIFY(zipPath.endsWith(QStringLiteral("/Sicherung-20240102-030405.zip")));
    QDir().mkpath(dir.filePath(QStringLiteral("usb")));
    QStringList reported;
    // The prefix puts a data-only backup's entries under DATA/ in the archive, while a program
    // backup's files already carry DATA/ where needed, so it passes none; the callback sees each
    // file and returns true to go on.
    const Status written = writeZip(zipPath, job, withProgram ? QString() : QStringLiteral("DATA/"),
                                    [&](const QString& f) {
                                        reported.append(f);
                                        return true;
                                    });
    QVERIFY2(written.ok(), qPrintable(written.message()));
    // The callback was called once per file, in the job's order.
    QCOMPARE(reported, job.files);
    // Nothing beside the archive: its temporary file is gone.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("usb"))).entryList(QDir::Files | QDir::Hidden),
             QStringList({QFileInfo(zipPath).fileName()}));

    // Either archive gives back exactly the data folder.
    const QString back = dir.filePath(QStringLiteral("back/DATA"));
    const Status read = extractZipData(zipPath, back);
    QVERIFY2(read.ok(), qPrintable(read.message()));
    // Both kinds of archive must give back the same tree, including the empty folder LEER and the
    // binary files, since only the DATA part is extracted.
    QCOMPARE(snapshot(back), snapshot(paths.dataFolder()));
}

void TestBackup::zipEntryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path"); // empty: refused
    // Each row pairs an entry name with the relative path safeZipEntryPath makes of it:
    // backslashes become slashes and a trailing slash is dropped, while names that lead outside or
    // are ambiguous are refused.
    QTest::newRow("plain") << "DATA/LOK.CSV"
                           << "DATA/LOK.CSV";
    QTest::newRow("folder") << "DATA/IMG/"
                            << "DATA/IMG";
    QTest::newRow("backslashes") << "DATA\\IMG\\1.jpg"
                                 << "DATA/IMG/1.jpg";
    QTest::newRow("umlaut and blank") << "DATA/Bärwald Bild.jpg"
                                      << "DATA/Bärwald Bild.jpg";
    QTest::newRow("parent") << "../x"
                            << "";
    QTest::newRow("parent inside") << "DATA/../../x"
                                   << "";
    QTest::newRow("parent by backslash") << "DATA\\..\\..\\x"
                                         << "";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "";
    QTest::newRow("absolute by backslash") << "\\x"
                                           << "";
    // Drive letters are refused with or without a following slash.
    QTest::newRow("drive") << "C:/x"
                           << "";
    QTest::newRow("drive without slash") << "c:x"
                                         << "";
    // Names with a "." part or an empty part are refused rather than simplified.
    QTest::newRow("dot") << "DATA/./x"
                         << "";
    QTest::newRow("double slash") << "DATA//x"
                                  << "";
    QTest::newRow("control character") << QStringLiteral("DATA/a\nb") << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestBackup::zipEntryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    const std::optional<QString> result = safeZipEntryPath(name);
    QCOMPARE(result.value_or(QString()), path);
}

void TestBackup::zipEntryLeadingOutsideIsRefused()
{
    QTemporaryDir dir;
    const QString zipPath = dir.filePath(QStringLiteral("bad.zip"));
    {
        // Built directly with QuaZip so the archive holds the bad name as it stands; the block
        // ends and closes the archive before extraction.
        QuaZip zip(zipPath);
        QVERIFY(zip.open(QuaZip::mdCreate));
        for (const char* name : {"DATA/LOK.CSV", "DATA/../../x"}) {
            QuaZipFile f(&zip);
            QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name))));
            f.write("inhalt");
            f.close();
        }
        zip.close();
    }
    const QString target = dir.filePath(QStringLiteral("a/b/DATA"));
    // The checks below cover both places the bad entry could land, a/x and x, as well as the
    // target itself.
    const Status status = extractZipData(zipPath, target);
    QVERIFY(!status.ok());
    // The error names the refused entry in quotes, and the good entry listed before it was not
    // extracted either.
    QVERIFY2(status.message().contains(QStringLiteral("\"DATA/../../x\"")),
             qPrintable(status.message()));
    // Checked before anything was written.
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a/x"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x"))));
}

void TestBackup::stoppedOrDamagedZip()
{
    QTemporaryDir dir;
    const ProgramPaths paths = makeProgram(dir);
    CopyJob job;
    QVERIFY(planBackup(paths, dir.filePath(QStringLiteral("usb")), false, job).ok());
    const QString zipPath = dir.filePath(QStringLiteral("old.zip"));
    writeFile(zipPath, "older backup");

    // Stopped after the first file: the older file stays, no half archive.
    int calls = 0;
    // The callback returns true on its first call and false on its second, so writing stops after
    // the first file.
    QVERIFY(!writeZip(zipPath, job, QStringLiteral("DATA/"), [&](const QString&) {
                 return ++calls < 2;
             }).ok());
    // The existing archive keeps its bytes and no temporary file remains, so a stopped backup
    // leaves an older one in place.
    QCOMPARE(snapshot(dir.path()).value(QStringLiteral("old.zip")), QByteArray("older backup"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.zip"}));

    // No archive, an archive without DATA, a damaged entry.
    QVERIFY(!extractZipData(zipPath, dir.filePath(QStringLiteral("t1"))).ok());
    // Entries go under ANDERS/ instead of DATA/, so the archive has no data folder to extract.
    QVERIFY(writeZip(zipPath, job, QStringLiteral("ANDERS/")).ok());
    const Status noData = extractZipData(zipPath, dir.filePath(QStringLiteral("t2")));
    QVERIFY(noData.message().contains(QStringLiteral("keinen Ordner DATA")));

    // A good archive is written again so that only the flipped bytes make it damaged.
    QVERIFY(writeZip(zipPath, job, QStringLiteral("DATA/")).ok());
    QFile f(zipPath);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The picture's data are stored compressed; flip bytes in its middle.
    const qsizetype at = bytes.indexOf("0001_Bild") + 200;
    for (qsizetype i = at; i < at + 8; ++i) {
        bytes[i] = char(bytes[i] ^ 0x5a);
    }
    f.seek(0);
    f.write(bytes);
    f.close();
    const QString target = dir.filePath(QStringLiteral("t3"));
    // The damage must be detected, and the file it hit must not be left half written in the
    // target.
    QVERIFY(!extractZipData(zipPath, target).ok());
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/IMG/0001_Bild ä.jpg")));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
