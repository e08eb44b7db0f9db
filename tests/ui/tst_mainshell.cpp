#include "collection/listfile.h"
#include "common/inifile.h"
#include "platform/prompts.h"
#include "reference/referencetables.h"
#include "reference/windowstores.h"
#include "support/testfiles.h"
#include "ui/appwindows.h"
#include "ui/helprouter.h"
#include "ui/itemgrid.h"
#include "ui/mainwindow.h"
#include "ui/recordeditor.h"
#include "ui/secondarywindows.h"
#include "ui/settingswindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vm;

namespace {

QStringList rowOf(Layout layout, const QMap<QString, QString>& cells)
{
    QStringList row;
    for (const QString& header : layoutHeaders(layout)) {
        row.append(cells.value(header.trimmed()));
    }
    return row;
}

void writeList(const QString& path, Layout layout, const QList<QStringList>& rows)
{
    ItemList list = ItemList::empty(layout);
    list.setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        list.setRow(r + 1, rows[r]);
    }
    QVERIFY(SaveListFile(list, path).ok());
}

ItemList readList(const QString& path, Layout layout)
{
    ItemList list(layout);
    LoadListFile(list, path);
    return list;
}

QString cellOf(const ItemList& list, int row, const QString& header)
{
    return list.cell(row, ColumnByHeader(list, header));
}

// A program folder that lives across several starts of the program.
struct Folder {
    QTemporaryDir dir;
    ProgramPaths paths() const
    {
        return ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")));
    }
    QString data(const QString& file) const { return paths().dataFile(file); }
    void prepare() const
    {
        QVERIFY(QDir().mkpath(paths().dataFolder()));
        QVERIFY(writeReferenceFile(data(QStringLiteral("PRODUCER.CSV")),
                                   {QStringLiteral("Roco"), QStringLiteral("Trix")})
                    .ok());
    }
};

struct Run {
    ScriptedPrompts prompts;
    AppWindows windows;
    TFrmMain* main;

    explicit Run(const Folder& folder)
        : windows(createAppWindows(folder.paths()))
        , main(windows.main.get())
    {
        main->show();
        QVERIFY(QTest::qWaitFor([this] { return main->startupDone(); }));
    }
};

} // namespace

class TestMainShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void menusAndButtonsPointToTheActions();
    void restartComesBackWithTabCompactViewAndWidths();
    void otherPixelDensityKeepsThePosition();
    void editedLanguageFileRenamesTheFileMenu();
    void settingsDialogClosedByItsCloseBoxWritesPrintColumns();
    void tableEditorButtonsAndSpareLinks();
    void f1AsksForTheWindowsTopic();
    void sellingTheOnlyLocomotive();
    void boughtRecordBegunWithNew();
    void moveCommandsFollowTheTab();
};

void TestMainShell::menusAndButtonsPointToTheActions()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    QStringList menus;
    for (QAction* action : run.main->menuBar()->actions()) {
        menus.append(action->text());
    }
    QCOMPARE(menus,
             QStringList({"&Datei", "Daten&satz", "&Bild", "&Ansicht", "E&xtras", "&Hilfe"}));
    const QList<std::pair<const char*, const char*>> entries = {
        {"Speichern1", "ActSaveDataSet"}, {"Lschen1", "ActDelItem"},
        {"Verkaufen1", "ActSellItem"},    {"SortierenachNummer1", "ActSortNum"},
        {"DelImages", "ActDelImage"},     {"Listeausblenden", "ActShowHideItemList"}};
    for (const auto& [entryName, actionName] : entries) {
        auto* entry = run.main->findChild<QAction*>(QString::fromLatin1(entryName));
        auto* action = run.main->findChild<QAction*>(QString::fromLatin1(actionName));
        QVERIFY2(entry && action, entryName);
        QCOMPARE(entry->isEnabled(), action->isEnabled());
        QCOMPARE(entry->toolTip(), action->toolTip());
    }
    QCOMPARE(run.main->ActSaveDataSet->toolTip(),
             QStringLiteral("Datensätze speichern\n(Art und Artikel-Nr müssen angegeben werden!)"));
    for (const char* button :
         {"BtnNew", "BtnCopyRow", "BtnDelRow", "SISortNum", "BtnNewNum", "SpeedItem1", "BtnPrint",
          "BtnNew2", "BtnSearchCSV", "BtnSave", "SIPrevDataSet", "SINextDataSet",
          "SIShowHideItemList", "BtnLoadImage", "BtnFindImage", "BtnDelImage", "SpeedItem2"}) {
        QVERIFY2(run.main->findChild<QWidget*>(QString::fromLatin1(button)), button);
    }
}

