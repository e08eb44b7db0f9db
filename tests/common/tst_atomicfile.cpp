/*
 * Tests the atomic file helpers: writeFileAtomically with ready bytes or with a writer callback,
 * writeChecked on a device that fills up, removeLeftoverTemporaryFiles and readWholeFile. Each
 * test builds its files in a fresh QTemporaryDir, calls one helper, then checks the returned
 * vm::Status, its message (which must name the native path and give a reason), the bytes that end
 * up on disk, and the exact folder listing, so that a stray temporary file also fails the test.
 * The helpers in the anonymous namespace make distinct byte patterns and feed a QIODevice in
 * pieces. The tmpfs, FIFO and device cases run only on Linux.
 */
#include "common/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "support/faildevice.h"
#include "support/testfiles.h"

#include <cerrno>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using vm::test::FailDevice;
using vm::test::readBytes;
using vm::test::writeBytes;

using namespace Qt::StringLiterals;

namespace {

// Lists hidden and system entries too, sorted by name, so comparing against an exact list catches
// a leftover temporary file or a folder that should not have been created.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Data files hold CR LF, bare LF, NUL and high bytes; none may be translated.
const QByteArray kBinary("a\r\nb\nc\rd\0\xE4\x80\xFF", 12);

// Content whose bytes differ from one position to the next, so that a piece
// written twice, lost or out of order shows.
QByteArray patterned(int size)
{
    // Qt::Uninitialized skips filling the buffer, since the loop below sets every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        // Without the i / 251 term the sequence would repeat every 256 bytes, because 7 and 256
        // share no factor; with it, bytes 256 apart differ: byte 0 is 0 but byte 256 is (1792 + 1)
        // mod 256 = 1.
        bytes[i] = char(i * 7 + i / 251);
    }
    return bytes;
}

// Writes content in pieces of pieceSize bytes. A careful writer stops at the
// first failed write; a careless one ignores what write returns.
bool writePieces(QIODevice& device, const QByteArray& content, int pieceSize, bool careful)
{
    // The last piece may be shorter: 200001 bytes in pieces of 1000 end with a 1-byte piece, and
    // empty content runs no write at all.
    for (qsizetype at = 0; at < content.size(); at += pieceSize) {
        const QByteArray piece = content.mid(at, pieceSize);
        // A short count, including -1, counts as a failure; a careless writer ignores it and still
        // returns true at the end.
        if (device.write(piece) != piece.size() && careful) {
            return false;
        }
    }
    return true;
}

} // namespace

// QTest runs each slot once per row that its matching _data slot adds, fetching the columns with
// QFETCH.
class TestAtomicFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writes_data();
    void writes();
    void keepsPermissions_data();
    void keepsPermissions();
    void failedWriterKeepsOldFile_data();
    void failedWriterKeepsOldFile();
    void writeFailures_data();
    void writeFailures();
    void checksEveryWrite_data();
    void checksEveryWrite();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void refusesSymbolicLink_data();
    void refusesSymbolicLink();
    void removesLeftoverTemporaryFiles();
    void readsWholeFile_data();
    void readsWholeFile();
    void readFailures_data();
    void readFailures();
};

void TestAtomicFile::writes_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("create") << false << QByteArray() << kBinary;
    QTest::newRow("create empty") << false << QByteArray() << QByteArray();
    // The old file is far longer than the new content, so any old tail left behind would show in
    // the comparison.
    QTest::newRow("replace longer by shorter") << true << QByteArray(5000, 'x') << "neu"_ba;
    QTest::newRow("replace by empty") << true << "alt"_ba << QByteArray();
    QTest::newRow("replace by binary") << true << "alt"_ba << kBinary;
    // An odd size makes the two halves of mode 1 unequal, and pieces of 1000 leave a final 1-byte
    // piece.
    QTest::newRow("several pieces") << true << "alt"_ba << patterned(200001);
}

void TestAtomicFile::writes()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, content);

    // 0: the content at once; 1: the writer in two writes; 2: the writer in
    // many small writes, to show the pieces end up in one file in order.
    for (const int mode : {0, 1, 2}) {
        // Each mode gets its own folder, so a file left by one mode cannot make the next one pass.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"Bahn.txt"_s);
        if (exists) {
            writeBytes(path, old);
        }

        vm::Status status = vm::Status::success();
        if (mode == 0) {
            status = vm::writeFileAtomically(path, content);
        } else {
            // Mode 1 uses half the size plus one, so there are at most two writes: the 12-byte
            // kBinary gives pieces of 7 and 5. Empty content gives size 1 and no write at all.
            const int pieceSize = mode == 1 ? int(content.size() / 2) + 1 : 1000;
            status = vm::writeFileAtomically(path, [&](QIODevice& device) {
                return writePieces(device, content, pieceSize, true);
            });
        }
        QVERIFY2(status.ok(), qPrintable(status.message()));
        QCOMPARE(readBytes(path), content);
        // Only the target may remain; a temporary file next to it would appear in the listing.
        QCOMPARE(entriesOf(dir.path()), QStringList{u"Bahn.txt"_s});
    }
}

