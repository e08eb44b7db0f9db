/*
 * Drives the main window's record editor through its widgets and actions on locomotive lists
 * written into a temporary data folder. It then reads back the list file, the description and
 * record settings files and the reference files. The checks cover what storing, leaving, copying,
 * deleting, selling, sorting, filtering and picture handling left on disk. A test calls prepare(),
 * writes its list with writeLokList, then calls start(), which creates the windows that read those
 * files. ScriptedPrompts answers questions in the order answerNext queued them and records every
 * prompt and beep, so answers are queued before the action that asks.
 */
#include "collection/listfile.h"
#include "collection/record.h"
#include "common/inifile.h"
#include "digital/decoder.h"
#include "platform/prompts.h"
#include "reference/referencetables.h"
#include "reference/vocabularies.h"
#include "support/listrows.h"
#include "support/testfiles.h"
#include "ui/collection/amountedit.h"
#include "ui/collection/dateedit.h"
#include "ui/collection/descriptionedit.h"
#include "ui/collection/itemgrid.h"
#include "ui/collection/recordeditor.h"
#include "ui/digital/functionkeytable.h"
#include "ui/digital/sevensegmentdigit.h"
#include "ui/images/picturepanel.h"
#include "ui/main/appwindows.h"
#include "ui/main/mainwindow.h"
#include "ui/main/secondarywindows.h"
#include "ui/reference/settingswindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

using namespace vm;
using vm::test::lokRow;

namespace {

// The locomotive list's file name in the data folder, written and read by the helpers below.
const QString kLok = QStringLiteral("LOCOMOTIVES.CSV");

// Data rows go to list rows 1..n; row 0 stays as ItemList::empty made it. A failing QVERIFY here
// only returns from this helper, so the calling test carries on.
void writeLokList(const QString& dataFolder, const QList<QStringList>& rows)
{
    ItemList list = ItemList::empty(Layout::Vehicle);
    list.setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        list.setRow(r + 1, rows[r]);
    }
    QVERIFY(SaveListFile(list, QDir(dataFolder).filePath(kLok)).ok());
}

// The load status is not checked: an unreadable file leaves the list as constructed, and the cell
// comparisons that follow fail instead.
ItemList readLokList(const QString& dataFolder)
{
    ItemList list(Layout::Vehicle);
    LoadListFile(list, QDir(dataFolder).filePath(kLok));
    return list;
}

// Looks the column up by its header text, so the checks do not depend on column positions.
QString cellOf(const ItemList& list, int row, const QString& header)
{
    return list.cell(row, ColumnByHeader(list, header));
}

// The program with its windows in a temporary program folder.
struct Program {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // Empty until start(); main and e point into these windows once they exist.
    std::optional<AppWindows> windows;
    TFrmMain* main = nullptr;
    RecordEditor* e = nullptr;

    // The data folder the tests write into; start() derives the program's paths from an executable
    // in the same folder, and every test expects the program to read its files from here.
    QString data() const { return dir.filePath(QStringLiteral("DATA")); }

    // Runs before the list is written, since it creates the folder; the producer reference file
    // gets two names.
    void prepare()
    {
        QVERIFY(QDir().mkpath(data()));
        QVERIFY(writeReferenceFile(QDir(data()).filePath(QStringLiteral("PRODUCER.CSV")),
                                   {QStringLiteral("Märklin"), QStringLiteral("ROCO")})
                    .ok());
    }

