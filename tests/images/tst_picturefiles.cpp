/*
 * Checks how a picture gets its file name and how it is stored in a program's data folder.
 * pictureFileName puts a time stamp between the base name and the extension and replaces some
 * characters. AddPictureFile copies a user's file under that name and moves to the next second
 * when the name is taken. AddPastedPicture saves an image held in memory as PNG in the same way.
 * Each test builds fresh temporary folders through Folders, passes the fixed time kNow, and checks
 * the returned name and status, then the exact set of files left in the data folder.
 */
#include "collection/attachcell.h"
#include "images/picturefiles.h"
#include "support/testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;
using vm::test::readBytes;
using vm::test::writeBytes;

namespace {

// kStamp must be kNow written as year, month, day, a hyphen, then hours, minutes and seconds.
// Every expected name below is built from it.
const QDateTime kNow(QDate(2024, 3, 1), QTime(9, 0, 0));
const QString kStamp = QStringLiteral("20240301-090000");

// Encodes a filled image as PNG in memory, so stored files can be compared byte for byte. The
// colour lets two sources of the same size differ.
QByteArray pngBytes(const QSize& size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A program folder with its data folder, and a folder with the user's files.
struct Folders {
    QTemporaryDir tmp;
    // Both paths are derived from tmp, so they must be declared after it, and everything is
    // removed along with tmp.
    QString data = tmp.filePath(QStringLiteral("DATA"));
    QString user = tmp.filePath(QStringLiteral("user"));

    Folders()
    {
        QDir().mkpath(data);
        QDir().mkpath(user);
    }
    // Hidden and system entries are listed too, sorted by name, so any stray file left behind by
    // an add shows up in a comparison.
    QStringList dataFiles() const
    {
        return QDir(data).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }
};

} // namespace

class TestPictureFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileName_data();
    void fileName();
    void copiesUnderTimeStampedName_data();
    void copiesUnderTimeStampedName();
    void sameSecondGetsNextFreeName();
    void neverWritesThroughLink();
    void failureAddsNothing_data();
    void failureAddsNothing();
    void pastedPictureStoredAsPng();
};

void TestPictureFiles::fileName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // The stamp follows an underscore after the base name, and the extension keeps its own case.
    QTest::newRow("blank") << "/home/u/BR 01.jpg"
                           << "BR 01_" + kStamp + ".jpg";
    // An underscore in the user's name is part of the base name.
    QTest::newRow("underscore") << "/p/IMG_1234.JPG"
                                << "IMG_1234_" + kStamp + ".JPG";
    QTest::newRow("dots") << "/p/a.b.png"
                          << "a.b_" + kStamp + ".png";
    QTest::newRow("comma") << "/p/Lok, Seite.jpeg"
                           << "Lok, Seite_" + kStamp + ".jpeg";
    // Without an extension the name just ends with the stamp; a trailing dot is dropped in the
    // same way.
    QTest::newRow("no extension") << "/p/foto"
                                  << "foto_" + kStamp;
    QTest::newRow("trailing dot") << "/p/foto."
                                  << "foto_" + kStamp;
    // A name made only of a dot and an extension counts as a base name with no extension, so the
    // stamp goes at the end.
    QTest::newRow("hidden") << "/p/.jpg"
                            << ".jpg_" + kStamp;
    // "@" would make the Attach cell read the name as a spare-part document.
    QTest::newRow("at sign") << "/p/info@shop.jpg"
                             << "info_shop_" + kStamp + ".jpg";
    // The colon and the backslash each become an underscore, as the at sign does above.
    QTest::newRow("colon and backslash") << "/p/a:b\\c.png"
                                         << "a_b_c_" + kStamp + ".png";
}

void TestPictureFiles::fileName()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // Only the file name part of the source path counts; the folders in it never show up in the
    // result.
    QCOMPARE(pictureFileName(source, kNow), expected);
}

void TestPictureFiles::copiesUnderTimeStampedName_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::newRow("plain") << "BR01.png";
    QTest::newRow("blank and comma") << "BR 01, links.png";
    // A quote in the name must survive both the copy and the Attach cell's quoting.
    QTest::newRow("quote") << "Die \"Rote\".png";
}

void TestPictureFiles::copiesUnderTimeStampedName()
{
    QFETCH(QString, sourceName);
    Folders folders;
    const QString source = QDir(folders.user).filePath(sourceName);
    const QByteArray bytes = pngBytes({30, 20}, Qt::red);
    writeBytes(source, bytes);

    // The source stays where it is and is only read, as the later comparison with
    // readBytes(source) shows.
    const AddPictureResult added = AddPictureFile(folders.data, source, kNow);
    QVERIFY2(added.status, qPrintable(added.status.message()));
    QCOMPARE(added.name, pictureFileName(source, kNow));
    QCOMPARE(folders.dataFiles(), QStringList{added.name});
    QCOMPARE(readBytes(QDir(folders.data).filePath(added.name)), bytes);
    QCOMPARE(readBytes(source), bytes);

    // The name goes into an Attach cell and comes back unchanged, after
    // another record's picture and before a spare-part document.
    AttachCell attach{QStringLiteral("DESC-20240301-090000.txt"),
                      {QStringLiteral("lok.jpg"), added.name},
                      QStringLiteral("/x/teile.pdf")};
    // Writing what was read must give a cell that reads back the same each time, so the quoting
    // stays stable over repeated saves.
    QString cell = writeAttachCell(attach);
    for (int cycle = 0; cycle < 3; ++cycle) {
        const AttachCell read = readAttachCell(cell);
        QCOMPARE(read, attach);
        cell = writeAttachCell(read);
    }
}

