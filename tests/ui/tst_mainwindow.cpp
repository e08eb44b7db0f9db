/*
 * Qt Test suite that builds the whole window set with createAppWindows inside a fresh temporary
 * folder per test and checks the main window from outside: first start, window ownership, loading
 * and reporting of list files, German Qt texts, shortcuts, the save question on closing, dialog
 * modality, first window size and the damaged settings file. ScriptedPrompts records every
 * question and error shown and hands out the answers a test scripts in advance. Tests that must
 * prove nothing was written take a snapshot of the data folder before start and compare it after
 * close. Main-window state is read only after startAndWait, which spins the event loop until
 * startupDone reports true.
 */
#include "collection/listfile.h"
#include "platform/prompts.h"
#include "reference/formstore.h"
#include "reference/referencetables.h"
#include "reference/vocabularies.h"
#include "ui/backup/backupwindow.h"
#include "ui/collection/itemgrid.h"
#include "ui/collection/recordeditor.h"
#include "ui/main/appwindows.h"
#include "ui/main/mainwindow.h"
#include "ui/main/secondarywindows.h"
#include "ui/reference/settingswindow.h"
#include "ui/search/searchwindow.h"
#include "ui/update/aboutbox.h"
#include "ui/statistics/statwindow.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vm;

namespace {

// Name and bytes of every file below folder.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keys are full paths; files are listed recursively, hidden ones included, directories not, so
    // two snapshots differ when any file appears, vanishes or changes bytes.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened is recorded with the bytes "?" so its presence still takes
        // part in the comparison.
        files.insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return files;
}

ProgramPaths pathsIn(const QTemporaryDir& dir)
{
    return ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")));
}

// A data folder as an earlier run leaves it: the producer table exists.
void prepareDataFolder(const ProgramPaths& paths)
{
    // A failing QVERIFY here returns from this helper only, but the test is still marked as
    // failed.
    QVERIFY(QDir().mkpath(paths.dataFolder()));
    QVERIFY(writeReferenceFile(paths.dataFile(QStringLiteral("PRODUCER.CSV")), builtInProducers())
                .ok());
}

void startAndWait(TFrmMain& main)
{
    main.show();
    // QTRY_VERIFY keeps processing events and re-checking until the condition holds or its timeout
    // ends.
    QTRY_VERIFY(main.startupDone());
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartInEmptyFolder();
    void windowsAreCreatedOnceAndHideOnClose();
    void listsAreReadFromTheirFiles();
    void unreadableListIsReportedAndNeverWritten();
    void qtTextsAreGerman();
    void menuEntriesShowTheirShortcuts_data();
    void menuEntriesShowTheirShortcuts();
    void closingCanBeCalledOff_data();
    void closingCanBeCalledOff();
    void dialogsBlockOnlyTheMainWindow();
    void firstStartFitsTheScreen();
    void damagedSettingsFileAsks_data();
    void damagedSettingsFileAsks();
};

void TestMainWindow::firstStartInEmptyFolder()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    AppWindows windows = createAppWindows(pathsIn(dir));
    TFrmMain& main = *windows.main;
    // suppressShow is set from creation until startup has run, and cleared afterwards.
    QVERIFY(main.suppressShow());
    startAndWait(main);
    QVERIFY(!main.suppressShow());

    QCOMPARE(main.windowTitle(), QStringLiteral("Velmarotte Version 3.1   Modellbahn-Verwaltung"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("DATA"))).isDir());
    // Starting in an empty folder shows neither a question nor an error.
    QVERIFY(prompts.asked().isEmpty());

    auto* tabs = main.findChild<QTabWidget*>(QStringLiteral("PgCtrlITEMS"));
    QVERIFY(tabs);
    const QStringList captions = {"Lokomotiven", "Waggons", QStringLiteral("Zubehör"),
                                  "Wunschliste", QStringLiteral("Verkäufe")};
    const QStringList grids = {"GridLOK", "GridWAG", "GridSUPPLIES", "GridWANTED", "GridSALES"};
    QCOMPARE(tabs->count(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(tabs->tabText(i), captions[i]);
        auto* grid = main.findChild<ItemGrid*>(grids[i]);
        QVERIFY(grid);
        const ItemList& list = main.collection().list(i);
        // Each list has a header row plus one empty record row; accessories (index 2) have 17
        // columns, the others 25.
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.columnCount(), i == 2 ? 17 : 25);
        // The grid: one empty record row, the header row, hidden columns at width 0.
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->columnCount(), list.columnCount() - 1);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Art"));
        // listColumnWidth takes a list column index, which is why ColumnByHeader looks it up in
        // the list rather than in the grid model.
        QCOMPARE(grid->listColumnWidth(ColumnByHeader(list, QStringLiteral("Attach"))), 0);
        QVERIFY(grid->listColumnWidth(ColumnByHeader(list, QStringLiteral("Art"))) > 0);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    }
    auto* supplies = main.findChild<ItemGrid*>(QStringLiteral("GridSUPPLIES"));
    // List column 3 is hidden only in the accessories layout.
    QCOMPARE(supplies->listColumnWidth(3), 0); // "Bahnver." of accessories

    main.close();
    // The producer table is the only file the first start writes.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("DATA"))).entryList(QDir::Files),
             QStringList{QStringLiteral("PRODUCER.CSV")});
    // After close the built-in producer table holds 36 entries.
    QCOMPARE(main.referenceTables().producers.size(), 36);
}