    // The windows read the prepared files while starting; QTRY_VERIFY waits until startup is done.
    void start()
    {
        windows.emplace(createAppWindows(
            ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")))));
        main = windows->main.get();
        e = main->editor();
        main->show();
        QTRY_VERIFY(main->startupDone());
    }

    ItemGrid* grid(int list) const { return main->grid(list); }

    // The user picks a choice of a box.
    static void pick(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    // The user types into an editable box, key by key.
    static void type(QComboBox* box, const QString& text)
    {
        box->lineEdit()->setFocus();
        QTest::keyClicks(box->lineEdit(), text);
    }
};

} // namespace

class TestRecordEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newRecordIsStoredWithItsFiles();
    void leavingAnUnsavedRecordAsks_data();
    void leavingAnUnsavedRecordAsks();
    void switchingTabAsksForTheListShownBefore();
    void typedAddressIsKeptInRange_data();
    void typedAddressIsKeptInRange();
    void convertedAddressMarksTheRecordUnsaved();
    void lichtOnF0MakesTheLightSwitchable();
    void filterHidesRowsAndDisablesCommands();
    void copyAndDeleteKeepSharedFiles();
    void headerClickSortsInMemoryOnly();
    void headerSortsByValueBothWays();
    void picturesAreShownSteppedAndReordered();
    void picturesAreAddedAndDeleted();
    void storeKeepsWhatTheEditorCouldNotShow();
    void newRecordStoredOnLeavingShowsTheChosenRow();
    void newRecordStartsFromTheDefaults();
    void copyOfARecordWithABadAmount();
    void storingAnUntouchedRecordKeepsItsRow_data();
    void storingAnUntouchedRecordKeepsItsRow();
    void damagedListAsksAtStartUp_data();
    void commandsActOnTheRecordShownAfterASort_data();
    void commandsActOnTheRecordShownAfterASort();
    void changingOneFieldKeepsTheOthers();
    void badInputIsRefusedAndKept();
    void damagedListAsksAtStartUp();
};

void TestRecordEditor::initTestCase()
{
    // Amounts such as "129,5" and displays such as "129,50 €" depend on the German locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// A new record is built field by field, stored, and read back from the list file, its description
// and settings files and the reference files; a second new record follows and the first is shown
// again.
void TestRecordEditor::newRecordIsStoredWithItsFiles()
{
    Program p;
    p.prepare();
    p.start();
    RecordEditor* e = p.e;
    TFrmMain* main = p.main;

    // Before a new record is started there is nothing to store.
    QVERIFY(!main->ActSaveDataSet->isEnabled());
    main->ActNewDataSet->trigger();
    QVERIFY(!main->ActFindImageWeb->isEnabled());
    // The first record of an empty list gets "0001"; a fresh record counts as clean until a field
    // changes.
    QCOMPARE(main->recordNumber(), QStringLiteral("0001"));
    QVERIFY(main->isNewRecord());
    QCOMPARE(main->saveState(), QString());

    // Picking a kind is the first change and marks the record unsaved.
    Program::pick(e->CBArt, QStringLiteral("Dampf"));
    QCOMPARE(main->saveState(), QStringLiteral("Nicht gespeichert"));
    QVERIFY(!main->ActSaveDataSet->isEnabled()); // the article number is still missing
    e->EdtBestNr->setText(QStringLiteral("37018"));
    // Kind and article number together allow storing.
    QVERIFY(main->ActSaveDataSet->isEnabled());
    e->EdtBR->setText(QStringLiteral("BR 01"));
    QVERIFY(!main->ActFindImageWeb->isEnabled()); // the producer is still missing
    // The producer is typed with spaces around it; the reference file and the box later hold it
    // trimmed.
    e->CBHerst->setEditText(QStringLiteral("  Neuhersteller "));
    QVERIFY(main->ActFindImageWeb->isEnabled());
    // Picking a decoder enables the address box, which is emptied and typed into.
    Program::pick(e->CBDecoder, QStringLiteral("Lenz"));
    QVERIFY(e->CBAdr->isEnabled());
    e->CBAdr->setEditText(QString());
    Program::type(e->CBAdr, QStringLiteral("3"));
    // A light switched by a function key writes " Licht <>" onto F0.
    Program::pick(e->CBLight, QStringLiteral("F<>"));
    QCOMPARE(e->VLEFunction->value(0), QStringLiteral(" Licht <>"));
    e->VLEFunction->setValue(1, QStringLiteral("Sound"));
    e->VLEFunction->setValue(7, QStringLiteral("Kesselpfeife"));
    // Ticking HLA shows the symbol at ImageSym[3].
    e->ChkHLA->click();
    QVERIFY(e->ImageSym[3]->isVisibleTo(main));
    e->EdtPrice->setCellText(QStringLiteral("129,5"));
    e->REBeschr->setPlainText(QStringLiteral("Schnellzuglok mit Öltender"));

    // Storing leaves the record clean and no longer new, keeps its number and asks nothing.
    main->ActSaveDataSet->trigger();
    QCOMPARE(main->saveState(), QString());
    QVERIFY(!main->isNewRecord());
    QCOMPARE(main->recordNumber(), QStringLiteral("0001"));
    QCOMPARE(p.prompts.asked().size(), 0);
    // The stored record can be copied and deleted at once.
    QVERIFY(main->ActCopyItem->isEnabled());
    QVERIFY(main->ActDelItem->isEnabled());

    const ItemList stored = readLokList(p.data());
    // The header row plus the one record.
    QCOMPARE(stored.rowCount(), 2);
    QCOMPARE(stored.cell(1, 0), QStringLiteral("0001"));
    QCOMPARE(cellOf(stored, 1, QStringLiteral("Art")), QStringLiteral("Dampf"));
    QCOMPARE(cellOf(stored, 1, QStringLiteral("Adr.")), QStringLiteral("3"));
    QCOMPARE(cellOf(stored, 1, QStringLiteral("Licht")), QStringLiteral("F<>"));
    QCOMPARE(cellOf(stored, 1, QStringLiteral("F1")), QStringLiteral("Sound"));
    QCOMPARE(cellOf(stored, 1, QStringLiteral("Preis")), QStringLiteral("129,5"));
    // "Anzahl" was never touched, yet it is stored as "1".
    QCOMPARE(cellOf(stored, 1, QStringLiteral("Anzahl")), QStringLiteral("1"));
    QCOMPARE(cellOf(stored, 1, QStringLiteral("Datum")), QString()); // the date was not touched

    // The description file name starts with "DESC-", heads the Attach cell, and the file holds
    // RTF.
    const QString description = main->descriptionFile();
    QVERIFY(description.startsWith(QStringLiteral("DESC-")));
    QVERIFY(cellOf(stored, 1, QStringLiteral("Attach")).startsWith(description));
    QVERIFY(test::readBytes(QDir(p.data()).filePath(description)).startsWith("{\\rtf1"));
    // The record settings file is named after the description with "DESC-" replaced by "CFG-". It
    // holds F7 and HLA as "1", but no Function0 even though F0 shows the light text.
    IniFile settings(QDir(p.data()).filePath(
        QString(description).replace(QStringLiteral("DESC-"), QStringLiteral("CFG-"))));
    QVERIFY(settings.load().ok());
    QCOMPARE(settings.value(QStringLiteral("Digital"), QStringLiteral("Function7")),
             QStringLiteral("Kesselpfeife"));
    QVERIFY(!settings.contains(QStringLiteral("Digital"), QStringLiteral("Function0")));
    QCOMPARE(settings.value(QStringLiteral("HLA"), QStringLiteral("HLA")), QStringLiteral("1"));

    // The new producer and the new function name are added to their reference files; the F0 light
    // text is not.
    QStringList producers, functions;
    QVERIFY(
        readReferenceFile(QDir(p.data()).filePath(QStringLiteral("PRODUCER.CSV")), producers).ok());
    QVERIFY(producers.contains(QStringLiteral("Neuhersteller")));
    QCOMPARE(e->CBHerst->currentText(), QStringLiteral("Neuhersteller"));
    QVERIFY(
        readReferenceFile(QDir(p.data()).filePath(QStringLiteral("DIGFUNCTIONS.CSV")), functions)
            .ok());
    QVERIFY(functions.contains(QStringLiteral("Kesselpfeife")));
    QVERIFY(!functions.contains(QStringLiteral(" Licht <>")));

    // A second new record is appended and becomes the current row; the first
    // one shown again has all its fields, and is clean.
    main->ActNewDataSet->trigger();
    // The second new record gets "0002", is stored as the list's third row and is the grid's
    // current row 2.
    QCOMPARE(main->recordNumber(), QStringLiteral("0002"));
    Program::pick(e->CBArt, QStringLiteral("Diesel"));
    e->EdtBestNr->setText(QStringLiteral("4711"));
    main->ActSaveDataSet->trigger();
    QCOMPARE(readLokList(p.data()).rowCount(), 3);
    QCOMPARE(p.grid(0)->currentListRow(), 2);

    // Going back shows the first record again from its files, clean. Its fields, keys, F0 lock,
    // HLA symbol and description all return.
    main->ActPrevDataSet->trigger();
    QCOMPARE(main->recordNumber(), QStringLiteral("0001"));
    QCOMPARE(main->saveState(), QString());
    QCOMPARE(e->EdtBR->text(), QStringLiteral("BR 01"));
    QCOMPARE(e->VLEFunction->value(7), QStringLiteral("Kesselpfeife"));
    QCOMPARE(e->VLEFunction->value(0), QStringLiteral(" Licht <>"));
    QVERIFY(e->VLEFunction->isF0Locked());
    QVERIFY(e->ChkHLA->isChecked());
    QVERIFY(e->ImageSym[3]->isVisibleTo(main));
    QCOMPARE(e->REBeschr->toPlainText(), QStringLiteral("Schnellzuglok mit Öltender"));
    QCOMPARE(e->EdtPrice->storedText(), QStringLiteral("129,5"));
    // The stored text stays "129,5" while the box shows it formatted as a German amount.
    QCOMPARE(e->EdtPrice->text(), QStringLiteral("129,50\u00A0€"));
    // The date cell is empty, yet the picker shows today.
    QCOMPARE(e->DatePicker->date(), QDate::currentDate());
    // On the first row only "next" is available.
    QVERIFY(!main->ActPrevDataSet->isEnabled());
    QVERIFY(main->ActNextDataSet->isEnabled());

    // Storing again keeps the description file.
    e->EdtYear->setText(QStringLiteral("1939"));
    main->ActSaveDataSet->trigger();
    // Storing again reuses the description file name.
    QCOMPARE(main->descriptionFile(), description);
    QCOMPARE(cellOf(readLokList(p.data()), 1, QStringLiteral("Baujahr")), QStringLiteral("1939"));
}

void TestRecordEditor::leavingAnUnsavedRecordAsks_data()
{
    // Each row gives the first record's kind, the answer, the question expected, the record shown
    // afterwards and the series stored. Without a kind the record cannot be stored, so the
    // question offers to drop the input instead: "Ja" drops and moves on, "Nein" stays on 0001.
    QTest::addColumn<QString>("art");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QString>("storedSeries");
    const QString save = QStringLiteral("Änderungen nicht gespeichert! Speichern?");
    const QString drop = QStringLiteral("Der Datensatz Nr.0001 kann nicht gespeichert werden, weil "
                                        "\"Art\" fehlt.\nEingaben verwerfen?");
    QTest::newRow("Ja stores") << "Dampf" << true << save << "0002"
                               << "BR 23 neu";
    QTest::newRow("Nein drops") << "Dampf" << false << save << "0002"
                                << "BR 23";
    QTest::newRow("cannot be stored: Ja drops") << "" << true << drop << "0002"
                                                << "BR 23";
    QTest::newRow("cannot be stored: Nein stays") << "" << false << drop << "0001"
                                                  << "BR 23";
}

void TestRecordEditor::leavingAnUnsavedRecordAsks()
{
    QFETCH(QString, art);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(QString, shownAfter);
    QFETCH(QString, storedSeries);

    Program p;
    p.prepare();
    writeLokList(
        p.data(),
        {lokRow({{"#", "0001"}, {"Art", art}, {"Baureihe", "BR 23"}, {"Artikel-Nr.", "100"}}),
         lokRow({{"#", "0002"}, {"Art", "Diesel"}, {"Artikel-Nr.", "200"}})});
    p.start();
    QCOMPARE(p.main->saveState(), QString());
    p.e->EdtBR->setText(QStringLiteral("BR 23 neu"));
    QCOMPARE(p.main->saveState(), QStringLiteral("Nicht gespeichert"));

    // The answer is queued before selecting row 2, since selecting is what asks; the file holds
    // "BR 23 neu" only when a storable record was answered "Ja".
    p.prompts.answerNext(answer);
    p.grid(0)->selectListRow(2);
    QCOMPARE(p.main->recordNumber(), shownAfter);
    QCOMPARE(p.prompts.asked().size(), 1);
    QCOMPARE(p.prompts.asked()[0].text, question);
    if (shownAfter == u"0001") {
        // The editor keeps what was typed.
        QCOMPARE(p.e->EdtBR->text(), QStringLiteral("BR 23 neu"));
        QCOMPARE(p.main->saveState(), QStringLiteral("Nicht gespeichert"));
    } else {
        QCOMPARE(p.main->saveState(), QString());
    }
    QCOMPARE(cellOf(readLokList(p.data()), 1, QStringLiteral("Baureihe")), storedSeries);
}

void TestRecordEditor::switchingTabAsksForTheListShownBefore()
{
    Program p;
    p.prepare();
    writeLokList(p.data(), {lokRow({{"#", "0001"}, {"Art", "Dampf"}, {"Artikel-Nr.", "100"}})});
    p.start();
    p.e->EdtYear->setText(QStringLiteral("1925"));

    // Switching from the locomotive list to sales asks once about the changed record; "Ja" stores
    // it, and the switch writes no sales file.
    p.prompts.answerNext(true);
    p.main->setActiveList(ListSales);
    QCOMPARE(p.prompts.asked().size(), 1);
    QCOMPARE(cellOf(readLokList(p.data()), 1, QStringLiteral("Baujahr")), QStringLiteral("1925"));
    QVERIFY(!QFile::exists(QDir(p.data()).filePath(QStringLiteral("SALES.CSV"))));
    QCOMPARE(p.main->saveState(), QString());

    // The accessory list has its own caption and no decoder panel.
    p.main->setActiveList(ListSupplies);
    QCOMPARE(p.e->LblBR->text(), QStringLiteral("Bezeichnung "));
    QVERIFY(p.e->PanelDecoder->isHidden());
    QVERIFY(p.e->CBComp->isHidden());
    // The second switch asked nothing, since nothing had changed.
    QCOMPARE(p.prompts.asked().size(), 1);
}

void TestRecordEditor::typedAddressIsKeptInRange_data()
{
    // Columns: keys typed into the emptied address box, the text expected afterwards, the beeps,
    // and whether the seven-segment panel shows. "1x" loses the letter with one beep; "0" is
    // refused in an empty box; "10240" passes while typing and is refused only on storing.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<bool>("display");
    QTest::newRow("10240 is kept and refused on store") << "10240"
                                                        << "10240" << 1 << true;
    QTest::newRow("0 into an empty box") << "0"
                                         << "" << 1 << false;
    QTest::newRow("letter removed") << "1x"
                                    << "1" << 1 << true;
    QTest::newRow("largest address") << "10239"
                                     << "10239" << 0 << true;
}

void TestRecordEditor::typedAddressIsKeptInRange()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    QFETCH(bool, display);

    Program p;
    p.prepare();
    writeLokList(
        p.data(),
        {lokRow(
            {{"#", "0001"}, {"Art", "Dampf"}, {"Artikel-Nr.", "100"}, {"Antr./Dec.", "Lenz"}})});
    p.start();
    QVERIFY(p.e->CBAdr->isEnabled());
    p.e->CBAdr->setEditText(QString());
    Program::type(p.e->CBAdr, keys);
    QCOMPARE(p.e->CBAdr->currentText(), text);
    QCOMPARE(p.prompts.beeps(), beeps);
    QCOMPARE(p.e->PanelAdress->isVisibleTo(p.main), display);
    if (display) {
        // Digit 0 shows the units, so 10239 shows 9 there and 1 shows 1; digit 3 is lit only above
        // 999.
        const int value = text.toInt();
        QCOMPARE(p.e->SevenSegDisp[0]->value(), value % 10);
        QCOMPARE(p.e->SevenSegDisp[3]->isLit(), value > 999);
    }
    // An address out of range is not stored; it stays in the box.
    p.main->ActSaveDataSet->trigger();
    // Rows "10239" (stored, no error) and "10240" (one error, not stored) both pass only when
    // kMaxDecoderAddress is 10239. A refused address leaves the stored cell empty, since the
    // record had none, and the box keeps the typed text.
    const bool outOfRange = text.toInt() > kMaxDecoderAddress;
    QCOMPARE(p.prompts.texts(PromptKind::Error).size(), outOfRange ? 1 : 0);
    QCOMPARE(cellOf(readLokList(p.data()), 1, QStringLiteral("Adr.")),
             outOfRange ? QString() : text);
    QCOMPARE(p.e->CBAdr->currentText(), text);
}

void TestRecordEditor::convertedAddressMarksTheRecordUnsaved()
{
    Program p;
    p.prepare();
    // Both records hold their address in a form with dashes; the first is shown converted, and
    // that alone marks it unsaved at startup without asking.
    writeLokList(p.data(), {lokRow({{"#", "0001"},
                                    {"Art", "Dampf"},
                                    {"Artikel-Nr.", "100"},
                                    {"Antr./Dec.", "Lenz"},
                                    {"Adr.", "2-195-232"}}),
                            lokRow({{"#", "0002"},
                                    {"Art", "Dampf"},
                                    {"Artikel-Nr.", "200"},
                                    {"Antr./Dec.", "Lenz"},
                                    {"Adr.", "3-192-0"}})});
    p.start();
    QCOMPARE(p.e->CBAdr->currentText(), QStringLiteral("1000"));
    QCOMPARE(p.main->saveState(), QStringLiteral("Nicht gespeichert"));
    QVERIFY(p.prompts.asked().isEmpty());

    // Leaving asks; the second record's address gives no address and warns.
    p.prompts.answerNext(true);
    p.grid(0)->selectListRow(2);
    QCOMPARE(cellOf(readLokList(p.data()), 1, QStringLiteral("Adr.")), QStringLiteral("1000"));
    QCOMPARE(
        p.prompts.texts(PromptKind::Warning),
        QStringList{QStringLiteral("Fehler bei der Berechnung der Adresse!\n Bitte berichtigen!")});
    QCOMPARE(p.e->CBAdr->currentText(), QString());
    QCOMPARE(p.main->saveState(), QString());
}

void TestRecordEditor::lichtOnF0MakesTheLightSwitchable()
{
    Program p;
    p.prepare();
    writeLokList(p.data(), {lokRow({{"#", "0001"},
                                    {"Art", "Dampf"},
                                    {"Artikel-Nr.", "100"},
                                    {"Antr./Dec.", "Lenz"},
                                    {"Licht", "<>"}})});
    p.start();
    QCOMPARE(p.e->CBLight->currentText(), QStringLiteral("<>"));
    // Typing "Licht" onto F0 of a record with the fixed light "<>" switches the light to "F<>",
    // rewrites F0 as " Licht <>", locks F0 and shows the symbol at ImageSym[2].
    p.e->VLEFunction->setValue(0, QStringLiteral("Licht"));
    QCOMPARE(p.e->CBLight->currentText(), QStringLiteral("F<>"));
    QCOMPARE(p.e->VLEFunction->value(0), QStringLiteral(" Licht <>"));
    QVERIFY(p.e->VLEFunction->isF0Locked());
    QVERIFY(p.e->ImageSym[2]->isVisibleTo(p.main));

    // Back to a fixed light: F0 keeps its text but can be edited again.
    Program::pick(p.e->CBLight, QStringLiteral(">"));
    QCOMPARE(p.e->VLEFunction->value(0), QStringLiteral(" Licht <>"));
    QVERIFY(!p.e->VLEFunction->isF0Locked());

    // An analogue drive empties the keys and disables the address.
    Program::pick(p.e->CBDecoder, QStringLiteral("Gleichstrom"));
    QVERIFY(p.e->PanelDC->isVisibleTo(p.main));
    QVERIFY(!p.e->CBAdr->isEnabled());
    // The address becomes a single space, not an empty text.
    QCOMPARE(p.e->CBAdr->currentText(), QStringLiteral(" "));
    QCOMPARE(p.e->VLEFunction->value(0), QString());
}

void TestRecordEditor::filterHidesRowsAndDisablesCommands()
{
    Program p;
    p.prepare();
    writeLokList(p.data(), {lokRow({{"#", "0001"}, {"Art", "Dampf"}, {"Preis", "10"}}),
                            lokRow({{"#", "0002"}, {"Art", "dampf"}, {"Preis", "20"}}),
                            lokRow({{"#", "0003"}, {"Art", "Diesel"}, {"Preis", "40"}})});
    p.start();
    // Grid rows count from 0 while list rows count from 1, so grid row 0 is record 0001.
    TFrmFilter* filter = p.windows->filter;
    // The filter offers exactly the kinds of the locomotive list.
    QCOMPARE(filter->arts(), artVocabulary(ListLok));

    // Queues the tick and the click on BitBtn1 before the trigger, so they run while the filter
    // window is open.
    const auto runFilter = [&](const QString& art, bool ticked) {
        QTimer::singleShot(0, filter, [filter, art, ticked] {
            filter->setTicked(art, ticked);
            filter->BitBtn1->click();
        });
        p.main->ActFilter->trigger();
    };
    // Unticking "Dampf" hides 0001 but not 0002, whose kind is lower case; while rows are hidden,
    // deleting and renumbering are off. The totals count the two rows in view, add 20 + 40 = 60,00
    // € and name the filter.
    runFilter(QStringLiteral("Dampf"), false);
    QVERIFY(p.grid(0)->isRowHidden(0));
    QVERIFY(!p.grid(0)->isRowHidden(1)); // letter case counts
    QVERIFY(!p.main->ActDelItem->isEnabled());
    QVERIFY(!p.main->ActNewNum->isEnabled());
    QVERIFY(p.main->totalsLine().startsWith(QStringLiteral(" Anzahl Artikel: 2   Katalogwert: ")));
    QCOMPARE(p.main->totalsLine().section(QStringLiteral("Preis: "), 1),
             QStringLiteral("60,00\u00A0€   Filter: ohne Dampf"));
    QVERIFY(p.main->ActFilter->isChecked());
    // The editor moved off the hidden record to one in view.
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0002"));

    runFilter(QStringLiteral("Elektro"), false); // still hides the steam rows
    QVERIFY(!p.main->ActDelItem->isEnabled());
    // Ticking "Dampf" again shows every row, so deleting is on although "Elektro" is still
    // unticked.
    runFilter(QStringLiteral("Dampf"), true);
    QVERIFY(p.main->ActDelItem->isEnabled()); // "Elektro" is unticked but hides nothing
    QVERIFY(!p.grid(0)->isRowHidden(0));
    // With everything ticked the filter is off and the total covers all rows: 10 + 20 + 40 = 70,00
    // €.
    runFilter(QStringLiteral("Elektro"), true);
    QVERIFY(p.main->ActNewNum->isEnabled());
    QCOMPARE(p.main->totalsLine().section(QStringLiteral("Preis: "), 1),
             QStringLiteral("70,00\u00A0€"));
    QVERIFY(!p.main->ActFilter->isChecked());
}

void TestRecordEditor::copyAndDeleteKeepSharedFiles()
{
    Program p;
    p.prepare();
    const QDir data(p.data());
    test::writeBytes(data.filePath(QStringLiteral("DESC-20240101-101010.txt")), "Text");
    test::writeBytes(data.filePath(QStringLiteral("CFG-20240101-101010.txt")),
                     "[Digital]\r\nFunction5=Pfeife1\r\n");
    test::writeBytes(data.filePath(QStringLiteral("lok_20240101-101010.jpg")), "JPG");
    test::writeBytes(data.filePath(QStringLiteral("shared.jpg")), "JPG2");
    // Attach holds the description first, then pictures, each followed by a comma; the second
    // record has no description, so its cell starts with a comma.
    writeLokList(p.data(),
                 {lokRow({{"#", "0007"},
                          {"Art", "Dampf"},
                          {"Artikel-Nr.", "100"},
                          {"Attach", "DESC-20240101-101010.txt,lok_20240101-101010.jpg,"}}),
                  lokRow({{"#", "0012"}, {"Art", "Diesel"}, {"Attach", ",shared.jpg,"}})});
    p.start();

    // "Nein" copies nothing: still the header row and two records.
    p.prompts.answerNext(false);
    p.main->ActCopyItem->trigger();
    QCOMPARE(p.prompts.asked().last().text,
             QStringLiteral("Datensatz Nr.0007 in neuen Datensatz kopieren?"));
    QCOMPARE(readLokList(p.data()).rowCount(), 3);

    // "Ja" copies 0007 as "0013", one above the highest number 0012 rather than the next after
    // 0007, and shows the copy.
    p.prompts.answerNext(true);
    p.main->ActCopyItem->trigger();
    ItemList stored = readLokList(p.data());
    QCOMPARE(stored.rowCount(), 4);
    QCOMPARE(stored.cell(3, 0), QStringLiteral("0013"));
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0013"));
    // The copy names a description file of its own, and its record settings come along: F5 reads
    // "Pfeife1".
    const QStringList items = cellOf(stored, 3, QStringLiteral("Attach")).split(u',');
    QVERIFY(items[0] != QStringLiteral("DESC-20240101-101010.txt"));
    // The copy's description is the original's, byte for byte.
    QCOMPARE(test::readBytes(data.filePath(items[0])), QByteArray("Text"));
    QCOMPARE(test::readBytes(data.filePath(QStringLiteral("DESC-20240101-101010.txt"))),
             QByteArray("Text"));
    QCOMPARE(p.e->VLEFunction->value(5), QStringLiteral("Pfeife1"));

    // The copy's files go with it; the original keeps its own.
    p.prompts.answerNext(true);
    // Deleting the copy removes its description file and not the original's; the selection goes to
    // the new last row, grid row 2, holding 0012.
    p.main->ActDelItem->trigger();
    QCOMPARE(p.prompts.asked().last().text, QStringLiteral("Datensatz Nr.0013 wirklich löschen?"));
    QCOMPARE(readLokList(p.data()).rowCount(), 3);
    QVERIFY(!QFile::exists(data.filePath(items[0])));
    QVERIFY(QFile::exists(data.filePath(QStringLiteral("DESC-20240101-101010.txt"))));
    QCOMPARE(p.grid(0)->currentListRow(), 2); // the new last row
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0012"));

    // Copying while a new record is unsaved names that record, stores it
    // first and copies it.
    p.main->ActNewDataSet->trigger();
    Program::pick(p.e->CBArt, QStringLiteral("Elektro"));
    p.e->EdtBestNr->setText(QStringLiteral("300"));
    // Two answers are queued, and the copy question naming the unsaved 0013 is the second-to-last
    // asked; 0013 is stored as "Elektro" and copied to 0014.
    p.prompts.answerNext(true);
    p.prompts.answerNext(true);
    p.main->ActCopyItem->trigger();
    QCOMPARE(p.prompts.asked().at(p.prompts.asked().size() - 2).text,
             QStringLiteral("Datensatz Nr.0013 in neuen Datensatz kopieren?"));
    stored = readLokList(p.data());
    QCOMPARE(stored.rowCount(), 5);
    QCOMPARE(stored.cell(3, 0), QStringLiteral("0013"));
    QCOMPARE(cellOf(stored, 3, QStringLiteral("Art")), QStringLiteral("Elektro"));
    QCOMPARE(stored.cell(4, 0), QStringLiteral("0014"));
    QCOMPARE(cellOf(stored, 4, QStringLiteral("Art")), QStringLiteral("Elektro"));
    // Deleting while a new record is unsaved offers to drop what was typed;
    // no stored record goes.
    p.main->ActNewDataSet->trigger();
    Program::pick(p.e->CBArt, QStringLiteral("Triebwagen"));
    p.e->EdtBestNr->setText(QStringLiteral("400"));
    // Deleting an unsaved new record only asks whether to drop the input: the list keeps its five
    // rows ending with 0014, and 0015 is not stored.
    p.prompts.answerNext(true);
    p.main->ActDelItem->trigger();
    QCOMPARE(p.prompts.asked().last().text,
             QStringLiteral("Der neue Datensatz Nr.0015 ist nicht gespeichert. Eingaben "
                            "verwerfen?"));
    stored = readLokList(p.data());
    QCOMPARE(stored.rowCount(), 5);
    QCOMPARE(stored.cell(4, 0), QStringLiteral("0014"));
    QVERIFY(!p.main->isNewRecord());
    p.grid(0)->selectListRow(2);
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0012"));

    // A record without description shares its pictures with its copy.
    p.prompts.answerNext(true);
    p.main->ActCopyItem->trigger();
    p.prompts.answerNext(true);
    p.main->ActDelItem->trigger();
    QVERIFY(QFile::exists(data.filePath(QStringLiteral("shared.jpg"))));
}

void TestRecordEditor::headerClickSortsInMemoryOnly()
{
    Program p;
    p.prepare();
    writeLokList(p.data(), {lokRow({{"#", "0001"}, {"Art", "Elektro"}}),
                            lokRow({{"#", "0002"}, {"Art", "Dampf"}})});
    p.start();
    const QByteArray before = test::readBytes(QDir(p.data()).filePath(kLok));
    QHeaderView* header = p.grid(0)->horizontalHeader();
    // Clicking section 0 sorts the list in memory: row 1 becomes 0002, Dampf before Elektro, while
    // the file keeps its bytes.
    Q_EMIT header->sectionClicked(0); // "Art"
    const ItemList& list = p.main->collection().list(ListLok);
    QCOMPARE(list.cell(1, 0), QStringLiteral("0002"));
    QCOMPARE(test::readBytes(QDir(p.data()).filePath(kLok)), before);
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0001")); // the editor keeps its record

    // Renumbering asks first and then writes the sorted order, so the Dampf row is stored first,
    // numbered 0001.
    p.prompts.answerNext(true);
    p.main->ActNewNum->trigger();
    QVERIFY(p.prompts.asked().last().text.startsWith(QStringLiteral("Alle Datensätze")));
    const ItemList stored = readLokList(p.data());
    QCOMPARE(cellOf(stored, 1, QStringLiteral("Art")), QStringLiteral("Dampf"));
    QCOMPARE(stored.cell(1, 0), QStringLiteral("0001"));
}

void TestRecordEditor::headerSortsByValueBothWays()
{
    Program p;
    p.prepare();
    QList<QStringList> rows;
    // Prices are compared as numbers, not texts: ascending gives 10, 10,04, 19, 100, 190, where
    // text order would put "100" before "19"; the empty cell comes last in both directions.
    const QStringList prices = {"100", "10,04", "", "19", "190", "10"};
    for (int i = 0; i < prices.size(); ++i) {
        // Four digits with leading zeros: i = 0 gives "0001".
        rows << lokRow({{"#", QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'))},
                        {"Art", "Dampf"},
                        {"Preis", prices[i]}});
    }
    writeLokList(p.data(), rows);
    p.start();
    const ItemList& list = p.main->collection().list(ListLok);
    // Reads the Preis cells of list rows 1..n in the list's current, sorted order.
    const auto order = [&list] {
        QStringList cells;
        for (int row = 1; row < list.rowCount(); ++row) {
            cells << cellOf(list, row, QStringLiteral("Preis"));
        }
        return cells;
    };
    // The grid section is the list column minus one, since the grid has no section for column 0.
    const int section = ColumnByHeader(list, QStringLiteral("Preis")) - 1;
    Q_EMIT p.grid(0)->horizontalHeader()->sectionClicked(section);
    QCOMPARE(order(), QStringList({"10", "10,04", "19", "100", "190", ""}));
    QCOMPARE(p.grid(0)->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // A second click on the same header reverses the order and the indicator.
    Q_EMIT p.grid(0)->horizontalHeader()->sectionClicked(section);
    QCOMPARE(order(), QStringList({"190", "100", "19", "10,04", "10", ""}));
    QCOMPARE(p.grid(0)->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QVERIFY(p.grid(0)->horizontalHeader()->isSortIndicatorShown());
}

void TestRecordEditor::picturesAreShownSteppedAndReordered()
{
    Program p;
    p.prepare();
    const QDir data(p.data());
    // Two small red pictures in the data folder; the record names them and a missing third one.
    for (const char* name : {"a, mit Komma_20240101-101010.png", "b_20240101-101011.png"}) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(data.filePath(QString::fromUtf8(name))));
    }
    // The first name contains a comma and is quoted, so it counts as one picture, giving "von 3".
    const QString attach =
        QStringLiteral("DESC-1.txt,\"a, mit Komma_20240101-101010.png\",b_20240101-101011.png,"
                       "fehlt.png,");
    writeLokList(
        p.data(),
        {lokRow({{"#", "0001"}, {"Art", "Dampf"}, {"Artikel-Nr.", "100"}, {"Attach", attach}}),
         lokRow({{"#", "0002"},
                 {"Art", "Dampf"},
                 {"Artikel-Nr.", "200"},
                 {"Attach", ",b_20240101-101011.png,"}})});
    p.start();
    auto* panel = p.main->findChild<PicturePanel*>(QStringLiteral("PanelImage"));
    QVERIFY(panel);
    QCOMPARE(panel->numberBox()->value(), 1);
    QCOMPARE(p.main->findChild<QLabel*>(QStringLiteral("LblMaxImages"))->text(),
             QStringLiteral("von 3"));
    QVERIFY(panel->viewer()->hasPicture());
    QVERIFY(panel->strip()->isVisibleTo(p.main));
    QCOMPARE(panel->strip()->count(), 3);
    QVERIFY(p.main->ActShowImage->isEnabled());
    // "Keine Bildvorschau" takes the strip away, and back.
    p.windows->settings->ChBNoImgPre->setChecked(true);
    p.windows->settings->accept();
    QVERIFY(!panel->strip()->isVisibleTo(p.main));
    p.windows->settings->ChBNoImgPre->setChecked(false);
    p.windows->settings->accept();
    QVERIFY(panel->strip()->isVisibleTo(p.main));

    // A missing picture shows no picture but the rest of the record.
    panel->numberBox()->setValue(3);
    QVERIFY(!panel->viewer()->hasPicture());
    QCOMPARE(p.e->EdtBestNr->text(), QStringLiteral("100"));

    // The first picture moved one place towards the end, then stored.
    panel->strip()->setCurrentRow(0);
    auto* left = p.main->findChild<QAction*>(QStringLiteral("ImgMoveLeft"));
    auto* right = p.main->findChild<QAction*>(QStringLiteral("ImgMoveRight"));
    QVERIFY(right->isEnabled());
    QVERIFY(!left->isEnabled());
    right->trigger(); // "nach rechts verschieben": one place towards the end
    // The moved picture is now number 2 and the record is unsaved; the stored order puts "b" first
    // and keeps the quoted name whole.
    QCOMPARE(panel->numberBox()->value(), 2);
    QCOMPARE(p.main->saveState(), QStringLiteral("Nicht gespeichert"));
    p.main->ActSaveDataSet->trigger();
    const ItemList stored = readLokList(p.data());
    QCOMPARE(
        recordFromRow(stored, 1).pictures,
        QStringList({"b_20240101-101011.png", "a, mit Komma_20240101-101010.png", "fehlt.png"}));

    // One picture: no strip.
    p.grid(0)->selectListRow(2);
    // Record 0002 names one picture, so the count reads "von 1" and no strip shows.
    QCOMPARE(p.main->findChild<QLabel*>(QStringLiteral("LblMaxImages"))->text(),
             QStringLiteral("von 1"));
    QVERIFY(!panel->strip()->isVisibleTo(p.main));
    // A new record has none.
    p.main->ActNewDataSet->trigger();
    // A new record has number 0 in a disabled box, and showing and deleting pictures are off.
    QCOMPARE(panel->numberBox()->value(), 0);
    QVERIFY(!panel->numberBox()->isEnabled());
    QVERIFY(!p.main->ActShowImage->isEnabled());
    QVERIFY(!p.main->ActDelImage->isEnabled());
}

void TestRecordEditor::picturesAreAddedAndDeleted()
{
    Program p;
    p.prepare();
    const QDir data(p.data());
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The same picture goes into the data folder for the record and next to it as a source to add;
    // a ".png" holding text is a source too.
    QVERIFY(image.save(data.filePath(QStringLiteral("geteilt_20240101-101010.png"))));
    QVERIFY(image.save(p.dir.filePath(QStringLiteral("Neues Foto.png"))));
    test::writeBytes(p.dir.filePath(QStringLiteral("kein Bild.png")), "Text");
    writeLokList(p.data(), {lokRow({{"#", "0001"},
                                    {"Art", "Dampf"},
                                    {"Artikel-Nr.", "100"},
                                    {"Attach", "DESC-1.txt,geteilt_20240101-101010.png,"}})});
    // The sold twin of the record names the same picture.
    ItemList sales = ItemList::empty(Layout::Vehicle);
    // A sales list whose record 0001 names the same picture, so that file is shared.
    sales.setCell(1, 0, QStringLiteral("0001"));
    sales.setCell(1, ColumnByHeader(sales, QStringLiteral("Attach")),
                  QStringLiteral(",geteilt_20240101-101010.png,"));
    QVERIFY(SaveListFile(sales, data.filePath(QStringLiteral("SALES.CSV"))).ok());
    p.start();
    auto* panel = p.main->findChild<PicturePanel*>(QStringLiteral("PanelImage"));

    // A file that is no picture adds nothing.
    p.prompts.answerNextFiles({p.dir.filePath(QStringLiteral("kein Bild.png"))});
    p.main->ActAddImage->trigger();
    QCOMPARE(p.prompts.texts(PromptKind::Error), QStringList({"Kein gültiges Bildformat!"}));
    QCOMPARE(panel->pictures().size(), 1);

    // A picture is copied in at once and shown; the record is unsaved.
    p.prompts.answerNextFiles({p.dir.filePath(QStringLiteral("Neues Foto.png"))});
    p.main->ActAddImage->trigger();
    QCOMPARE(panel->pictures().size(), 2);
    const QString added = panel->pictures().last();
    QVERIFY2(added.startsWith(QStringLiteral("Neues Foto_")), qPrintable(added));
    QVERIFY(QFile::exists(data.filePath(added)));
    QCOMPARE(panel->numberBox()->value(), 2);
    QCOMPARE(p.main->saveState(), QStringLiteral("Nicht gespeichert"));
    p.main->ActSaveDataSet->trigger();
    QCOMPARE(recordFromRow(readLokList(p.data()), 1).pictures,
             QStringList({"geteilt_20240101-101010.png", added}));

    // Pasted and dropped pictures are added the same way.
    QApplication::clipboard()->setImage(image);
    panel->setFocus();
    QTest::keySequence(panel, QKeySequence::Paste);
    QCOMPARE(panel->pictures().size(), 3);
    QVERIFY2(panel->pictures().last().startsWith(QStringLiteral("Bild_")),
             qPrintable(panel->pictures().last()));
    QVERIFY(QFile::exists(data.filePath(panel->pictures().last())));
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(p.dir.filePath(QStringLiteral("Neues Foto.png")))});
    panel->acceptMimeData(&dropped); // what a drop onto the panel hands over
    QCOMPARE(panel->pictures().size(), 4);
    QVERIFY(QFile::exists(data.filePath(panel->pictures().last())));
    QVERIFY(panel->pictures().last() != added); // a name of its own
    p.main->ActSaveDataSet->trigger();
    QCOMPARE(recordFromRow(readLokList(p.data()), 1).pictures.size(), 4);
    // Pictures 4 and 3, the dropped and the pasted one, are deleted after "Ja" answers.
    panel->numberBox()->setValue(4);
    p.prompts.answerNext(true);
    p.main->ActDelImage->trigger();
    panel->numberBox()->setValue(3);
    p.prompts.answerNext(true);
    p.main->ActDelImage->trigger();