void TestAtomicFile::keepsPermissions_data()
{
    QTest::addColumn<bool>("exists");

    QTest::newRow("replaced file keeps its permissions") << true;
    QTest::newRow("new file gets the usual permissions") << false;
}

void TestAtomicFile::keepsPermissions()
{
    QFETCH(bool, exists);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Bahn.txt"_s);
    // A file created the ordinary way shows what the usual permissions are.
    const QString plain = dir.filePath(u"gewoehnlich.txt"_s);
    writeBytes(plain, "x"_ba);
    // For a new file the expectation is whatever the platform gives a file written the ordinary
    // way.
    QFileDevice::Permissions expected = QFileInfo(plain).permissions();
    if (exists) {
        writeBytes(path, "alt"_ba);
        // Owner read and write plus group read differs from the usual mode, so a replacement that
        // fell back to the defaults would be caught.
        expected = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, expected));
        // The mode is read back because QFileInfo may report more flags than were set, such as the
        // user flags that mirror the owner's, and the comparison below uses the same call.
        expected = QFileInfo(path).permissions();
    }

    const vm::Status status = vm::writeFileAtomically(path, "neu"_ba);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(readBytes(path), "neu"_ba);
    QCOMPARE(QFileInfo(path).permissions(), expected);
}

void TestAtomicFile::failedWriterKeepsOldFile_data()
{
    QTest::addColumn<bool>("exists");

    QTest::newRow("old file") << true;
    QTest::newRow("no old file") << false;
}

void TestAtomicFile::failedWriterKeepsOldFile()
{
    QFETCH(bool, exists);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Bahn.txt"_s);
    if (exists) {
        writeBytes(path, kBinary);
    }

    // The writer puts partial bytes into the device and then reports failure; those bytes must
    // never reach the target.
    const vm::Status status = vm::writeFileAtomically(path, [](QIODevice& device) {
        device.write("halb geschrieben");
        return false;
    });

    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(QDir::toNativeSeparators(path)),
             qPrintable(status.message()));
    if (exists) {
        QCOMPARE(readBytes(path), kBinary);
        // The temporary file that received the partial bytes must be gone, leaving only the
        // untouched original.
        QCOMPARE(entriesOf(dir.path()), QStringList{u"Bahn.txt"_s});
    } else {
        QVERIFY(!QFile::exists(path));
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }
}

void TestAtomicFile::writeFailures_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("useWriter");

    QTest::newRow("missing folder") << u"fehlt/Bahn.txt"_s << false;
    QTest::newRow("missing folder, writer") << u"fehlt/Bahn.txt"_s << true;
    QTest::newRow("target is a folder") << u"ordner"_s << false;
    QTest::newRow("target is a folder, writer") << u"ordner"_s << true;
}

void TestAtomicFile::writeFailures()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, useWriter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder exists in every row: for the folder rows it is the target, and for the others it
    // must stay empty.
    QVERIFY(QDir(dir.path()).mkdir(u"ordner"_s));
    const QString path = dir.filePath(relativePath);

    bool writerCalled = false;
    const vm::Status status = useWriter
                                  ? vm::writeFileAtomically(path,
                                                            [&writerCalled](QIODevice& device) {
                                                                writerCalled = true;
                                                                return device.write("x") == 1;
                                                            })
                                  : vm::writeFileAtomically(path, "x"_ba);

    QVERIFY(!status.ok());
    // Both failures are found before any content is produced, so the writer must not run.
    QVERIFY(!writerCalled);
    QVERIFY2(status.message().contains(u"konnte nicht geschrieben werden"_s),
             qPrintable(status.message()));
    QVERIFY2(status.message().contains(QDir::toNativeSeparators(path)),
             qPrintable(status.message()));
    // The helper must not create the missing parent folder.
    QVERIFY(!QDir(dir.filePath(u"fehlt"_s)).exists());
    QVERIFY(QFileInfo(dir.filePath(u"ordner"_s)).isDir());
    QCOMPARE(entriesOf(dir.path()), QStringList{u"ordner"_s});
    QCOMPARE(entriesOf(dir.filePath(u"ordner"_s)), QStringList());
}