void TestMainWindow::windowsAreCreatedOnceAndHideOnClose()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    AppWindows windows = createAppWindows(pathsIn(dir));
    const QList<QPair<QWidget*, QString>> expected = {
        {windows.aboutBox, "Informationen"},     {windows.searchCsv, "Produkt suchen"},
        {windows.settings, "Einstellungen"},     {windows.collection, "Zugzusammenstellung"},
        {windows.filter, "Art filtern"},         {windows.stat, "Velmarotte Statistik"},
        {windows.webBrowser, "Anzeige"},         {windows.backup, "Datensicherung"},
        {windows.zugz, "Zugzusammenstellungen"},
    };
    // Created in this order, after the main window, which owns them.
    const QList<QDialog*> children =
        windows.main->findChildren<QDialog*>(Qt::FindDirectChildrenOnly);
    // Direct children come back in insertion order, so this also checks the order of creation and
    // that no extra dialog is parented to the main window.
    QCOMPARE(children.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(children[i], expected[i].first);
        QCOMPARE(expected[i].first->windowTitle(), expected[i].second);
        QVERIFY(!expected[i].first->isVisible());
    }
    QCOMPARE(windows.searchCsv->objectName(), QStringLiteral("FrmSearchCSV"));

    startAndWait(*windows.main);
    windows.webBrowser->show();
    QVERIFY(windows.webBrowser->isVisible());
    // QPointer turns null if the widget is deleted, which is what lets the check below tell hiding
    // apart from destroying.
    QPointer<QWidget> display = windows.webBrowser;
    windows.main->close();
    QVERIFY(display); // hidden, not destroyed
    QVERIFY(!display->isVisible());
}

void TestMainWindow::listsAreReadFromTheirFiles()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    const ProgramPaths paths = pathsIn(dir);
    prepareDataFolder(paths);
    ItemList wagons = ItemList::empty(Layout::Vehicle);
    // Three records in rows 1 to 3, each priced "10,5" with a German decimal comma, so the price
    // total is 3 × 10,5 = 31,5.
    for (int r = 1; r <= 3; ++r) {
        wagons.setCell(r, 0, FormatRecordNumber(r));
        wagons.setCell(r, 18, QStringLiteral("10,5")); // Preis
        wagons.setCell(r, 2, QStringLiteral("Güterwagen %1").arg(r));
    }
    QVERIFY(SaveListFile(wagons, paths.dataFile(QStringLiteral("WAGGONS.CSV"))).ok());
    const auto before = snapshot(dir.filePath(QStringLiteral("DATA")));

    AppWindows windows = createAppWindows(paths);
    startAndWait(*windows.main);
    TFrmMain& main = *windows.main;
    // Four rows: the header row plus the three records.
    QCOMPARE(main.collection().list(ListWag).rowCount(), 4);
    ItemGrid* grid = main.grid(ListWag);
    QCOMPARE(grid->model()->rowCount(), 3);
    // Model row 2, column 1 maps to list row 3, column 2, the name of the third wagon.
    QCOMPARE(grid->model()->data(grid->model()->index(2, 1)).toString(),
             QStringLiteral("Güterwagen 3"));
    QCOMPARE(grid->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("0001"));

    // The totals line follows the active list, which at start holds no records.
    QVERIFY(main.totalsLine().startsWith(QStringLiteral(" Anzahl Artikel: 0   ")));
    main.setActiveList(ListWag);
    // Switching lists selects the first record row.
    QCOMPARE(grid->currentListRow(), 1);
    QVERIFY2(main.totalsLine().startsWith(QStringLiteral(" Anzahl Artikel: 3   ")),
             qPrintable(main.totalsLine()));
    // Only the prefix "Preis: 31" is matched, so the check holds for 31,5 whatever the decimal
    // formatting.
    QVERIFY2(main.totalsLine().contains(QStringLiteral("Preis: 31")),
             qPrintable(main.totalsLine()));
    main.close();
    // Loading, showing and closing without edits leaves every data file byte-identical.
    QCOMPARE(snapshot(dir.filePath(QStringLiteral("DATA"))), before);
}