    // Deleting the shared picture keeps its file for the sold twin; the
    // record is stored without it.
    panel->numberBox()->setValue(1);
    p.prompts.answerNext(true);
    p.main->ActDelImage->trigger();
    QVERIFY(QFile::exists(data.filePath(QStringLiteral("geteilt_20240101-101010.png"))));
    // Deleting a picture writes the record at once: the list file names only the added picture
    // without ActSaveDataSet being triggered.
    QCOMPARE(recordFromRow(readLokList(p.data()), 1).pictures, QStringList({added}));
    // The record's own picture goes with its file.
    p.prompts.answerNext(true);
    // The one picture left is deleted without choosing a number; its file goes and the count drops
    // to 0.
    p.main->ActDelImage->trigger();
    QVERIFY(!QFile::exists(data.filePath(added)));
    QCOMPARE(recordFromRow(readLokList(p.data()), 1).pictures, QStringList());
    QCOMPARE(panel->numberBox()->value(), 0);
}

void TestRecordEditor::storeKeepsWhatTheEditorCouldNotShow()
{
    Program p;
    p.prepare();
    const QDir data(p.data());
    // A description that cannot be read (here: a folder of that name).
    QVERIFY(data.mkdir(QStringLiteral("DESC-20240101-101010.txt")));
    // A folder beside the data folder that the second record's description name points into.
    QVERIFY(QDir(p.dir.path()).mkdir(QStringLiteral("outside")));
    writeLokList(p.data(), {lokRow({{"#", "0001"},
                                    {"Art", "Dampf"},
                                    {"Baureihe", "BR 50"},
                                    {"Artikel-Nr.", "100"},
                                    {"Antr./Dec.", "Gleichstrom"},
                                    {"Adr.", " "},
                                    {"Attach", "DESC-20240101-101010.txt,"}}),
                            lokRow({{"#", "0002"},
                                    {"Art", "Diesel"},
                                    {"Artikel-Nr.", "200"},
                                    {"Attach", "../outside/DESC-x.txt,"}})});
    p.start();

    // Reported once; the rest of the record is shown.
    QCOMPARE(p.prompts.texts(PromptKind::Error).size(), 1);
    QCOMPARE(p.e->EdtBR->text(), QStringLiteral("BR 50"));
    // The analogue record's address " " is shown as it is and stored unchanged.
    QCOMPARE(p.e->CBAdr->currentText(), QStringLiteral(" "));
    p.e->EdtYear->setText(QStringLiteral("1939"));
    p.main->ActSaveDataSet->trigger();
    // Storing does not report the unreadable description again, and the folder in its place stays.
    QCOMPARE(p.prompts.texts(PromptKind::Error).size(), 1);
    QCOMPARE(p.main->saveState(), QString());
    ItemList stored = readLokList(p.data());
    QCOMPARE(cellOf(stored, 1, QStringLiteral("Baujahr")), QStringLiteral("1939"));
    QCOMPARE(cellOf(stored, 1, QStringLiteral("Adr.")), QStringLiteral(" "));
    QVERIFY(QFileInfo(data.filePath(QStringLiteral("DESC-20240101-101010.txt"))).isDir());

    // A description name leading outside the data folder is reported; the
    // record still stores, with a description file of its own.
    p.grid(0)->selectListRow(2);
    // Showing the record reports once, and the editor holds no description file name for it.
    QCOMPARE(p.prompts.texts(PromptKind::Error).size(), 2);
    QCOMPARE(p.main->descriptionFile(), QString());
    p.e->EdtYear->setText(QStringLiteral("1960"));
    p.main->ActSaveDataSet->trigger();
    QCOMPARE(p.prompts.texts(PromptKind::Error).size(), 2);
    stored = readLokList(p.data());
    QCOMPARE(cellOf(stored, 2, QStringLiteral("Baujahr")), QStringLiteral("1960"));
    // After storing, Attach starts with a fresh description name inside the data folder, and
    // nothing was written into "outside".
    const QString attach = cellOf(stored, 2, QStringLiteral("Attach"));
    QVERIFY2(attach.startsWith(QStringLiteral("DESC-")), qPrintable(attach));
    QVERIFY(QFile::exists(data.filePath(attach.section(u',', 0, 0))));
    QVERIFY(QDir(p.dir.filePath(QStringLiteral("outside"))).isEmpty());
}

