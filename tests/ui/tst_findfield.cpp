/*
 * Drives the find field of the main window end to end. It writes a producer table and a
 * three-record locomotive file into a temporary program folder, then starts all app windows from
 * that folder. Typed text hides the grid rows that lack it, and the test checks that the totals
 * line counts only the rows in view. It then combines the search with the Art filter, moves the
 * editor to a record that is in view, and clears the search with Escape. Finally it checks that
 * the list file stayed byte-identical and that no prompt was asked.
 */
#include "collection/itemlist.h"
#include "collection/listfile.h"
#include "platform/prompts.h"
#include "reference/referencetables.h"
#include "ui/collection/itemgrid.h"
#include "ui/collection/recordeditor.h"
#include "ui/main/appwindows.h"
#include "ui/main/mainwindow.h"
#include "ui/main/secondarywindows.h"

#include "support/listrows.h"
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vm;
using vm::test::lokRow;

class TestFindField : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any window exists, so locale-dependent handling in the windows follows
    // German rules.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void typingHidesRowsWithoutTheText();
};

void TestFindField::typingHidesRowsWithoutTheText()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    const ProgramPaths paths =
        ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")));
    QVERIFY(QDir().mkpath(paths.dataFolder()));
    QVERIFY(
        writeReferenceFile(paths.dataFile(QStringLiteral("PRODUCER.CSV")), {QStringLiteral("Roco")})
            .ok());
    ItemList list = ItemList::empty(Layout::Vehicle);
    // Row 0 is not a record, so rows 1 to 3 hold the three records. They appear as grid rows 0 to
    // 2 in the checks below.
    list.setRowCount(4);
    list.setRow(
        1, lokRow({{"#", "0001"}, {"Art", "Dampf"}, {"Hersteller", "Märklin"}, {"Preis", "10"}}));
    list.setRow(
        2, lokRow({{"#", "0002"}, {"Art", "Diesel"}, {"Hersteller", "Roco"}, {"Preis", "20"}}));
    // Spellings "Märklin" and "MAERKLIN" are both expected to match the typed "marklin" below,
    // while "Roco" must not.
    list.setRow(
        3, lokRow({{"#", "0003"}, {"Art", "Dampf"}, {"Hersteller", "MAERKLIN"}, {"Preis", "40"}}));
    const QString file = paths.dataFile(QStringLiteral("LOCOMOTIVES.CSV"));
    QVERIFY(SaveListFile(list, file).ok());
    // These bytes are kept so the end of the test can show that searching and filtering never
    // rewrote the file.
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    const QByteArray before = read.readAll();
    read.close();

    AppWindows windows = createAppWindows(paths);
    TFrmMain* main = windows.main.get();
    main->show();
    // Polls until start-up reports done, because the windows finish loading after show().
    QTRY_VERIFY(main->startupDone());
    ItemGrid* grid = main->grid(ListLok);
    auto* find = main->findChild<QLineEdit*>(QStringLiteral("EdtFind"));
    QVERIFY(find);

    // Ctrl+F puts the cursor into the field.
    main->activateWindow();
    // The find action's focus change is only visible through hasFocus once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(main));
    main->findChild<QAction*>(QStringLiteral("ActFind"))->trigger();
    QTRY_VERIFY(find->hasFocus());
    QTest::keyClicks(find, QStringLiteral("marklin"));
    QVERIFY(!grid->isRowHidden(0));
    QVERIFY(grid->isRowHidden(1));
    QVERIFY(!grid->isRowHidden(2));
    // Only the two visible rows are counted. The message text is printed on failure.
    QVERIFY2(main->totalsLine().contains(QStringLiteral("Anzahl Artikel: 2")),
             qPrintable(main->totalsLine()));
    QVERIFY(main->totalsLine().contains(QStringLiteral("Suche: \u201Emarklin\u201C")));

    // Combined with the Art filter.
    QTimer::singleShot(0, windows.filter, [filter = windows.filter] {
        filter->setTicked(QStringLiteral("Dampf"), true);
        filter->setTicked(QStringLiteral("Diesel"), true);
        filter->BitBtn1->click();
    });
    main->ActFilter->trigger();
    // Both Arts pass the filter, so row 1 stays hidden by the search alone.
    QVERIFY(grid->isRowHidden(1));

    // The record in the editor is one in view.
    find->setText(QStringLiteral("roco"));
    // Searching "roco" swaps which rows are hidden, and the editor follows to record 0002, the
    // only one still in view.
    QVERIFY(grid->isRowHidden(0));
    QVERIFY(!grid->isRowHidden(1));
    QCOMPARE(main->recordNumber(), QStringLiteral("0002"));

    // Escape empties the field and shows every row; the file never changed.
    QTest::keyClick(find, Qt::Key_Escape);
    QVERIFY(find->text().isEmpty());
    // The filter lets both Arts through, so after Escape all three rows are shown again.
    for (int row = 0; row < 3; ++row) {
        QVERIFY(!grid->isRowHidden(row));
    }
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), before);
    // Nothing asked the user anything, for instance about saving, during the whole search.
    QVERIFY(prompts.asked().isEmpty());
}

QTEST_MAIN(TestFindField)
#include "tst_findfield.moc"