void TestMainWindow::unreadableListIsReportedAndNeverWritten()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    const ProgramPaths paths = pathsIn(dir);
    prepareDataFolder(paths);
    // A directory under the list's file name makes that file impossible to read as a file.
    QVERIFY(QDir().mkpath(paths.dataFile(QStringLiteral("SUPPLIES.CSV"))));
    ItemList sales = ItemList::empty(Layout::Vehicle);
    sales.setCell(1, 2, QStringLiteral("verkauft"));
    QVERIFY(SaveListFile(sales, paths.dataFile(QStringLiteral("SALES.CSV"))).ok());
    const auto before = snapshot(dir.filePath(QStringLiteral("DATA")));

    AppWindows windows = createAppWindows(paths);
    startAndWait(*windows.main);
    const QStringList errors = prompts.texts(PromptKind::Error);
    // Exactly one error is shown, and it names the unreadable file.
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains(QStringLiteral("SUPPLIES.CSV")));
    // The lists after the unreadable one are still read.
    QCOMPARE(windows.main->collection().list(ListSales).cell(1, 2), QStringLiteral("verkauft"));
    // Saving a list that failed to load is refused, so the directory standing in its place is
    // never overwritten.
    QVERIFY(!windows.main->collection().save(ListSupplies).ok());
    windows.main->close();
    QCOMPARE(snapshot(dir.filePath(QStringLiteral("DATA"))), before);
}

void TestMainWindow::qtTextsAreGerman()
{
    QVERIFY(installGermanTranslations());
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions()) {
        // The mnemonic marker '&' and any shortcut text after a tab are removed, leaving just the
        // entry caption.
        texts << action->text().remove(u'&').section(u'\t', 0, 0);
    }
    QVERIFY2(texts.contains(QStringLiteral("Ausschneiden")), qPrintable(texts.join(u',')));
    QVERIFY2(texts.contains(QStringLiteral("Alles auswählen")), qPrintable(texts.join(u',')));
}

void TestMainWindow::menuEntriesShowTheirShortcuts_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shortcut");
    // Menu actions are found by object name; QKeySequence::toString gives the portable form such
    // as "Ctrl+S".
    QTest::newRow("Speichern") << "Speichern1"
                               << "Ctrl+S";
    QTest::newRow("Drucken") << "Drucken1"
                             << "Ctrl+P";
    QTest::newRow("Neu") << "Neu1"
                         << "Ctrl+N";
    QTest::newRow("Beenden") << "Beenden1"
                             << "Ctrl+Q";
    QTest::newRow("Hilfe") << "Hilfe2"
                           << "F1";
}

void TestMainWindow::menuEntriesShowTheirShortcuts()
{
    QFETCH(QString, entry);
    QFETCH(QString, shortcut);
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    AppWindows windows = createAppWindows(pathsIn(dir));
    auto* action = windows.main->findChild<QAction*>(entry);
    QVERIFY(action);
    QCOMPARE(action->shortcut().toString(), shortcut);
}

void TestMainWindow::closingCanBeCalledOff_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Ja stores and closes") << int(Prompts::Answer::Yes) << true << "BR 01.10";
    QTest::newRow("Nein closes") << int(Prompts::Answer::No) << true << "BR 01";
    QTest::newRow("Abbrechen stays open") << int(Prompts::Answer::Cancel) << false << "BR 01";
}