void TestMainShell::restartComesBackWithTabCompactViewAndWidths()
{
    Folder folder;
    folder.prepare();
    int normalWidth = 0;
    int artWidth = 0;
    {
        Run run(folder);
        run.main->setActiveList(ListWag);
        artWidth = run.main->grid(ListWag)->columnWidth(0) + 37;
        run.main->grid(ListWag)->setColumnWidth(0, artWidth);
        normalWidth = run.main->width();
        run.main->ActShowHideItemList->trigger();
        QVERIFY(run.main->isCompactView());
        QVERIFY(run.main->width() < normalWidth);
        run.main->close();
    }
    IniFile ini(folder.paths().settingsFile());
    QVERIFY(ini.load().ok());
    QCOMPARE(ini.value(kSystemSection, kActiveListPageKey), QStringLiteral("SheetWAGON"));
    QVERIFY(ini.contains(kSettingsSection, QStringLiteral("FormVersion")));

    Run run(folder);
    QCOMPARE(run.main->activeList(), int(ListWag));
    QVERIFY(run.main->isCompactView());
    QVERIFY(run.main->findChild<QComboBox*>(QStringLiteral("CBShortSel"))->isVisibleTo(run.main));
    QVERIFY(run.main->findChild<QAction*>(QStringLiteral("Listeausblenden"))->isChecked());
    QCOMPARE(run.main->grid(ListWag)->columnWidth(0), artWidth);

    // Showing the list again gives the window its width back.
    run.main->ActShowHideItemList->trigger();
    QVERIFY(!run.main->isCompactView());
    QVERIFY(!run.main->findChild<QAction*>(QStringLiteral("Listeausblenden"))->isChecked());
    QVERIFY(qAbs(run.main->width() - normalWidth) <= 2);
}

void TestMainShell::otherPixelDensityKeepsThePosition()
{
    Folder folder;
    folder.prepare();
    IniFile ini(folder.paths().settingsFile());
    ini.setValue(kSystemSection, QStringLiteral("FormVersion"), QStringLiteral("0"));
    ini.setValue(kSystemSection, QStringLiteral("PixelsPerInch"), QStringLiteral("1"));
    ini.setValue(kSystemSection, QStringLiteral("NormPos"), QStringLiteral("5,6,905,706"));
    ini.setValue(kSystemSection, kActiveListPageKey, QStringLiteral("SheetSALES"));
    QVERIFY(ini.save().ok());

    Run run(folder);
    QCOMPARE(run.main->activeList(), int(ListSales));
    QVERIFY(run.main->width() != 900);
}

void TestMainShell::editedLanguageFileRenamesTheFileMenu()
{
    Folder folder;
    folder.prepare();
    {
        Run run(folder);
        run.main->close();
    }
    IniFile language(folder.paths().languageFile());
    QVERIFY(language.load().ok());
    QCOMPARE(language.value(kLanguageSection, kFileMenuCaptionKey), QStringLiteral("&Datei"));
    language.setValue(kLanguageSection, kFileMenuCaptionKey, QStringLiteral("&File"));
    QVERIFY(language.save().ok());

    Run run(folder);
    QCOMPARE(run.main->menuBar()->actions().first()->text(), QStringLiteral("&File"));
}