void TestAtomicFile::checksEveryWrite_data()
{
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<bool>("careful");

    // Capacity 300000 holds all 200000 bytes, so this row expects success.
    QTest::newRow("enough room") << qint64(300000) << 1000 << 200 << false;
    // 20 pieces of 100 bytes meet a 250-byte limit; the careless writer ignores the failed writes
    // and returns true, yet the status must still fail.
    QTest::newRow("small writes, careless writer") << qint64(250) << 100 << 20 << false;
    QTest::newRow("small writes, careful writer") << qint64(250) << 100 << 20 << true;
    // The careful writer stops at the first short write, three pieces in.
    QTest::newRow("many writes, careful writer stops") << qint64(250) << 1000 << 200 << true;
    // After the limit is reached, 130 more pieces are attempted; none of them may be added to what
    // the device holds.
    QTest::newRow("many writes, careless writer goes on") << qint64(70000) << 1000 << 200 << false;
    // A single write larger than the limit fails part way.
    QTest::newRow("one large write") << qint64(250) << 200000 << 1 << true;
    // Zero capacity fails on the first byte.
    QTest::newRow("no room at all") << qint64(0) << 100 << 1 << false;
}

// A device that fails like a full disk: the failure counts even when the
// writer ignores it, and its reason is the device's, not the writer's.
void TestAtomicFile::checksEveryWrite()
{
    QFETCH(qint64, capacity);
    QFETCH(int, pieceSize);
    QFETCH(int, pieces);
    QFETCH(bool, careful);

    const QByteArray content = patterned(pieceSize * pieces);
    FailDevice device(capacity);
    const vm::Status status = vm::writeChecked(
        device, [&](QIODevice& out) { return writePieces(out, content, pieceSize, careful); });

    // Success is expected exactly when the whole content fits; the device must then hold it
    // unchanged.
    if (capacity >= content.size()) {
        QVERIFY2(status.ok(), qPrintable(status.message()));
        QCOMPARE(device.written(), content);
        return;
    }
    QVERIFY(!status.ok());
    // The message must be exactly the system text for a full disk, not anything derived from what
    // the writer returned.
    QCOMPARE(status.message(), qt_error_string(ENOSPC));
    // The device keeps only the bytes up to capacity: for 250 with pieces of 100, two whole pieces
    // and half of the third.
    QCOMPARE(device.written(), content.left(capacity));
}

void TestAtomicFile::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<bool>("useWriter");
    QTest::addColumn<int>("size");

    // Small content stays in memory until the end, where its write fails.
    QTest::newRow("small, content") << false << 2000;
    QTest::newRow("small, careless writer") << true << 2000;
    QTest::newRow("large, content") << false << 200000;
    QTest::newRow("large, careless writer") << true << 200000;
}

void TestAtomicFile::fullDiskKeepsOldFile()
{
#ifdef Q_OS_LINUX
    QFETCH(bool, useWriter);
    QFETCH(int, size);

    // Mounting needs root, so the test skips rather than fails for other users.
    if (::geteuid() != 0) {
        QSKIP("Mounting a small tmpfs needs root.");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // A 64 KiB tmpfs over the temporary folder gives a disk that fills quickly without touching
    // the real one.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0) {
        QSKIP("A tmpfs cannot be mounted here.");
    }
    // The destructor runs on every exit, including a failed QVERIFY. Declared after the
    // QTemporaryDir, it is destroyed first, so the mount is gone before the folder is removed.
    struct Unmount {
        QByteArray path;
        ~Unmount()
        {
            // If a plain unmount fails, for example because something still uses the mount, a lazy
            // detach is tried instead.
            if (::umount(path.constData()) != 0) {
                ::umount2(path.constData(), MNT_DETACH);
            }
        }
    } unmount{mountPoint};

    const QString path = dir.filePath(u"Bahn.txt"_s);
    const QByteArray old = patterned(3000);
    // This 3000-byte file must survive the failed replacement unchanged.
    writeBytes(path, old);
    QFile filler(dir.filePath(u"voll"_s));
    // Unbuffered makes each write reach the filesystem at once, so the loop stops at the first
    // write that no longer fits.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray chunk(1024, 'v');
    // Up to 100 KiB are offered to a 64 KiB filesystem; the loop ends at the first short write.
    for (int i = 0; i < 100 && filler.write(chunk) == chunk.size(); ++i) {
    }
    filler.close();
    // A smaller size proves the disk really filled before the replacement is tried.
    QVERIFY(QFileInfo(filler).size() < 100 * chunk.size());

    const QByteArray content = patterned(size);
    const vm::Status status =
        useWriter ? vm::writeFileAtomically(path,
                                            [&](QIODevice& device) {
                                                // The careless writer returns true even though its
                                                // writes fail, so the failure can only come from the
                                                // checked device.
                                                return writePieces(device, content, 1000, false);
                                            })
                  : vm::writeFileAtomically(path, content);

    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(QDir::toNativeSeparators(path)),
             qPrintable(status.message()));
    QVERIFY2(status.message().contains(qt_error_string(ENOSPC)), qPrintable(status.message()));
    // The reason must be the disk's, not a report that the content could not be produced.
    QVERIFY2(!status.message().contains(u"Der Inhalt konnte nicht erzeugt werden."_s),
             qPrintable(status.message()));
    QCOMPARE(readBytes(path), old);
    // Only the original and the filler remain, so the partly written temporary file was removed.
    QCOMPARE(entriesOf(dir.path()), (QStringList{u"Bahn.txt"_s, u"voll"_s}));
