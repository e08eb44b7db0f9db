/*
 * Tests the free picture functions: loadThumbnail fitting a picture into a box, loadPicture with
 * and without Exif orientation, holdsPicture, and the open-dialog filter built from format names.
 * Pictures are made in memory, encoded into a byte array with QImage::save and written to
 * temporary files, so each test controls format, size and content exactly. The red-left,
 * blue-right picture lets a few pixel checks show where each half ended up after scaling or
 * turning.
 */
#include "images/pictureformats.h"
#include "images/thumbnails.h"
#include "support/testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;
using vm::test::writeBytes;

namespace {

// A picture whose left half is red and right half blue, so that a turn shows.
QImage twoColours(const QSize& size)
{
    // The picture is filled blue first, then columns 0 to width/2-1 are painted red; with an odd
    // width the middle column stays blue.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x) {
            image.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    return image;
}

// Returns the encoded bytes. Quality 95 applies to lossy formats such as JPEG, and the loose
// colour checks below allow for the remaining loss.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// A JPEG with an Exif segment right after its start marker whose only entry
// is the orientation tag (0x0112, one SHORT): 6 means the camera was turned
// so that the stored picture must be turned 90 degrees clockwise to be shown.
QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2A\0\0\0\x08", 8); // big-endian TIFF header, IFD at 8
    exif += QByteArray("\0\x01", 2);             // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);
    exif += char(orientation >> 8);
    exif += char(orientation & 0xFF);
    exif += QByteArray("\0\0", 2);
    exif += QByteArray("\0\0\0\0", 4); // no further IFD
    // A JPEG segment length counts its own two length bytes but not the marker, hence the 2 added
    // to the payload size.
    const int length = int(exif.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// The thresholds leave room for compression and scaling shifting the channels; a blended pixel at
// the red-blue boundary fails both checks.
bool reddish(QRgb c)
{
    return qRed(c) > 180 && qBlue(c) < 80;
}

bool bluish(QRgb c)
{
    return qBlue(c) > 180 && qRed(c) < 80;
}

} // namespace

class TestThumbnails : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thumbnailFitsBox_data();
    void thumbnailFitsBox();
    void exifOrientationTurnsPicture_data();
    void exifOrientationTurnsPicture();
    void thumbnailDecodesAtReducedSize();
    void unreadableGivesNull_data();
    void unreadableGivesNull();
    void holdsPicture_data();
    void holdsPicture();
    void openFilter();
    void openFilterOfThisBuild();
};

void TestThumbnails::thumbnailFitsBox_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("expected");
    // Each expected size keeps the aspect ratio: 400x200 in 160x120 scales by 160/400 = 0.4 to
    // 160x80, and 300x600 scales by 120/600 = 0.2 to 60x120.
    QTest::newRow("wide jpeg") << QByteArray("jpeg") << QSize(400, 200) << QSize(160, 120)
                               << QSize(160, 80);
    QTest::newRow("tall jpeg") << QByteArray("jpeg") << QSize(300, 600) << QSize(160, 120)
                               << QSize(60, 120);
    QTest::newRow("wide png") << QByteArray("png") << QSize(400, 100) << QSize(160, 120)
                              << QSize(160, 40);
    // A picture already inside the box keeps its size rather than being enlarged.
    QTest::newRow("smaller than box")
        << QByteArray("png") << QSize(50, 30) << QSize(160, 120) << QSize(50, 30);
    // 1000x2 scaled by 0.1 would be 0.2 pixels high; the expected height of 1 shows that a side
    // never drops to zero.
    QTest::newRow("thin strip") << QByteArray("png") << QSize(1000, 2) << QSize(100, 100)
                                << QSize(100, 1);
}

void TestThumbnails::thumbnailFitsBox()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(QSize, expected);
    QTemporaryDir tmp;
    // The file suffix is the format name, so the jpeg rows write bild.jpeg.
    const QString path = tmp.filePath("bild." + QString::fromLatin1(format));
    writeBytes(path, encoded(twoColours(picture), format.constData()));

    const QImage thumbnail = loadThumbnail(path, box);
    QCOMPARE(thumbnail.size(), expected);
    // Top-left red and bottom-right blue show that the thumbnail was neither turned nor mirrored.
    QVERIFY(reddish(thumbnail.pixel(0, 0)));
    QVERIFY(bluish(thumbnail.pixel(thumbnail.width() - 1, thumbnail.height() - 1)));
}

void TestThumbnails::exifOrientationTurnsPicture_data()
{
    QTest::addColumn<bool>("thumbnail");
    QTest::newRow("thumbnail") << true;
    QTest::newRow("whole picture") << false;
}

void TestThumbnails::exifOrientationTurnsPicture()
{
    QFETCH(bool, thumbnail);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("hochkant.jpg");
    // Stored 80x40, left half red: upright it is 40x80 with red on top.
    writeBytes(path, withExifOrientation(encoded(twoColours({80, 40}), "jpeg"), 6));

    // Both functions apply the orientation: the upright 40x80 picture fits a 20x20 box by 20/80 =
    // 0.25, giving 10x20.
    const QImage image = thumbnail ? loadThumbnail(path, QSize(20, 20)) : loadPicture(path);
    QCOMPARE(image.size(), thumbnail ? QSize(10, 20) : QSize(40, 80));
    // The pixels sit in the middle column, one row in from the top and bottom, away from the
    // border.
    QVERIFY(reddish(image.pixel(image.width() / 2, 1)));
    QVERIFY(bluish(image.pixel(image.width() / 2, image.height() - 2)));

    // Passing false skips the orientation, so the size is the one stored in the file.
    const QImage asStored = loadPicture(path, false);
    QCOMPARE(asStored.size(), QSize(80, 40));
}