void TestMainShell::settingsDialogClosedByItsCloseBoxWritesPrintColumns()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    TFrmSettings* settings = run.windows.settings;
    const QString printFile = folder.data(QStringLiteral("PRINTERSETTINGS.CSV"));
    QVERIFY(!QFile::exists(printFile));
    QTimer::singleShot(0, settings, [settings] {
        settings->CheckLBPrint->item(1)->setCheckState(Qt::Unchecked);
        settings->ChBNoSpareList->setChecked(true);
        settings->close();
    });
    run.main->ActSettings->trigger();
    QVERIFY(test::readBytes(printFile).startsWith("1,0,1,"));
    // The dialog's first showing wrote the missing tables.
    QVERIFY(QFile::exists(folder.data(QStringLiteral("RAILCO.CSV"))));
    auto* pages = run.main->findChild<QTabWidget*>(QStringLiteral("PgCtrlModel"));
    QVERIFY(!pages->isTabVisible(2));
    IniFile ini(folder.paths().settingsFile());
    QVERIFY(ini.load().ok());
    QCOMPARE(ini.value(kSettingsSection, kNoSpareListKey), QStringLiteral("True"));
}

void TestMainShell::tableEditorButtonsAndSpareLinks()
{
    Folder folder;
    folder.prepare();
    IniFile ini(folder.paths().settingsFile());
    ini.setValue(kSpareLinksSection, QStringLiteral("Roco"), QStringLiteral("https://t.example/*"));
    QVERIFY(ini.save().ok());

    Run run(folder);
    TFrmSettings* s = run.windows.settings;
    s->LoadTable();
    QCOMPARE(s->tableValues(), QStringList({"Roco", "Trix"}));
    s->LBTableValues->setCurrentRow(0);
    s->LBTableValuesClick();
    QCOMPARE(s->EdtSpareSearch->text(), QStringLiteral("https://t.example/*"));
    s->EdtValue->setText(QStringLiteral("Roco"));
    QVERIFY(!s->BtnNewValue->isEnabled());
    QVERIFY(!s->BtnChangeValue->isEnabled());
    QVERIFY(s->BtnDelValue->isEnabled());
    s->EdtValue->setText(QStringLiteral("ROCO"));
    QVERIFY(s->BtnNewValue->isEnabled());
    QVERIFY(s->BtnChangeValue->isEnabled());
    QVERIFY(!s->BtnDelValue->isEnabled());

    run.prompts.answerNext(true);
    s->BtnChangeValue->click();
    QCOMPARE(run.prompts.asked().last().text,
             QStringLiteral("Eintrag \"Roco\" ändern ? (\"ROCO\")"));
    QVERIFY(ini.load().ok());
    QVERIFY(!ini.keys(kSpareLinksSection).contains(QStringLiteral("Roco")));
    QCOMPARE(ini.value(kSpareLinksSection, QStringLiteral("ROCO")),
             QStringLiteral("https://t.example/*"));
    QStringList producers;
    QVERIFY(readReferenceFile(folder.data(QStringLiteral("PRODUCER.CSV")), producers).ok());
    QCOMPARE(producers, QStringList({"ROCO", "Trix"}));

    // Another table has no links.
    s->RGDB->button(1)->click();
    QVERIFY(!s->EdtSpareSearch->isEnabled());
}

void TestMainShell::f1AsksForTheWindowsTopic()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    HelpRouter* help = run.windows.help;
    QList<int> topics;
    help->open = [&topics](int topic) {
        topics.append(topic);
    };
    const auto pressF1In = [](QDialog* window) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::keyClick(window, Qt::Key_F1);
        window->hide();
    };
    pressF1In(reinterpret_cast<QDialog*>(run.windows.backup));
    pressF1In(run.windows.settings);
    QCOMPARE(topics, QList<int>({21, 17}));
}