#else
    QSKIP("Needs a tmpfs.");
#endif
}

void TestAtomicFile::refusesSymbolicLink_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("useWriter");

    QTest::newRow("link to a file elsewhere") << true << false;
    QTest::newRow("link to a file elsewhere, writer") << true << true;
    QTest::newRow("dangling link") << false << false;
    QTest::newRow("dangling link, writer") << false << true;
}

// Writing through a link would reach a file outside the data folder.
void TestAtomicFile::refusesSymbolicLink()
{
    QFETCH(bool, targetExists);
    QFETCH(bool, useWriter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The link target sits in a separate folder, so a write through the link would show there.
    QVERIFY(QDir(dir.path()).mkdir(u"aussen"_s));
    const QString target = dir.filePath(u"aussen/Ziel.txt"_s);
    if (targetExists) {
        writeBytes(target, kBinary);
    }
    const QString path = dir.filePath(u"Bahn.txt"_s);
    QVERIFY(QFile::link(target, path));

    bool writerCalled = false;
    const vm::Status status = useWriter
                                  ? vm::writeFileAtomically(path,
                                                            [&writerCalled](QIODevice& device) {
                                                                writerCalled = true;
                                                                return device.write("x") == 1;
                                                            })
                                  : vm::writeFileAtomically(path, "x"_ba);

    QVERIFY(!status.ok());
    // A link is refused before any content is produced, so the writer must not run.
    QVERIFY(!writerCalled);
    QVERIFY2(status.message().contains(QDir::toNativeSeparators(path)),
             qPrintable(status.message()));
    // The message must name the link as the reason.
    QVERIFY2(status.message().contains(u"Verknüpfung"_s), qPrintable(status.message()));
    // The link itself must stay in place and must not be replaced by a regular file.
    QVERIFY(QFileInfo(path).isSymLink());
    // An existing target keeps its bytes; a dangling target stays unreadable, and the listing
    // below shows that it was not created.
    QCOMPARE(readBytes(target), targetExists ? kBinary : "<unreadable>"_ba);
    QCOMPARE(entriesOf(dir.path()), (QStringList{u"Bahn.txt"_s, u"aussen"_s}));
    QCOMPARE(entriesOf(dir.filePath(u"aussen"_s)),
             targetExists ? QStringList{u"Ziel.txt"_s} : QStringList());
}

// A kill between creating a temporary file and renaming it leaves the file
// behind; only such files go, and nothing that merely looks alike.
void TestAtomicFile::removesLeftoverTemporaryFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    const QStringList files = {
        u"LOCOMOTIVES.CSV"_s,
        u"LOCOMOTIVES.CSV.Backup"_s,           // the user's own copy: kept
        u"LOCOMOTIVES.CSV.vmtmp-Xy9z0Q"_s,     // ours: removed
        u"WAGONS.CSV.vmtmp-abcdef"_s,          // ours for a new file: removed
        u".versteckt.vmtmp-ABCDEF"_s,          // ours, hidden: removed
        u"SALES.CSV.aB3dEf"_s,                 // no SALES.CSV beside it: kept
        u"LOCOMOTIVES.CSV.aB3dE"_s,            // five characters: kept
        u"LOCOMOTIVES.CSV.aB3dEfG"_s,          // seven characters: kept
        u"LOCOMOTIVES.CSV.aB-dEf"_s,           // not a letter or digit: kept
        u"LOCOMOTIVES.CSV.vmtmp-Xy9z0"_s,      // five characters: kept
        u"LOCOMOTIVES.CSV.vmtmp-Xy9z0Q.txt"_s, // more after it: kept
        u"Ordner.aB3dEf"_s,                    // beside a folder: kept
        u"Verweis.CSV.aB3dEf"_s,               // beside a link: kept
        u"vmtmp-abcdef"_s,                     // no name before the marker: kept
    };
    for (const QString& name : files) {
        writeBytes(folder.filePath(name), "x"_ba);
    }
    // The marked folder must stay, because only files count as leftovers.
    QVERIFY(folder.mkdir(u"Ordner"_s));
    QVERIFY(folder.mkdir(u"ORDNER.vmtmp-abcdef"_s));
    // A file name next to a link stays, even in the pattern that otherwise looks like a temporary
    // name.
    QVERIFY(QFile::link(folder.filePath(u"LOCOMOTIVES.CSV"_s), folder.filePath(u"Verweis.CSV"_s)));
    // A link whose name carries the marker must stay, and removing it must not touch
    // LOCOMOTIVES.CSV.
    QVERIFY(QFile::link(folder.filePath(u"LOCOMOTIVES.CSV"_s),
                        folder.filePath(u"LINK.CSV.vmtmp-abcdef"_s)));

    const QStringList before = entriesOf(dir.path());
    // Exactly the three marked regular files are removed, and the return value counts them.
    QCOMPARE(vm::removeLeftoverTemporaryFiles(dir.path()), 3);

    QStringList expected = before;
    for (const QString& removed : {u"LOCOMOTIVES.CSV.vmtmp-Xy9z0Q"_s, u"WAGONS.CSV.vmtmp-abcdef"_s,
                                   u".versteckt.vmtmp-ABCDEF"_s}) {
        QVERIFY(expected.removeOne(removed));
    }
    QCOMPARE(entriesOf(dir.path()), expected);
    // The file the two links point to must keep its content.
    QCOMPARE(readBytes(folder.filePath(u"LOCOMOTIVES.CSV"_s)), "x"_ba);
    // A second run finds nothing more, so the cleanup can run at every start.
    QCOMPARE(vm::removeLeftoverTemporaryFiles(dir.path()), 0);
}