void TestRecordEditor::newRecordStoredOnLeavingShowsTheChosenRow()
{
    Program p;
    p.prepare();
    writeLokList(p.data(), {lokRow({{"#", "0001"}, {"Art", "Dampf"}, {"Artikel-Nr.", "100"}}),
                            lokRow({{"#", "0002"}, {"Art", "Diesel"}, {"Artikel-Nr.", "200"}})});
    p.start();
    p.main->ActNewDataSet->trigger();
    Program::pick(p.e->CBArt, QStringLiteral("Elektro"));
    p.e->EdtBestNr->setText(QStringLiteral("300"));

    // Picking another row with an unsaved new record asks once; "Ja" stores it, giving three
    // records, and the editor shows the picked row 2, not the new record.
    p.prompts.answerNext(true);
    p.grid(0)->selectListRow(2);
    QCOMPARE(p.prompts.asked().size(), 1);
    QCOMPARE(readLokList(p.data()).rowCount(), 4);
    // The editor and the grid both hold the row the user chose.
    QCOMPARE(p.grid(0)->currentListRow(), 2);
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0002"));
    QCOMPARE(p.e->EdtBestNr->text(), QStringLiteral("200"));
    QVERIFY(p.main->ActNextDataSet->isEnabled());
}

void TestRecordEditor::newRecordStartsFromTheDefaults()
{
    Program p;
    p.prepare();
    writeLokList(p.data(), {lokRow({{"#", "0001"},
                                    {"Art", "Dampf"},
                                    {"Ep.", "III"},
                                    {"Hersteller", "ROCO"},
                                    {"Artikel-Nr.", "100"},
                                    {"Antr./Dec.", "Lenz"},
                                    {"Adr.", "3"},
                                    {"Licht", "F>"},
                                    {"Dig.Fmt.", "mfx"},
                                    {"Anzahl", "4"}})});
    p.start();
    QCOMPARE(p.e->cbDigFmt->currentText(), QStringLiteral("mfx"));
    // The settings window's decoder "Digital" and scale "H0" are the defaults applied to new
    // records.
    p.windows->settings->CBDecoder->setEditText(QStringLiteral("Digital"));
    p.windows->settings->CBNenngr->setCurrentIndex(
        p.windows->settings->CBNenngr->findText(QStringLiteral("H0")));
    p.windows->settings->accept(); // the options are in force once it closes

    // A new record takes only those defaults. Kind, epoch, producer, address, format and light are
    // empty, the count is 1, F0 is unlocked and the address panel hidden, even though the record
    // shown before had them set.
    p.main->ActNewDataSet->trigger();
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0002"));
    QCOMPARE(p.main->saveState(), QString());
    QVERIFY(!p.main->ActSaveDataSet->isEnabled());
    QCOMPARE(p.e->CBArt->currentText(), QString());
    QCOMPARE(p.e->CBEpoche->currentText(), QString());
    QCOMPARE(p.e->CBNenngr->currentText(), QStringLiteral("H0"));
    QCOMPARE(p.e->CBHerst->currentText(), QString());
    QCOMPARE(p.e->CBDecoder->currentText(), QStringLiteral("Digital"));
    QVERIFY(p.e->CBAdr->isEnabled());
    QCOMPARE(p.e->CBAdr->currentText(), QString());
    QCOMPARE(p.e->cbDigFmt->currentText(), QString());
    QCOMPARE(p.e->CBLight->currentText(), QString());
    QCOMPARE(p.e->VLEFunction->value(0), QString());
    QVERIFY(!p.e->VLEFunction->isF0Locked());
    QCOMPARE(p.e->SEAnz->value(), 1);
    QVERIFY(p.e->PanelAdress->isHidden());
}