void TestMainShell::sellingTheOnlyLocomotive()
{
    Folder folder;
    folder.prepare();
    writeList(folder.data(QStringLiteral("LOCOMOTIVES.CSV")), Layout::Vehicle,
              {rowOf(Layout::Vehicle, {{"#", "0012"},
                                       {"Art", "Dampf"},
                                       {"Artikel-Nr.", "100"},
                                       {"Datum", "01.02.2019"},
                                       {"Attach", "DESC-1.txt,"}})});
    writeList(folder.data(QStringLiteral("SALES.CSV")), Layout::Vehicle,
              {rowOf(Layout::Vehicle, {{"#", "0003"}, {"Art", "Diesel"}})});
    test::writeBytes(folder.data(QStringLiteral("DESC-1.txt")), "Beschreibung");
    Run run(folder);
    QVERIFY(run.main->ActSellItem->isEnabled());
    run.prompts.answerNext(true);
    run.main->ActSellItem->trigger();
    QCOMPARE(run.prompts.asked().first().text,
             QStringLiteral("Lokomotive Nr.0012 wirklich verkaufen?"));
    QCOMPARE(run.prompts.asked().first().caption, QStringLiteral("Lokomotive verkaufen?"));

    const ItemList locos =
        readList(folder.data(QStringLiteral("LOCOMOTIVES.CSV")), Layout::Vehicle);
    QCOMPARE(locos.rowCount(), 2);
    QCOMPARE(locos.cell(1, 0), QString());
    const ItemList sales = readList(folder.data(QStringLiteral("SALES.CSV")), Layout::Vehicle);
    QCOMPARE(sales.rowCount(), 3);
    QCOMPARE(sales.cell(2, 0), QStringLiteral("0004"));
    QCOMPARE(cellOf(sales, 2, QStringLiteral("Datum")), QStringLiteral("01.02.2019"));
    QVERIFY(cellOf(sales, 2, QStringLiteral("Attach")).startsWith(QStringLiteral("DESC-1.txt")));
    QVERIFY(QFile::exists(folder.data(QStringLiteral("DESC-1.txt"))));
    QCOMPARE(run.main->recordNumber(), QString());
    QCOMPARE(run.main->activeList(), int(ListLok));
}

void TestMainShell::boughtRecordBegunWithNew()
{
    Folder folder;
    folder.prepare();
    writeList(folder.data(QStringLiteral("WANTED.CSV")), Layout::Vehicle,
              {rowOf(Layout::Vehicle, {{"#", "0001"}, {"Art", "Personen"}})});
    Run run(folder);
    run.main->setActiveList(ListWanted);
    QVERIFY(run.main->ActBoughtItem->isEnabled());
    run.main->ActNewDataSet->trigger();
    RecordEditor* e = run.main->editor();
    e->CBArt->setCurrentIndex(e->CBArt->findText(QStringLiteral("Güter")));
    e->EdtBestNr->setText(QStringLiteral("5"));
    run.prompts.answerNext(true);
    run.main->ActBoughtItem->trigger();
    QCOMPARE(run.prompts.asked().last().caption, QStringLiteral("Waggon"));

    const ItemList wagons = readList(folder.data(QStringLiteral("WAGGONS.CSV")), Layout::Vehicle);
    QCOMPARE(wagons.cell(1, 0), QStringLiteral("0001"));
    QCOMPARE(cellOf(wagons, 1, QStringLiteral("Art")), QStringLiteral("Güter"));
    QCOMPARE(readList(folder.data(QStringLiteral("WANTED.CSV")), Layout::Vehicle).rowCount(), 2);
    QCOMPARE(run.main->recordNumber(), QStringLiteral("0001"));
    QVERIFY(!run.main->isNewRecord());
}

void TestMainShell::moveCommandsFollowTheTab()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    TFrmMain* m = run.main;
    struct Expect {
        int list;
        bool sell, bought, notSold, search;
    };
    for (const Expect& x : {Expect{ListWanted, false, true, false, true},
                            Expect{ListSales, false, false, true, false},
                            Expect{ListSupplies, true, false, false, false},
                            Expect{ListWag, true, false, false, true}}) {
        m->setActiveList(x.list);
        QCOMPARE(m->ActSellItem->isEnabled(), x.sell);
        QCOMPARE(m->ActBoughtItem->isEnabled(), x.bought);
        QCOMPARE(m->ActNotSaled->isEnabled(), x.notSold);
        QCOMPARE(m->ActSearchCSV->isEnabled(), x.search);
    }
    // The list selector of the compact view switches the tab.
    auto* shortSel = m->findChild<QComboBox*>(QStringLiteral("CBShortSel"));
    shortSel->setCurrentIndex(ListSales);
    Q_EMIT shortSel->activated(ListSales);
    QCOMPARE(m->activeList(), int(ListSales));
    QVERIFY(!m->ActSearchCSV->isEnabled());
}

QTEST_MAIN(TestMainShell)
#include "tst_mainshell.moc"