void TestMainWindow::closingCanBeCalledOff()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    const ProgramPaths paths = pathsIn(dir);
    prepareDataFolder(paths);
    ItemList list = ItemList::empty(Layout::Vehicle);
    list.setCell(1, 0, QStringLiteral("0001"));
    list.setCell(1, 1, QStringLiteral("Dampf"));
    list.setCell(1, 2, QStringLiteral("BR 01"));
    list.setCell(1, 7, QStringLiteral("100"));
    QVERIFY(SaveListFile(list, QDir(paths.dataFolder()).filePath("LOCOMOTIVES.CSV")).ok());
    ScriptedPrompts prompts;
    AppWindows windows = createAppWindows(paths);
    startAndWait(*windows.main);
    // Editing the BR field of the loaded record leaves an unsaved change, which makes Beenden ask
    // the save question.
    windows.main->editor()->EdtBR->setText(QStringLiteral("BR 01.10"));
    prompts.answerNextWith(Prompts::Answer(answer));
    windows.main->findChild<QAction*>(QStringLiteral("Beenden1"))->trigger();
    QCOMPARE(prompts.texts(PromptKind::Question).value(0),
             QStringLiteral("Änderungen nicht gespeichert! Speichern?"));
    // A window that really closed is no longer visible.
    QCOMPARE(windows.main->isVisible(), !closed);
    ItemList reread(Layout::Vehicle);
    QVERIFY(LoadListFile(reread, QDir(paths.dataFolder()).filePath("LOCOMOTIVES.CSV")).ok());
    QCOMPARE(reread.cell(1, 2), stored);
}

void TestMainWindow::dialogsBlockOnlyTheMainWindow()
{
    // A dialog run from the main window is modal for it alone, so the help
    // window (which belongs to no window) stays usable beside it.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    AppWindows windows = createAppWindows(pathsIn(dir));
    const Qt::WindowModality before = windows.filter->windowModality();
    Qt::WindowModality during = Qt::NonModal;
    // The zero timer fires inside the event loop that exec starts, so it reads the modality while
    // the dialog runs and then ends it with reject.
    QTimer::singleShot(0, windows.filter, [&] {
        during = windows.filter->windowModality();
        windows.filter->reject();
    });
    windows.filter->exec();
    // During exec the dialog is window-modal, and afterwards its earlier modality is restored.
    QCOMPARE(during, Qt::WindowModal);
    QCOMPARE(windows.filter->windowModality(), before);
}

void TestMainWindow::firstStartFitsTheScreen()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    prepareDataFolder(pathsIn(dir));
    AppWindows windows = createAppWindows(pathsIn(dir));
    startAndWait(*windows.main);
    const QRect available = windows.main->screen()->availableGeometry();
    // The first size is derived from the preferred 1280x800 and the screen's available area, and
    // the whole frame must fit inside that area.
    QCOMPARE(windows.main->size(), defaultWindowSize(QSize(1280, 800), available));
    QVERIFY(available.contains(windows.main->frameGeometry()));
}

void TestMainWindow::damagedSettingsFileAsks_data()
{
    QTest::addColumn<bool>("keepCopy");
    QTest::newRow("keep a copy and write it again") << true;
    QTest::newRow("leave it") << false;
}

void TestMainWindow::damagedSettingsFileAsks()
{
    QFETCH(bool, keepCopy);
    QTemporaryDir dir;
    const ProgramPaths paths = pathsIn(dir);
    prepareDataFolder(paths);
    // The explicit length keeps the embedded NUL, which the const char* constructor alone would
    // stop at: 10 + 15 bytes of lines, 1 NUL and 4 of "Rest" give 30, so the trailing CRLF is left
    // out.
    const QByteArray damaged("[SYSTEM]\r\nFormVersion=1\r\n\0Rest\r\n", 30);
    {
        // The file lives in its own block so it is flushed and closed before the program reads it.
        QFile file(paths.settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    ScriptedPrompts prompts;
    // The scripted answer goes to the question about the damaged settings file.
    prompts.answerNext(keepCopy);
    {
        // The windows are destroyed at the end of this block, so everything written while closing
        // is on disk before the files are checked.
        AppWindows windows = createAppWindows(paths);
        startAndWait(*windows.main);
        QVERIFY(
            prompts.texts(PromptKind::Question).value(0).contains(QStringLiteral("beschädigt")));
        windows.main->close();
    }
    const QStringList copies =
        QDir(dir.path()).entryList({QStringLiteral("Velmarotte_beschädigt_*.INI")});
    QFile file(paths.settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray now = file.readAll();
    if (keepCopy) {
        QCOMPARE(copies.size(), 1);
        QFile copy(QDir(dir.path()).filePath(copies.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), damaged);
        // The rewritten settings file no longer contains the NUL but still has the FormVersion
        // key.
        QVERIFY(!now.contains('\0'));
        QVERIFY(now.contains("FormVersion"));
    } else {
        QCOMPARE(copies.size(), 0);
        // Declining leaves the damaged file exactly as it was.
        QCOMPARE(now, damaged);
    }
}

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