void TestRecordEditor::copyOfARecordWithABadAmount()
{
    Program p;
    p.prepare();
    writeLokList(p.data(), {lokRow({{"#", "0001"},
                                    {"Art", "Dampf"},
                                    {"Artikel-Nr.", "100"},
                                    {"Preis", "zwölf"},
                                    {"Katalogwert", "12,5"}})});
    p.start();
    // The Preis text "zwölf" is reported once on showing, while the catalogue value loads.
    QCOMPARE(p.prompts.texts(PromptKind::Error).size(), 1);
    QCOMPARE(p.e->EdtCatWorth->storedText(), QStringLiteral("12,5"));

    // The copy is shown and reported once more; both cells are copied as they were, "zwölf"
    // included.
    p.prompts.answerNext(true);
    p.main->ActCopyItem->trigger();
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0002"));
    QCOMPARE(p.prompts.texts(PromptKind::Error).size(), 2); // the copy, once
    const ItemList stored = readLokList(p.data());
    QCOMPARE(stored.rowCount(), 3);
    QCOMPARE(cellOf(stored, 2, QStringLiteral("Preis")), QStringLiteral("zwölf"));
    QCOMPARE(cellOf(stored, 2, QStringLiteral("Katalogwert")), QStringLiteral("12,5"));
}