void TestAtomicFile::readsWholeFile_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("binary") << kBinary;
    QTest::newRow("empty") << QByteArray();
    // 1 MiB checks that a read spanning many blocks returns every byte.
    QTest::newRow("large") << QByteArray(1 << 20, '\x9D');
}

void TestAtomicFile::readsWholeFile()
{
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Bahn.txt"_s);
    writeBytes(path, content);

    // The buffer starts with other bytes, so the test shows that the result replaces them instead
    // of appending.
    QByteArray read("vorher");
    const vm::Status status = vm::readWholeFile(path, read);
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(read, content);
}

void TestAtomicFile::readFailures_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason");

    // A missing folder gives the same system reason as a missing file.
    const QString missing = qt_error_string(ENOENT);
    // Folders and other files that are not regular must be refused with this reason instead of
    // being opened.
    const QString notRegular = u"keine gewöhnliche Datei"_s;
    QTest::newRow("missing file") << u"fehlt.txt"_s << missing;
    QTest::newRow("missing folder") << u"fehlt/Bahn.txt"_s << missing;
    QTest::newRow("folder") << u"ordner"_s << notRegular;
#ifdef Q_OS_LINUX
    // Opening a FIFO would wait for a writer, so this row hangs when broken.
    QTest::newRow("FIFO") << u"LOCOMOTIVES.CSV"_s << notRegular;
    // Reading /dev/zero would never end.
    QTest::newRow("link to a device") << u"geraet.txt"_s << notRegular;
#endif
}

void TestAtomicFile::readFailures()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"ordner"_s));
#ifdef Q_OS_LINUX
    // The FIFO gets the name of a real data file, so refusing it cannot depend on the name.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"LOCOMOTIVES.CSV"_s)).constData(), 0600), 0);
    // The link makes a device look like an ordinary text file by its name.
    QVERIFY(QFile::link(u"/dev/zero"_s, dir.filePath(u"geraet.txt"_s)));
#endif
    const QString path = dir.filePath(relativePath);

    QByteArray content;
    const vm::Status status = vm::readWholeFile(path, content);
    QVERIFY(!status.ok());
    QVERIFY2(status.message().contains(u"konnte nicht gelesen werden"_s),
             qPrintable(status.message()));
    QVERIFY2(status.message().contains(QDir::toNativeSeparators(path)),
             qPrintable(status.message()));
    QVERIFY2(status.message().contains(reason), qPrintable(status.message()));
    // On failure nothing may be put into the output buffer.
    QVERIFY(content.isEmpty());
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
