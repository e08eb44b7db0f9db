/*
 * Checks that a window's outer frame is saved under "NormPos" in an INI section when it closes,
 * and put back when it is shown. This holds across repeated openings, for a fresh window reading
 * the same file, and for the settings dialog. StoredWindow restores on every showEvent and saves
 * in store(), so each check alternates reopen() and store(). The stored text is
 * "left,top,right,bottom" with right and bottom exclusive, and rectOf and textOf convert it to and
 * from QRect. The last test writes rectangles lying off the available screen area and expects the
 * window to be fitted back onto it.
 */
#include "common/inifile.h"
#include "common/programpaths.h"
#include "platform/prompts.h"
#include "reference/formstore.h"
#include "reference/windowstores.h"
#include "ui/reference/formstorebinding.h"
#include "ui/reference/settingswindow.h"

#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;
using namespace Qt::StringLiterals;

namespace {

// The one section every StoredWindow uses and storedNormPos reads back.
const QString kSection = u"W"_s;

// A window that keeps its placement in section "W" as the program's windows
// do: restored when shown, saved when closed.
class StoredWindow : public QDialog {
public:
    // The binding is built in the initialiser list, before the body sets flags and size. A fixed
    // border gets a fixed 300x200 size that a restore cannot change, while a resizable window is
    // only resized, so a stored size may replace it. The move to (120,90) gives the first opening
    // a known place while the file holds nothing yet.
    StoredWindow(const QString& path, bool fixedBorder)
        : binding(this, FormStore{.section = kSection, .fixedBorder = fixedBorder}, path)
    {
        if (fixedBorder) {
            setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
            setFixedSize(300, 200);
        } else {
            setWindowFlags(Qt::Window);
            resize(300, 200);
        }
        move(120, 90);
    }

    FormStoreBinding binding;
    // Status of the latest restore, written by showEvent; it starts as success so that reopen()
    // reflects only restores that actually ran.
    Status restored = Status::success();

    // Fails both when the window is never exposed and when the restore run from showEvent returned
    // an error.
    bool reopen()
    {
        show();
        return QTest::qWaitForWindowExposed(this) && restored.ok();
    }
    // The placement is saved before hiding, while the window still has its shown geometry; only
    // the save status is returned.
    bool store()
    {
        const Status status = binding.saveOnClose();
        hide();
        return status.ok();
    }

protected:
    // The restore follows the base handler and runs on every show, not only the first, which the
    // repeated openings below depend on.
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        restored = binding.restore();
    }
};

// "left,top,right,bottom" as a rectangle.
QRect rectOf(const QString& text)
{
    // For example "10,20,110,70" gives corners (10,20) and (109,69), a 100x50 rectangle. Any count
    // of parts other than four gives a null QRect, which compares unequal to every frame checked
    // here.
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) {
        return QRect();
    }
    return QRect(QPoint(parts[0].toInt(), parts[1].toInt()),
                 QPoint(parts[2].toInt() - 1, parts[3].toInt() - 1));
}

// Inverse of rectOf: QRect(10,20,100,50) gives "10,20,110,70", so right and bottom are one past
// the last pixel.
QString textOf(const QRect& r)
{
    return QString::asprintf("%d,%d,%d,%d", r.left(), r.top(), r.left() + r.width(),
                             r.top() + r.height());
}

// A file that cannot be loaded gives a null QRect, which no comparison against a real frame
// accepts.
QRect storedNormPos(const QString& path, const QString& section)
{
    IniFile ini(path);
    if (!ini.load().ok()) {
        return QRect();
    }
    return rectOf(ini.value(section, u"NormPos"_s));
}

// Whether the platform puts a frame around the window (the offscreen one does).
bool hasFrame(const QWidget& window)
{
    // Frame and client geometry only differ when there is a window frame; without one, storing the
    // client area instead of the frame could not be told apart, so the frame test requires one.
    return window.frameGeometry() != window.geometry();
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reopeningKeepsTheFrame_data();
    void reopeningKeepsTheFrame();
    void settingsWindowStaysWhereItWas();
    void storedPlacementComesOntoTheScreen_data();
    void storedPlacementComesOntoTheScreen();
};

void TestPlacement::reopeningKeepsTheFrame_data()
{
    QTest::addColumn<bool>("fixedBorder");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("fixed border") << true << false;
    QTest::newRow("resizable") << false << false;
    // This row closes the window maximised, so the stored normal frame must still be the one seen
    // before maximising.
    QTest::newRow("resizable, closed maximised") << false << true;
}

void TestPlacement::reopeningKeepsTheFrame()
{
    QFETCH(bool, fixedBorder);
    QFETCH(bool, maximised);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Velmarotte.INI"_s);

    StoredWindow window(path, fixedBorder);
    QVERIFY(window.reopen());
    QVERIFY2(hasFrame(window), "the platform gives windows no frame: nothing to check");
    // The frame of the first opening, before anything was stored, is the reference for every later
    // opening and save.
    const QRect first = window.frameGeometry();
    if (maximised) {
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
    }
    QVERIFY(window.store());
    // What is stored is the outer frame of the normal window.
    QCOMPARE(storedNormPos(path, kSection), first);

    // Three more open-and-close rounds; a save and a restore that disagree by the frame would
    // shift the window each round, so the first round that differs fails.
    for (int opening = 2; opening <= 4; ++opening) {
        QVERIFY(window.reopen());
        // A maximised window shows the maximised frame, so only the stored value is compared then.
        if (!maximised) {
            QCOMPARE(window.frameGeometry(), first);
        }
        QVERIFY(window.store());
        QCOMPARE(storedNormPos(path, kSection), first);
    }

    // A new window (the next program start) opens where the last one was.
    StoredWindow next(path, fixedBorder);
    // A second window on the same file stands for a new program start: it comes up maximised
    // exactly when the first was closed maximised, and it still saves the normal frame.
    QVERIFY(next.reopen());
    QCOMPARE(next.isMaximized(), maximised);
    if (!maximised) {
        QCOMPARE(next.frameGeometry(), first);
    }
    QVERIFY(next.store());
    QCOMPARE(storedNormPos(path, kSection), first);
}

