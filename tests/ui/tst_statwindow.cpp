/*
 * Drives the statistics window TFrmStat against one small fixed collection under a German locale,
 * and checks its table, its charts, chart saving and its captions. fill builds the same data for
 * each test. setStatisticsData hands the window the collection, the list shown and the rows in
 * view; the tests then switch CmbScope, CmbGrouping and ChBRowsInView and read GridStat's model or
 * chart(). Expected table rows are written as "group|count|catalogue|price" text. tableRows
 * produces the same form from the model and row from the literals, so both sides compare as plain
 * strings.
 */
#include "collection/amounts.h"
#include "collection/collection.h"
#include "collection/listfile.h"
#include "collection/totals.h"
#include "platform/prompts.h"
#include "ui/statistics/statwindow.h"

#include <QAbstractItemModel>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;

namespace {

// A record as "Header=text" pairs.
void addRecord(ItemList& list, const QStringList& cells)
{
    // Reuses the last row when its first cell is empty and otherwise appends one past the end, so
    // a blank last row takes the first record and every later record goes below it.
    const int row =
        list.cellIsEmpty(list.rowCount() - 1, 0) ? list.rowCount() - 1 : list.rowCount();
    for (const QString& pair : cells) {
        // The pair splits at the first '=': the header is the text before it and the value is
        // everything after, including any further '='.
        const qsizetype eq = pair.indexOf(u'=');
        list.setCell(row, ColumnByHeader(list, pair.left(eq)), pair.mid(eq + 1));
    }
}

// A small collection: four locomotives (one with an odd count and an
// unreadable price), one waggon, one accessory, and a wish that is no part
// of the collection.
void fill(Collection& collection)
{
    ItemList& lok = collection.list(ListLok);
    // Catalogue value and price count per piece: with Anzahl=2 this record adds 2 × 120,50 =
    // 241,00 and 2 × 99,90 = 199,80 to its group.
    addRecord(lok, {"#=0001", "Art=Dampflok", "Hersteller=Märklin", "Ep.=III", "Bahnver.=DB",
                    "Datum=15.03.2017", "Anzahl=2", "Katalogwert=120,50", "Preis=99,90"});
    addRecord(lok, {"#=0002", "Art=E-Lok", "Hersteller=Bärwald", "Ep.=IV", "Bahnver.=DB",
                    "Datum=01.06.2019", "Katalogwert=80", "Preis=65"});
    // Differs from the first record only in letter case and a trailing blank, and the expected
    // tables merge the two into one group. The count "viele" counts as one piece and the price "zu
    // viel" as nothing.
    addRecord(lok, {"#=0003", "Art=dampflok ", "Hersteller=MÄRKLIN", "Ep.=III", "Datum=unbekannt",
                    "Anzahl=viele", "Katalogwert=10", "Preis=zu viel"});
    // Written without leading zeros, yet it still falls in 2019 in the Kaufjahr table.
    addRecord(lok, {"#=0004", "Art=Diesellok", "Hersteller=Arnold", "Bahnver.=DR", "Datum=2.2.2019",
                    "Katalogwert=40", "Preis=30"});
    // Three pieces at 12,5 add 37,50 to the price of their groups and nothing to the catalogue
    // value.
    addRecord(collection.list(ListWag), {"#=0001", "Art=Güterwagen", "Hersteller=Märklin",
                                         "Datum=03.04.2019", "Anzahl=3", "Preis=12,5"});
    addRecord(collection.list(ListSupplies),
              {"#=0001", "Art=Signal", "Hersteller=Viessmann", "Katalogwert=20", "Preis=15"});
    // The wish list carries the largest values, 500 and 450, so any total that counted it would
    // show them; none of the expected tables does.
    addRecord(collection.list(ListWanted),
              {"#=0001", "Art=Dampflok", "Hersteller=Märklin", "Katalogwert=500", "Preis=450"});
}

// Reads the display text of every cell, row by row, and joins each row's cells with '|'.
QStringList tableRows(const QAbstractItemModel* model)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            cells.append(model->index(r, c).data().toString());
        }
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// Applied only to expected values, so the literals can be written with an ordinary blank.
QString row(const char* text)
{
    // The currency sign stands after a no-break space.
    return QString::fromUtf8(text).replace(QStringLiteral(" €"), QStringLiteral("\u00A0€"));
}

} // namespace

// Each test builds its own collection and window, so the tests share nothing but the default
// locale set once.
class TestStatWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tableShowsTheNumbers_data();
    void tableShowsTheNumbers();
    void sumAgreesWithTheStatusBar();
    void chartsFollowTheGrouping();
    void savingWritesAPicture();
    void captions();
};