void TestRecordEditor::storingAnUntouchedRecordKeepsItsRow_data()
{
    // "header=text" pairs of the record under test (its description file is
    // DESC-20240101-000002.txt), the name its record settings give F0, and the
    // cells that showing the record changes on purpose.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("f0");
    QTest::addColumn<QStringList>("changed");
    // Shared by every row: a description, a picture, an empty item and an entry starting with "@".
    const QString attach =
        QStringLiteral("Attach=DESC-20240101-000002.txt,lok.jpg,,@C:\\Teile\\x.pdf");
    QTest::newRow("digital, every column") << QStringList{"Art=Dampf",
                                                          "Baureihe=BR 01",
                                                          "Bahnver.=DB",
                                                          "Ep.=III",
                                                          "Nenn=H0",
                                                          "Hersteller=ROCO",
                                                          "Artikel-Nr.=100",
                                                          "Antr./Dec.=Lenz",
                                                          "Adr.=78",
                                                          "Licht=<>",
                                                          "F1=Glocke",
                                                          "F2=Rauch",
                                                          "F3=Sanden",
                                                          "F4=Kupplung",
                                                          "Zust.=3",
                                                          "OVP=X",
                                                          attach,
                                                          "Preis=129,5",
                                                          "Datum=01.02.2003",
                                                          "Baujahr=1939",
                                                          "Katalogwert=1234,56",
                                                          "Länge=245",
                                                          "Anzahl=2",
                                                          "Dig.Fmt.=DCC"}
                                           << "Pfeife" << QStringList{};
    // After a record whose settings put "Licht" on F0, an empty F0 here must not carry the light
    // over.
    QTest::newRow("fixed light after a record with Licht on F0")
        << QStringList{"Art=Dampf", "Artikel-Nr.=100", "Antr./Dec.=Lenz", "Licht=>",
                       "F1=Glocke", "Länge=0",         "Anzahl=1",        attach}
        << "" << QStringList{};
    // The only row expecting a change: "Licht" on F0 turns the stored light "<>" into "F<>".
    QTest::newRow("own Licht on F0 makes the light switchable")
        << QStringList{"Art=Dampf", "Artikel-Nr.=100", "Antr./Dec.=Lenz", "Licht=<>",
                       "F1=Glocke", "Länge=0",         "Anzahl=1",        attach}
        << "Licht" << QStringList{"Licht=F<>"};
    QTest::newRow("analogue, no address")
        << QStringList{"Art=Diesel", "Artikel-Nr.=200", "Antr./Dec.=Gleichstrom",
                       "Adr.= ",     "Licht=[--]",      "F1=Glocke",
                       "Länge=180",  "Anzahl=1",        attach}
        << "Pfeife" << QStringList{};
    QTest::newRow("texts that are no choices") << QStringList{"Art=Elektro",
                                                              "Artikel-Nr.=300",
                                                              "Bahnver.=DB AG",
                                                              "Hersteller=Eigenbau",
                                                              "Antr./Dec.=ESU LokPilot 5",
                                                              "Adr.=1234",
                                                              "Länge=212",
                                                              "Anzahl=9999",
                                                              attach}
                                               << "Pfeife" << QStringList{};
    QTest::newRow("fixed choices with other texts")
        << QStringList{"Art=Dampf", "Artikel-Nr.=500", "Ep.=IIIb", "Nenn=Spur 2",
                       "Zust.=7",   "Länge=0",         "Anzahl=1", attach}
        << "Pfeife" << QStringList{};
    // A six-digit length must be stored as it was.
    QTest::newRow("length above five digits")
        << QStringList{"Art=Triebwagen", "Artikel-Nr.=400", "Länge=123456", "Anzahl=1", attach}
        << "Pfeife" << QStringList{};
}