// Three dialog objects, each opened twice; accept() closes the dialog and the placement is read
// from the settings file after every close.
void TestPlacement::settingsWindowStaysWhereItWas()
{
    QTemporaryDir dir;
    const ProgramPaths paths = ProgramPaths::fromExecutable(dir.filePath(u"Velmarotte"_s));
    // Creates the data folder of the paths the dialog is given, before it is first shown.
    QVERIFY(QDir().mkpath(paths.dataFolder()));
    ScriptedPrompts prompts;

    QRect stored;
    for (int start = 1; start <= 3; ++start) {
        // Each start creates the dialog anew and opens it twice.
        TFrmSettings settings(paths, nullptr);
        for (int opening = 1; opening <= 2; ++opening) {
            settings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&settings));
            settings.accept();
            const QRect now = storedNormPos(paths.settingsFile(), kSettingsSection);
            QVERIFY(now.isValid());
            // The first close has no reference yet; from the second on, every stored value must
            // equal the one before.
            if (stored.isValid()) {
                QCOMPARE(now, stored);
            }
            stored = now;
            // The dialog's frame after closing equals what it stored, so stored and shown frame
            // agree.
            QCOMPARE(settings.frameGeometry(), stored);
        }
    }
    // No prompt may come up during all six openings.
    QVERIFY(prompts.asked().isEmpty());
}

void TestPlacement::storedPlacementComesOntoTheScreen_data()
{
    QTest::addColumn<bool>("fixedBorder");
    QTest::addColumn<QRect>("stored");  // the outer frame, relative to the available area
    QTest::addColumn<QSize>("minimum"); // the window's minimum size, if any

    // Each row is a frame offset from the available area's top-left corner, so (2000,100) means
    // 2000 px to the right of where that area starts.
    QTest::newRow("beyond the right edge") << false << QRect(2000, 100, 400, 300) << QSize();
    QTest::newRow("over the bottom edge") << false << QRect(50, 700, 400, 300) << QSize();
    QTest::newRow("left of and above the screen")
        << false << QRect(-320, -230, 400, 300) << QSize();
    QTest::newRow("larger than the screen") << false << QRect(-40, -40, 4000, 3000) << QSize();
    QTest::newRow("fixed border, on a screen that is gone")
        << true << QRect(3000, 2000, 302, 222) << QSize();
    QTest::newRow("fixed border, partly above") << true << QRect(40, -100, 302, 222) << QSize();
    // The stored 100x80 is below the minimum 350x250, so the minimum must win over the stored
    // size.
    QTest::newRow("smaller than the window can be, in a corner")
        << false << QRect(700, 700, 100, 80) << QSize(350, 250);
}

void TestPlacement::storedPlacementComesOntoTheScreen()
{
    QFETCH(bool, fixedBorder);
    QFETCH(QRect, stored);
    QFETCH(QSize, minimum);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Velmarotte.INI"_s);

    StoredWindow window(path, fixedBorder);
    if (minimum.isValid()) {
        window.setMinimumSize(minimum);
    }
    // Adding the available area's top-left makes the rows independent of where that area starts;
    // with a top-left of (0,30), the row (50,700,400,300) becomes (50,730,400,300).
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = stored.translated(available.topLeft());
    IniFile ini(path);
    // Both keys are written before the first show, so the first restore reads them.
    ini.setValue(kSection, u"FormVersion"_s, u"0"_s);
    ini.setValue(kSection, u"NormPos"_s, textOf(frame));
    QVERIFY(ini.save().ok());

    QVERIFY(window.reopen());
    const QRect shown = window.frameGeometry();
    // In every row the whole frame must end inside the available area; the message shows where it
    // landed.
    QVERIFY2(available.contains(shown), qPrintable(textOf(shown)));
    // A fixed window keeps 300x200 and takes only a position: the stored top-left paired with the
    // real frame size, then fitted onto the screen.
    if (fixedBorder) {
        QCOMPARE(window.size(), QSize(300, 200));
        QCOMPARE(shown.topLeft(),
                 fitOntoScreen(QRect(frame.topLeft(), shown.size()), available).topLeft());
    } else if (minimum.isValid()) {
        // The minimum size overrides the smaller stored size; the position is covered by the
        // containment check only.
        QCOMPARE(window.size(), minimum);
    } else {
        // A resizable window must match fitOntoScreen of the stored frame exactly, size included.
        QCOMPARE(shown, fitOntoScreen(frame, available));
    }
    // It stays there.
    QVERIFY(window.store());
    // The fitted frame is what gets saved, so the next opening starts where this one was shown.
    QCOMPARE(storedNormPos(path, kSection), shown);
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