void TestThumbnails::thumbnailDecodesAtReducedSize()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("gross.jpg");
    writeBytes(path, encoded(twoColours({2000, 1500}), "jpeg"));
    // The whole picture takes about 12 MB; with room for 4 MB only a
    // thumbnail decoded at reduced size can be made.
    const int limit = QImageReader::allocationLimit();
    // The limit is in megabytes and applies to every QImageReader, so it is restored before any
    // check that could end the test early.
    QImageReader::setAllocationLimit(4);
    const QImage whole = loadPicture(path);
    const QImage thumbnail = loadThumbnail(path, QSize(160, 120));
    QImageReader::setAllocationLimit(limit);
    QVERIFY(whole.isNull());
    // 2000x1500 fits 160x120 by a factor of exactly 0.08 on both sides.
    QCOMPARE(thumbnail.size(), QSize(160, 120));
}

void TestThumbnails::unreadableGivesNull_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("no picture") << QByteArray("Art\tPreis\r\nLok\t12,50\r\n");
    QTest::newRow("cut jpeg header") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JF", 10);
}

void TestThumbnails::unreadableGivesNull()
{
    QFETCH(QByteArray, content);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("bild.jpg");
    // Empty content leaves the file unwritten, so the path does not exist.
    if (!content.isEmpty()) {
        writeBytes(path, content);
    }
    // Unreadable input yields a null image from both functions.
    QVERIFY(loadThumbnail(path, QSize(160, 120)).isNull());
    QVERIFY(loadPicture(path).isNull());
}

void TestThumbnails::holdsPicture_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("holds");
    QTest::newRow("null") << QImage() << false;
    // A single pixel does not count as a picture, but two pixels do, and so does a picture only
    // one pixel wide.
    QTest::newRow("one pixel") << QImage(1, 1, QImage::Format_RGB32) << false;
    QTest::newRow("two pixels") << QImage(2, 1, QImage::Format_RGB32) << true;
    QTest::newRow("one column") << QImage(1, 40, QImage::Format_RGB32) << true;
}

void TestThumbnails::holdsPicture()
{
    QFETCH(QImage, image);
    QFETCH(bool, holds);
    QCOMPARE(vm::holdsPicture(image), holds);
}

void TestThumbnails::openFilter()
{
    // xyz is a suffix with no known label; its entry gets a label built from the upper-cased
    // suffix. jpg and jpeg share one entry that adds jpe and jfif, and bmp brings dib.
    const QString filter = pictureOpenFilter({"png", "jpg", "jpeg", "bmp", "xyz", "webp"});
    const QStringList entries = filter.split(QStringLiteral(";;"));
    // Expected order: first the all-pictures entry with every pattern, lower case before upper
    // case; then the all-files entry; then one entry per format, sorted by label.
    QCOMPARE(entries, (QStringList{
                          "Alle Bilddateien (*.bmp *.dib *.jpg *.jpeg *.jpe *.jfif *.png *.webp "
                          "*.xyz *.BMP *.DIB *.JPG *.JPEG *.JPE *.JFIF *.PNG *.WEBP *.XYZ)",
                          "Alle Dateien (*.*)",
                          "JPEG-Bild (*.jpg *.jpeg *.jpe *.jfif *.JPG *.JPEG *.JPE *.JFIF)",
                          "PNG-Bild (*.png *.PNG)",
                          "WebP-Bild (*.webp *.WEBP)",
                          "Windows-Bitmap (*.bmp *.dib *.BMP *.DIB)",
                          "XYZ-Bild (*.xyz *.XYZ)",
                      }));
    // With no formats only the all-files entry remains, with no separator.
    QCOMPARE(pictureOpenFilter({}), "Alle Dateien (*.*)");
}

void TestThumbnails::openFilterOfThisBuild()
{
    // What every build reads: JPEG, PNG and BMP come with Qt itself.
    const QList<QByteArray> formats = readablePictureFormats();
    // QVERIFY2 prints the missing format's name on failure.
    for (const char* format : {"jpeg", "png", "bmp"}) {
        QVERIFY2(formats.contains(format), format);
    }
    // Without an argument the filter is built from this build's formats, so only its fixed parts
    // and the JPEG entry can be checked everywhere.
    const QString filter = pictureOpenFilter();
    QVERIFY(filter.startsWith("Alle Bilddateien ("));
    QVERIFY(filter.contains(";;Alle Dateien (*.*);;"));
    QVERIFY(filter.contains("JPEG-Bild (*.jpg "));
    // kPictureOpenTitle holds UTF-16 data, hence fromUtf16.
    QCOMPARE(QString::fromUtf16(kPictureOpenTitle), "Bild laden");
}

QTEST_GUILESS_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