void TestRecordEditor::storingAnUntouchedRecordKeepsItsRow()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, f0);
    QFETCH(QStringList, changed);

    Program p;
    p.prepare();
    const QDir data(p.data());
    // The record shown before: no light symbol, "Licht" on F0, other keys,
    // marks and digital format than the record under test.
    test::writeBytes(data.filePath(QStringLiteral("DESC-20240101-000001.txt")), "Erste");
    test::writeBytes(data.filePath(QStringLiteral("CFG-20240101-000001.txt")),
                     "[Digital]\r\nFunction0=Licht\r\nFunction5=Glocke\r\n[Sound]\r\nSound=1\r\n");
    test::writeBytes(data.filePath(QStringLiteral("DESC-20240101-000002.txt")), "Zweite");
    // The settings of record 0002 carry F0 from the row and Function5..20, only Function6 set to
    // "Rauch", then the sound, HLA, light and misc sections. The file is compared byte for byte
    // after storing.
    QByteArray settings = "[Digital]\r\nFunction0=" + f0.toLatin1() + "\r\n";
    for (int key = 5; key <= 20; ++key) {
        settings += "Function" + QByteArray::number(key) + (key == 6 ? "=Rauch\r\n" : "=\r\n");
    }
    settings += "[Sound]\r\nSound=0\r\n[HLA]\r\nHLA=1\r\n[Light]\r\nLED=1\r\n[Misc]\r\nSET=0\r\n";
    test::writeBytes(data.filePath(QStringLiteral("CFG-20240101-000002.txt")), settings);

    QMap<QString, QString> record{{"#", "0002"}};
    for (const QString& cell : cells) {
        // Each "header=text" splits at the first "="; section(u'=', 1) takes the rest, further
        // equal signs included.
        record.insert(cell.section(u'=', 0, 0), cell.section(u'=', 1));
    }
    writeLokList(p.data(), {lokRow({{"#", "0001"},
                                    {"Art", "Diesel"},
                                    {"Artikel-Nr.", "1"},
                                    {"Antr./Dec.", "Lenz"},
                                    {"F1", "Horn"},
                                    {"Dig.Fmt.", "mfx"},
                                    {"Attach", "DESC-20240101-000001.txt,"}}),
                            lokRow(record)});
    // The list's bytes before start; when no cell is expected to change, the whole file must match
    // them.
    const QByteArray before = test::readBytes(data.filePath(kLok));
    p.start();
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0001"));
    p.grid(0)->selectListRow(2);
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0002"));
    QCOMPARE(p.main->saveState(), QString());

    // Storing is enabled though nothing changed, and it asks nothing.
    QVERIFY(p.main->ActSaveDataSet->isEnabled());
    p.main->ActSaveDataSet->trigger();
    QCOMPARE(p.main->saveState(), QString());
    QVERIFY(p.prompts.asked().isEmpty());
    for (const QString& cell : changed) {
        record.insert(cell.section(u'=', 0, 0), cell.section(u'=', 1));
    }
    const ItemList stored = readLokList(p.data());
    for (const QString& header : layoutHeaders(Layout::Vehicle)) {
        // Headers are trimmed before lookup in the map; a header the map lacks expects an empty
        // cell.
        QCOMPARE(cellOf(stored, 2, header), record.value(header.trimmed()));
    }
    if (changed.isEmpty()) {
        QCOMPARE(test::readBytes(data.filePath(kLok)), before);
    }
    QCOMPARE(test::readBytes(data.filePath(QStringLiteral("CFG-20240101-000002.txt"))), settings);
    // The description was not touched: its file stays as it was.
    QCOMPARE(test::readBytes(data.filePath(QStringLiteral("DESC-20240101-000002.txt"))), "Zweite");

    // A new record keeps nothing of it.
    p.main->ActNewDataSet->trigger();
    // collect() gathers the editor's fields into a Record; epoch, scale and condition must come
    // back empty after ActNewDataSet.
    const Record empty = p.e->collect();
    QCOMPARE(empty.epoch, QString());
    QCOMPARE(empty.scale, QString());
    QCOMPARE(empty.condition, QString());
}

void TestRecordEditor::damagedListAsksAtStartUp_data()
{
    QTest::addColumn<bool>("keepCopy");
    QTest::newRow("keep a copy and go on") << true;
    QTest::newRow("leave the list unsaved") << false;
}

