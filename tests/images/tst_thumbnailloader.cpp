/*
 * Tests ThumbnailLoader. load() takes a list of paths and a box size, then emits thumbnailReady
 * once per path with the path's index and image, followed by one finished signal. Each test writes
 * PNGs into a QTemporaryDir and records the signals with QSignalSpy. The tests wait on the spies
 * because isLoading() is still true right after load() returns. They cover delivery on the test's
 * thread, an earlier request being dropped by a new load() or by cancel(), and a thumbnail being
 * reused while the file's modification time and the box stay the same.
 */
#include "images/thumbnailloader.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>

using namespace vm;

namespace {

// Fills a picture of the given size with one colour, saves it as PNG under name inside tmp, and
// returns the full path.
QString writePicture(const QTemporaryDir& tmp, const QString& name, const QSize& size,
                     Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = tmp.filePath(name);
    image.save(path, "PNG");
    return path;
}

// Sets a file's modification time; the file must be open for that.
bool setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(when, QFileDevice::FileModificationTime);
}

struct Delivery {
    int index;
    QImage image;
};

// Turns each recorded thumbnailReady call into its index and image and sorts them by index, so the
// checks do not depend on the order in which thumbnails arrived.
QList<Delivery> deliveries(const QSignalSpy& spy)
{
    QList<Delivery> result;
    for (const QList<QVariant>& args : spy) {
        result.append({args.at(0).toInt(), args.at(1).value<QImage>()});
    }
    std::sort(result.begin(), result.end(),
              [](const Delivery& a, const Delivery& b) { return a.index < b.index; });
    return result;
}

} // namespace

class TestThumbnailLoader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deliversEveryPathOnItsOwnThread();
    void newRequestDropsTheOldOne();
    void keepsThumbnailsUntilTheFileChanges();
};

void TestThumbnailLoader::deliversEveryPathOnItsOwnThread()
{
    QTemporaryDir tmp;
    // The middle path is never written, so index 1 stands for a missing file.
    const QStringList paths{writePicture(tmp, "a.png", {200, 100}, Qt::red),
                            tmp.filePath("fehlt.png"),
                            writePicture(tmp, "c.png", {50, 100}, Qt::green)};
    ThumbnailLoader loader;
    QList<QThread*> threads;
    connect(&loader, &ThumbnailLoader::thumbnailReady, this,
            [&] { threads << QThread::currentThread(); });
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);

    // Box 40x40: 200x100 scales by 40/200 to 40x20, and 50x100 scales by 40/100 to 20x40.
    loader.load(paths, QSize(40, 40));
    QVERIFY(loader.isLoading());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!loader.isLoading());
    const QList<Delivery> got = deliveries(ready);
    QCOMPARE(got.size(), 3);
    QCOMPARE(got[0].index, 0);
    QCOMPARE(got[0].image.size(), QSize(40, 20));
    QCOMPARE(got[1].index, 1);
    // A missing file still gets its own signal, with a null image, so indices stay aligned with
    // the paths.
    QVERIFY(got[1].image.isNull());
    QCOMPARE(got[2].index, 2);
    QCOMPARE(got[2].image.size(), QSize(20, 40));
    // The lambda ran three times, each time on the test's own thread.
    QCOMPARE(threads, QList<QThread*>(3, QThread::currentThread()));

    // An empty list still ends with finished and brings no further thumbnailReady.
    loader.load({}, QSize(40, 40));
    QVERIFY(finished.wait(10000));
    QCOMPARE(ready.size(), 3);
}

void TestThumbnailLoader::newRequestDropsTheOldOne()
{
    QTemporaryDir tmp;
    QStringList first;
    for (int i = 0; i < 8; ++i) {
        first << writePicture(tmp, QStringLiteral("alt%1.png").arg(i), {600, 300}, Qt::red);
    }
    const QString second = writePicture(tmp, "neu.png", {30, 60}, Qt::blue);

    ThumbnailLoader loader;
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    QSignalSpy finished(&loader, &ThumbnailLoader::finished);
    // Eight 600x300 pictures, so that the first request is still running when the second replaces
    // it.
    loader.load(first, QSize(100, 100));
    // Let some of the first request's thumbnails be done and on their way.
    QThread::msleep(50);
    loader.load({second}, QSize(100, 100));
    QVERIFY(finished.wait(10000));
    // Whatever of the first request was still to come stays away.
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1);
    // Only the second request's single thumbnail arrives, with index 0 of the new list and its own
    // 30x60 size, which fits the 100x100 box unscaled.
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.first().at(0).toInt(), 0);
    QCOMPARE(ready.first().at(1).value<QImage>().size(), QSize(30, 60));

    loader.load(first, QSize(100, 100));
    // cancel() straight after load() lets none of the eight thumbnails through and leaves the
    // loader idle.
    loader.cancel();
    QTest::qWait(200);
    QCOMPARE(ready.size(), 1);
    QVERIFY(!loader.isLoading());
}

void TestThumbnailLoader::keepsThumbnailsUntilTheFileChanges()
{
    QTemporaryDir tmp;
    const QString path = writePicture(tmp, "bild.png", {80, 40}, Qt::red);
    // A time one minute back, set explicitly so that the rewritten file below can be given exactly
    // the same time again.
    const QDateTime modified = QDateTime::currentDateTime().addSecs(-60);
    QVERIFY(setModified(path, modified));

    ThumbnailLoader loader;
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    // Clears the spy, loads the one path into a 40x40 box, and returns the first image delivered,
    // or a null image after ten seconds without one.
    const auto loadOnce = [&] {
        ready.clear();
        loader.load({path}, QSize(40, 40));
        return ready.wait(10000) ? ready.first().at(1).value<QImage>() : QImage();
    };
    QCOMPARE(loadOnce().pixel(0, 0), qRgb(255, 0, 0));

    // Another picture under the same name and time: the kept thumbnail.
    writePicture(tmp, "bild.png", {80, 40}, Qt::blue);
    QVERIFY(setModified(path, modified));
    // The pixel stays red although the file now holds blue, so the file was not read again.
    QCOMPARE(loadOnce().pixel(0, 0), qRgb(255, 0, 0));
    // A box of another size is made anew.
    ready.clear();
    loader.load({path}, QSize(20, 20));
    QVERIFY(ready.wait(10000));
    QCOMPARE(ready.first().at(1).value<QImage>().pixel(0, 0), qRgb(0, 0, 255));

    // A changed file is read again.
    QVERIFY(setModified(path, modified.addSecs(5)));
    // A modification time five seconds later counts as a change for the same 40x40 box.
    QCOMPARE(loadOnce().pixel(0, 0), qRgb(0, 0, 255));
}

QTEST_GUILESS_MAIN(TestThumbnailLoader)
#include "tst_thumbnailloader.moc"