// Two different files with the same name added in the same second: the second one gets the stamp
// one second later instead of overwriting the first.
void TestPictureFiles::sameSecondGetsNextFreeName()
{
    Folders folders;
    const QString first = QDir(folders.user).filePath("lok.png");
    const QString second = QDir(folders.user).filePath("sub/lok.png");
    QDir().mkpath(QFileInfo(second).path());
    writeBytes(first, pngBytes({4, 4}, Qt::red));
    writeBytes(second, pngBytes({4, 4}, Qt::blue));

    const AddPictureResult a = AddPictureFile(folders.data, first, kNow);
    const AddPictureResult b = AddPictureFile(folders.data, second, kNow);
    QVERIFY(a.status && b.status);
    QCOMPARE(a.name, "lok_20240301-090000.png");
    QCOMPARE(b.name, "lok_20240301-090001.png");
    QCOMPARE(readBytes(QDir(folders.data).filePath(a.name)), readBytes(first));
    QCOMPARE(readBytes(QDir(folders.data).filePath(b.name)), readBytes(second));
}

// An existing link counts as taken even when it dangles, so the add moves on to the third second.
// It writes neither through the link to the outside file nor to the missing target.
void TestPictureFiles::neverWritesThroughLink()
{
    Folders folders;
    const QString source = QDir(folders.user).filePath("lok.png");
    writeBytes(source, pngBytes({4, 4}, Qt::red));
    // The name of this second is a link to a file outside the data folder,
    // and the name of the next second a dangling link.
    const QString outside = folders.tmp.filePath("outside.png");
    writeBytes(outside, "keep");
    QVERIFY(QFile::link(outside, QDir(folders.data).filePath("lok_20240301-090000.png")));
    QVERIFY(QFile::link(folders.tmp.filePath("gone.png"),
                        QDir(folders.data).filePath("lok_20240301-090001.png")));

    const AddPictureResult added = AddPictureFile(folders.data, source, kNow);
    QVERIFY2(added.status, qPrintable(added.status.message()));
    QCOMPARE(added.name, "lok_20240301-090002.png");
    QCOMPARE(readBytes(outside), QByteArray("keep"));
    QVERIFY(!QFileInfo::exists(folders.tmp.filePath("gone.png")));
}

void TestPictureFiles::failureAddsNothing_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QByteArray>("content"); // empty: no such file
    QTest::addColumn<bool>("dataFolderExists");
    QTest::addColumn<bool>("notAPicture");
    QTest::newRow("missing source") << "fehlt.jpg" << QByteArray() << true << false;
    QTest::newRow("no picture") << "liste.jpg" << QByteArray("Art\tPreis\r\n") << true << true;
    QTest::newRow("no data folder") << "lok.png" << pngBytes({4, 4}, Qt::red) << false << false;
}

void TestPictureFiles::failureAddsNothing()
{
    QFETCH(QString, sourceName);
    QFETCH(QByteArray, content);
    QFETCH(bool, dataFolderExists);
    QFETCH(bool, notAPicture);
    Folders folders;
    const QString source = QDir(folders.user).filePath(sourceName);
    // An empty content row leaves the source absent, which gives the missing-source case.
    if (!content.isEmpty()) {
        writeBytes(source, content);
    }
    if (!dataFolderExists) {
        // The data folder is removed completely, so the copy has nowhere to go.
        QVERIFY(QDir(folders.data).removeRecursively());
    }

    const AddPictureResult added = AddPictureFile(folders.data, source, kNow);
    QVERIFY(!added.status);
    QVERIFY(added.name.isEmpty());
    // notAPicture is set only for a file that exists but does not load as a picture. It gets the
    // fixed message, while the other failures name the source file in their message.
    QCOMPARE(added.notAPicture, notAPicture);
    if (notAPicture) {
        QCOMPARE(added.status.message(), "Kein gültiges Bildformat!");
    } else {
        QVERIFY2(added.status.message().contains(sourceName), qPrintable(added.status.message()));
    }
    // Whatever the failure, no partial or empty file may be left in the data folder.
    QCOMPARE(folders.dataFiles(), QStringList());
}

void TestPictureFiles::pastedPictureStoredAsPng()
{
    Folders folders;
    // A half-transparent colour checks that the alpha channel survives the PNG round trip.
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    // This file already holds the first pasted name, so the picture must move to the next second
    // and leave these bytes alone.
    writeBytes(QDir(folders.data).filePath("Bild_20240301-090000.png"), "taken");

    const AddPictureResult added = AddPastedPicture(folders.data, image, kNow);
    QVERIFY2(added.status, qPrintable(added.status.message()));
    QCOMPARE(added.name, "Bild_20240301-090001.png");
    const QImage read(QDir(folders.data).filePath(added.name), "PNG");
    QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), image);
    QCOMPARE(readBytes(QDir(folders.data).filePath("Bild_20240301-090000.png")),
             QByteArray("taken"));

    // A null image fails, and the folder still holds just the two files.
    const AddPictureResult none = AddPastedPicture(folders.data, QImage(), kNow);
    QVERIFY(!none.status);
    QCOMPARE(folders.dataFiles().size(), 2);
}

QTEST_GUILESS_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