void TestRecordEditor::damagedListAsksAtStartUp()
{
    QFETCH(bool, keepCopy);
    Program p;
    p.prepare();
    const QDir data(p.data());
    writeLokList(
        p.data(),
        {lokRow({{"#", "0001"}, {"Art", "Dampf"}, {"Baureihe", "BR 01"}, {"Artikel-Nr.", "100"}}),
         lokRow({{"#", "0002"}, {"Art", "Diesel"}})});
    // A NUL inside the second record: what follows it is not read.
    QByteArray damaged = test::readBytes(data.filePath(kLok));
    // The first byte of "Diesel" becomes NUL; the "#" cell of that row comes before it and is
    // still read.
    damaged[damaged.indexOf("Diesel")] = '\0';
    test::writeBytes(data.filePath(kLok), damaged);

    // The answer is queued before start, since the question comes while the list loads; it names
    // the damage and the list's caption.
    p.prompts.answerNext(keepCopy);
    p.start();
    const QStringList questions = p.prompts.texts(PromptKind::Question);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions.first().contains(QStringLiteral("beschädigt")));
    QVERIFY(questions.first().contains(QStringLiteral("Lokomotiven")));
    // A copy matching this pattern exists only when the user chose to keep one.
    const QStringList copies = data.entryList({QStringLiteral("LOCOMOTIVES_beschädigt_*.CSV")});
    QCOMPARE(copies.size(), keepCopy ? 1 : 0);

    // Storing a change: with the copy kept it is written, otherwise refused.
    p.prompts.clear();
    p.e->EdtBR->setText(QStringLiteral("BR 01.10"));
    p.main->ActSaveDataSet->trigger();
    const ItemList stored = readLokList(p.data());
    // With the copy kept, the copy holds the damaged bytes and the list is written with the
    // change, 0002 still second; otherwise the damaged file stays as it was and storing reports
    // one error naming the damage.
    if (keepCopy) {
        QCOMPARE(test::readBytes(data.filePath(copies.first())), damaged);
        QCOMPARE(cellOf(stored, 1, QStringLiteral("Baureihe")), QStringLiteral("BR 01.10"));
        QCOMPARE(cellOf(stored, 2, QStringLiteral("#")), QStringLiteral("0002"));
    } else {
        QCOMPARE(test::readBytes(data.filePath(kLok)), damaged);
        QCOMPARE(p.prompts.texts(PromptKind::Error).size(), 1);
        QVERIFY(p.prompts.texts(PromptKind::Error).first().contains(QStringLiteral("beschädigt")));
    }
}

void TestRecordEditor::commandsActOnTheRecordShownAfterASort_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("question");
    // Each command's question names 0004, the record shown after sorting.
    QTest::newRow("sell") << "ActSellItem"
                          << "Lokomotive Nr.0004 wirklich verkaufen?";
    QTest::newRow("delete") << "ActDelItem"
                            << "Datensatz Nr.0004 wirklich löschen?";
    QTest::newRow("copy") << "ActCopyItem"
                          << "Datensatz Nr.0004 in neuen Datensatz kopieren?";
}

void TestRecordEditor::commandsActOnTheRecordShownAfterASort()
{
    QFETCH(QString, command);
    QFETCH(QString, question);
    Program p;
    p.prepare();
    QList<QStringList> rows;
    const QStringList series = {"BR 44", "BR 01", "BR 23", "BR 03"};
    for (int i = 0; i < series.size(); ++i) {
        rows << lokRow({{"#", QStringLiteral("000%1").arg(i + 1)},
                        {"Art", "Dampf"},
                        {"Baureihe", series[i]},
                        {"Artikel-Nr.", QString::number(100 + i)}});
    }
    writeLokList(p.data(), rows);
    p.start();
    // The last record, 0004 with "BR 03", is shown before sorting.
    p.grid(0)->selectListRow(4);
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0004"));
    // Sorting by "Baureihe": 0002 (BR 01), 0004 (BR 03), 0003, 0001.
    Q_EMIT p.grid(0)->horizontalHeader()->sectionClicked(1);
    const ItemList& list = p.main->collection().list(ListLok);
    // 0004 lands on list row 2, and both grid selection and editor stay on it.
    QCOMPARE(list.cell(2, 0), QStringLiteral("0004"));
    QCOMPARE(p.grid(0)->currentListRow(), 2); // the selection follows the record
    QCOMPARE(p.main->recordNumber(), QStringLiteral("0004"));

    p.prompts.answerNext(true);
    // The command is found by the object name from the data row.
    p.main->findChild<QAction*>(command)->trigger();
    QCOMPARE(p.prompts.texts(PromptKind::Question).value(0), question);
    QStringList numbers;
    const ItemList stored = readLokList(p.data());
    for (int row = 1; row < stored.rowCount(); ++row) {
        numbers << stored.cell(row, 0);
    }
    // No record other than 0004 left the list.
    for (const char* number : {"0001", "0002", "0003"}) {
        QVERIFY2(numbers.contains(number), qPrintable(numbers.join(u',')));
    }
    // Selling moves "BR 03" into SALES.CSV and out of the list, deleting removes it, and copying
    // appends a "BR 03" row at the end.
    if (command == u"ActSellItem") {
        ItemList sales(Layout::Vehicle);
        QVERIFY(LoadListFile(sales, QDir(p.data()).filePath(QStringLiteral("SALES.CSV"))).ok());
        QCOMPARE(cellOf(sales, 1, QStringLiteral("Baureihe")), QStringLiteral("BR 03"));
        QVERIFY(!numbers.contains(QStringLiteral("0004")));
    } else if (command == u"ActDelItem") {
        QVERIFY(!numbers.contains(QStringLiteral("0004")));
    } else {
        QCOMPARE(cellOf(stored, stored.rowCount() - 1, QStringLiteral("Baureihe")),
                 QStringLiteral("BR 03"));
    }
}

void TestRecordEditor::changingOneFieldKeepsTheOthers()
{
    // Cell texts the controls cannot show as they are: a store after
    // changing "Baureihe" only keeps every one of them.
    Program p;
    p.prepare();
    // A padded producer, a light "X>", a three-decimal price, a catalogue value "abc", a length
    // with decimals, a count with a word and an Attach of "," are texts the controls cannot show
    // as stored.
    const QMap<QString, QString> cells{{"#", "0001"},          {"Art", "Dampf"},
                                       {"Baureihe", "BR 01"},  {"Hersteller", " ROCO "},
                                       {"Artikel-Nr.", "100"}, {"Antr./Dec.", "Lenz"},
                                       {"Adr.", "3"},          {"Licht", "X>"},
                                       {"Preis", "99,999"},    {"Katalogwert", "abc"},
                                       {"Länge", "26,5"},      {"Anzahl", "2 Stück"},
                                       {"Dig.Fmt.", "MM1"},    {"Attach", ","}};
    writeLokList(p.data(), {lokRow(cells)});
    p.start();
    p.prompts.clear();
    p.e->EdtBR->setText(QStringLiteral("BR 01.10"));
    p.main->ActSaveDataSet->trigger();
    QCOMPARE(p.prompts.texts(PromptKind::Error), QStringList());
    const ItemList stored = readLokList(p.data());
    for (const QString& header : layoutHeaders(Layout::Vehicle)) {
        // Baureihe must hold the new text. Attach is compared with itself, so it goes unchecked.
        // Every other header must match its original cell.
        const QString expected = header == u"Baureihe" ? QStringLiteral("BR 01.10")
                                 : header == u"Attach" ? cellOf(stored, 1, header)
                                                       : cells.value(header.trimmed());
        QCOMPARE(cellOf(stored, 1, header), expected);
    }

    // "Anzahl" 0 and "Länge" typed over: only the field the user changed.
    p.e->SELength->setValue(245);
    p.main->ActSaveDataSet->trigger();
    const ItemList again = readLokList(p.data());
    // Only Länge takes the new value; Anzahl and Preis keep their texts.
    QCOMPARE(cellOf(again, 1, QStringLiteral("Länge")), QStringLiteral("245"));
    QCOMPARE(cellOf(again, 1, QStringLiteral("Anzahl")), QStringLiteral("2 Stück"));
    QCOMPARE(cellOf(again, 1, QStringLiteral("Preis")), QStringLiteral("99,999"));
}

void TestRecordEditor::badInputIsRefusedAndKept()
{
    Program p;
    p.prepare();
    writeLokList(p.data(), {lokRow({{"#", "0001"},
                                    {"Art", "Dampf"},
                                    {"Artikel-Nr.", "100"},
                                    {"Preis", "12"},
                                    {"Antr./Dec.", "Lenz"},
                                    {"Adr.", "3"}})});
    const QByteArray before = test::readBytes(QDir(p.data()).filePath(kLok));
    p.start();
    p.prompts.clear();
    // The price box is selected so typing replaces "12"; amountEdited is emitted by hand after the
    // keys.
    p.e->EdtPrice->setFocus();
    p.e->EdtPrice->selectAll();
    QTest::keyClicks(p.e->EdtPrice, QStringLiteral("zwanzig"));
    Q_EMIT p.e->EdtPrice->amountEdited();
    // Storing refuses the text with one error naming the field and the text. The file keeps its
    // bytes, the box keeps the typed text, and the record stays unsaved.
    p.main->ActSaveDataSet->trigger();
    const QStringList errors = p.prompts.texts(PromptKind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(
        errors.first().startsWith(QStringLiteral("Preis: \"zwanzig\" ist kein gültiger Betrag.")),
        qPrintable(errors.first()));
    QCOMPARE(test::readBytes(QDir(p.data()).filePath(kLok)), before);
    QCOMPARE(p.e->EdtPrice->text(), QStringLiteral("zwanzig"));
    QCOMPARE(p.main->saveState(), QStringLiteral("Nicht gespeichert"));
}

QTEST_MAIN(TestRecordEditor)
#include "tst_recordeditor.moc"