void TestStatWindow::initTestCase()
{
    // A German default locale gives the decimal comma and the euro sign after the amount, as every
    // expected text uses.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestStatWindow::tableShowsTheNumbers_data()
{
    // scope is a TFrmStat scope index, grouping an index into CmbGrouping (0 Art, 2 Hersteller, 3
    // Bahnverwaltung, 4 Kaufjahr in the caption order), and onlyInView the checkbox state.
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("grouping");
    QTest::addColumn<bool>("onlyInView");
    // Worked first row: Dampflok joins records 1 and 3, giving count 2 + 1 = 3, catalogue 241,00 +
    // 10,00 = 251,00 and price 199,80 + 0,00 = 199,80.
    QTest::addColumn<QStringList>("expected");

    // Rows 1, 3 and 4 of the locomotives are in view (the filter hides the
    // E-Lok).
    QTest::newRow("list in view by Art")
        << int(TFrmStat::ScopeShownList) << 0 << true
        << QStringList{row("Dampflok|3|251,00 €|199,80 €"), row("Diesellok|1|40,00 €|30,00 €"),
                       row("Summe|4|291,00 €|229,80 €")};
    // With the box unchecked, row 2 is counted again: E-Lok 1, 80,00, 65,00, and the sum rises to
    // 5, 371,00 and 294,80.
    QTest::newRow("whole list by Art")
        << int(TFrmStat::ScopeShownList) << 0 << false
        << QStringList{row("Dampflok|3|251,00 €|199,80 €"), row("Diesellok|1|40,00 €|30,00 €"),
                       row("E-Lok|1|80,00 €|65,00 €"), row("Summe|5|371,00 €|294,80 €")};
    // Row 3 has no Bahnver. and forms the unspecified group. It is listed after the named groups
    // but before Summe, and its price 0,00 comes from the unreadable price.
    QTest::newRow("list by Bahnverwaltung")
        << int(TFrmStat::ScopeShownList) << 3 << true
        << QStringList{row("DB|2|241,00 €|199,80 €"), row("DR|1|40,00 €|30,00 €"),
                       row("(ohne Angabe)|1|10,00 €|0,00 €"), row("Summe|4|291,00 €|229,80 €")};
    // The collection: locomotives, waggons and accessories, never the wish list.
    QTest::newRow("collection by Hersteller")
        << int(TFrmStat::ScopeCollection) << 2 << true
        << QStringList{row("Arnold|1|40,00 €|30,00 €"), row("Bärwald|1|80,00 €|65,00 €"),
                       row("Märklin|6|251,00 €|237,30 €"), row("Viessmann|1|20,00 €|15,00 €"),
                       row("Summe|9|391,00 €|347,30 €")};
    // Row 2 counts in both collection cases although onlyInView is set, because the collection
    // scope ignores the rows in view. For Kaufjahr, 2019 gathers locomotive rows 2 and 4 and the
    // waggon: count 1 + 1 + 3 = 5, catalogue 80 + 40 = 120,00, price 65 + 30 + 37,50 = 132,50. The
    // date "unbekannt" and the accessory without a date make the two pieces of the undated group.
    QTest::newRow("collection by Kaufjahr")
        << int(TFrmStat::ScopeCollection) << 4 << true
        << QStringList{row("2017|2|241,00 €|199,80 €"), row("2019|5|120,00 €|132,50 €"),
                       row("(ohne Datum)|2|30,00 €|15,00 €"), row("Summe|9|391,00 €|347,30 €")};
}

void TestStatWindow::tableShowsTheNumbers()
{
    QFETCH(int, scope);
    QFETCH(int, grouping);
    QFETCH(bool, onlyInView);
    QFETCH(QStringList, expected);

    Collection collection(ProgramPaths::fromExecutable(QStringLiteral("/nirgends/Velmarotte")));
    fill(collection);
    TFrmStat window(nullptr);
    // Rows 1, 3 and 4 are the rows in view; leaving row 2 out is what gives ChBRowsInView
    // something to change.
    window.setStatisticsData(collection, ListLok, {1, 3, 4});
    // Each change must refresh the table at once, because the model is read right afterwards
    // without waiting.
    window.CmbScope->setCurrentIndex(scope);
    window.CmbGrouping->setCurrentIndex(grouping);
    window.ChBRowsInView->setChecked(onlyInView);

    // The checkbox is offered only for the shown-list scope; in the collection scope the rows in
    // view of one list have no meaning.
    QCOMPARE(window.ChBRowsInView->isEnabled(), scope == TFrmStat::ScopeShownList);
    QCOMPARE(tableRows(window.GridStat->model()), expected);
    // The first column's header follows the grouping chosen.
    QCOMPARE(window.GridStat->model()->headerData(0, Qt::Horizontal).toString(),
             window.CmbGrouping->currentText());
}

// Builds the rows in view as an Art filter hiding the E-Lok would, then checks for every grouping
// that the Summe row matches computeTotals over the same hidden rows.
void TestStatWindow::sumAgreesWithTheStatusBar()
{
    Collection collection(ProgramPaths::fromExecutable(QStringLiteral("/nirgends/Velmarotte")));
    fill(collection);
    const ItemList& lok = collection.list(ListLok);
    const QList<bool> hidden = rowsHiddenByArtFilter(lok, {QStringLiteral("E-Lok")});
    QList<int> inView;
    // Rows are counted from 1 here, as in the row numbers the other tests pass.
    for (int row = 1; row < lok.rowCount(); ++row) {
        if (!hidden.at(row)) {
            inView.append(row);
        }
    }

    TFrmStat window(nullptr);
    window.setStatisticsData(collection, ListLok, inView);
    for (int grouping = 0; grouping < window.CmbGrouping->count(); ++grouping) {
        window.CmbGrouping->setCurrentIndex(grouping);
        // computeTotals keeps catalogue and price in hundredths, hence the division by 100 before
        // formatting them as currency.
        const ListTotals totals = computeTotals(lok, hidden);
        const QAbstractItemModel* model = window.GridStat->model();
        // The sum is the last row whatever the number of groups.
        const int sum = model->rowCount() - 1;
        QCOMPARE(model->index(sum, 1).data().toString(), QString::number(totals.count));
        QCOMPARE(model->index(sum, 2).data().toString(),
                 currencyText(totals.catalogue / 100.0, QLocale()));
        QCOMPARE(model->index(sum, 3).data().toString(),
                 currencyText(totals.price / 100.0, QLocale()));
    }

    // Nothing filtered: the choice makes no difference and is not offered.
    QList<int> all;
    for (int row = 1; row < lok.rowCount(); ++row) {
        all.append(row);
    }
    window.setStatisticsData(collection, ListLok, all);
    QVERIFY(!window.ChBRowsInView->isEnabled());
    // With every row in view, the checkbox is disabled and the total count equals the totals with
    // nothing hidden.
    QCOMPARE(window.statistics().total.count, computeTotals(lok, {}).count);
    // The shown-list scope entry names the list it refers to.
    QCOMPARE(window.CmbScope->itemText(TFrmStat::ScopeShownList),
             QStringLiteral("angezeigte Liste (Lokomotiven)"));
}

// The chart type follows the grouping: horizontal bars with a catalogue set and a price set for
// named groups, and line series over consecutive years for Kaufjahr.
void TestStatWindow::chartsFollowTheGrouping()
{
    Collection collection(ProgramPaths::fromExecutable(QStringLiteral("/nirgends/Velmarotte")));
    fill(collection);
    TFrmStat window(nullptr);
    window.setStatisticsData(collection, ListLok, {1, 2, 3, 4});

    // Groups as bars, the unspecified group included; the first group at the
    // top, which is the last category as bars are drawn from the bottom up.
    window.CmbGrouping->setCurrentIndex(1);
    // Grouping 1 is Epoche over all four locomotives. III holds rows 1 and 3 (251,00 and 199,80),
    // IV holds row 2, and row 4, with no epoch, forms the unspecified group.
    QCOMPARE(window.chart()->series().size(), 1);
    auto* bars = qobject_cast<QHorizontalBarSeries*>(window.chart()->series().first());
    QVERIFY(bars);
    QCOMPARE(bars->barSets().size(), 2);
    QCOMPARE(bars->barSets().at(0)->label(), QStringLiteral("Katalogwert"));
    // Set 1 is the price set, and index 2 is its last category, III, so 199,80.
    QCOMPARE(bars->barSets().at(1)->at(2), 199.8);
    auto* groups = qobject_cast<QBarCategoryAxis*>(bars->attachedAxes().value(0));
    QVERIFY(groups);
    QCOMPARE(groups->categories(), (QStringList{"(ohne Angabe)", "IV", "III"}));

    // Years as lines; a year without purchases is on the line with nothing.
    window.CmbGrouping->setCurrentIndex(4);
    // Kaufjahr over the locomotives alone gives 2017 with 199,80, no purchase in 2018, and 2019
    // from rows 2 and 4, 65 + 30 = 95. The undated row 3 gets no point.
    QCOMPARE(window.chart()->series().size(), 2);
    auto* price = qobject_cast<QLineSeries*>(window.chart()->series().at(1));
    QVERIFY(price);
    QCOMPARE(price->name(), QStringLiteral("Preis"));
    const QList<QPointF> points = price->points();
    // Points sit at category indices 0, 1 and 2, not at the year numbers, and 2018 is filled in
    // with 0 so the years stay consecutive.
    QCOMPARE(points, (QList<QPointF>{{0, 199.8}, {1, 0}, {2, 95}}));
    auto* years = qobject_cast<QBarCategoryAxis*>(price->attachedAxes().value(0));
    QVERIFY(years);
    QCOMPARE(years->categories(), (QStringList{"2017", "2018", "2019"}));
}

// Replaces the save dialog with chooseSaveFile, whose answer the test sets, then checks
// cancelling, the added extension, the overwrite question and a missing folder.
void TestStatWindow::savingWritesAPicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Collection collection(ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte"))));
    fill(collection);
    TFrmStat window(nullptr);
    window.setStatisticsData(collection, ListLok, {1, 2, 3, 4});
    window.show();
    // The chart must be on screen so that grabbing it gives the real picture size.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Collects the messages and questions the window raises while it exists. With no answer
    // queued, the first question below is answered no.
    ScriptedPrompts prompts;
    QString answer;
    QStringList asked;
    window.chooseSaveFile = [&](QWidget*, const QString& title, const QString& suggested,
                                const QString& filter) {
        // Records the dialog's title, suggested file name and filter. An empty answer stands for
        // cancelling.
        asked << title << QFileInfo(suggested).fileName() << filter;
        return answer;
    };

    // Cancelled: nothing written, nothing said.
    QVERIFY(!window.BtnSaveChartClick());
    // The suggested file name is built from the current grouping, here Art.
    QCOMPARE(asked, (QStringList{"Diagramm speichern", "Statistik Art.png", "PNG-Bilder (*.png)"}));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A name without the extension gets it; the file is a picture of the chart.
    answer = dir.filePath(QStringLiteral("Werte"));
    // Clicking the button takes the same path as calling BtnSaveChartClick.
    QTest::mouseClick(window.BtnSaveChart, Qt::LeftButton);
    QImage image(dir.filePath(QStringLiteral("Werte.png")));
    QVERIFY(!image.isNull());
    // The saved picture has the size of the chart view itself.
    QCOMPARE(image.size(), window.ChartStat->grab().size());
    QVERIFY(prompts.asked().isEmpty());

    // That name again: the replacement the dialog never asked about is asked
    // here, and "Nein" keeps the file.
    QFile::resize(dir.filePath(QStringLiteral("Werte.png")), 10);
    QVERIFY(!window.BtnSaveChartClick());
    QCOMPARE(prompts.texts(PromptKind::Question).size(), 1);
    QVERIFY(prompts.texts(PromptKind::Question).first().contains(u"Werte.png"));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("Werte.png"))).size(), 10);
    prompts.answerNext(true);
    // With yes queued, the file is written again and is a readable picture.
    QVERIFY(window.BtnSaveChartClick());
    QVERIFY(!QImage(dir.filePath(QStringLiteral("Werte.png"))).isNull());

    // A folder that does not exist: a German message, no file.
    prompts.clear();
    // The subfolder "fehlt" is never created, so writing into it fails.
    answer = dir.filePath(QStringLiteral("fehlt/Werte.png"));
    QVERIFY(!window.BtnSaveChartClick());
    QCOMPARE(prompts.texts(PromptKind::Error).size(), 1);
    QVERIFY(prompts.texts(PromptKind::Error).first().contains(u"Werte.png"));
    QVERIFY(!QFile::exists(answer));
}

// Checks the fixed German captions, the grouping choices in their order, and that each label has a
// buddy.
void TestStatWindow::captions()
{
    TFrmStat window(nullptr);
    QCOMPARE(window.objectName(), QStringLiteral("FrmStat"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Velmarotte Statistik"));
    QCOMPARE(window.BtnSaveChart->text().remove(u'&'), QStringLiteral("Diagramm speichern ..."));
    QStringList choices;
    for (int i = 0; i < window.CmbGrouping->count(); ++i) {
        choices.append(window.CmbGrouping->itemText(i));
    }
    QCOMPARE(choices, (QStringList{"Art", "Epoche", "Hersteller", "Bahnverwaltung", "Kaufjahr"}));
    QList<QWidget*> buddies;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        QVERIFY2(label->buddy(), qPrintable(label->text()));
        buddies.append(label->buddy());
    }
    // There are exactly two labels, one for each combo box.
    QCOMPARE(buddies.size(), 2);
    QVERIFY(buddies.contains(window.CmbScope) && buddies.contains(window.CmbGrouping));
}

QTEST_MAIN(TestStatWindow)
#include "tst_statwindow.moc"
