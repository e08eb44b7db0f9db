/*
 * Tests EditSession, which shows one list row as a Record plus a description document and stores
 * the edited controls back into the collection. A Fixture builds a data folder holding one
 * locomotive row, a rich-text description file and a settings file, and snapshot compares that
 * folder's files byte by byte before and after a store. The tests cover storing unchanged
 * controls, validation of edited values, which commands are enabled, a shown row followed by its
 * number after a sort, and symbolic links that lead out of the data folder. The tests call show,
 * then setShownControls and setTracking, before store.
 */
#include "collection/collection.h"
#include "collection/editsession.h"
#include "collection/listfile.h"
#include "collection/listoperations.h"
#include "reference/referencetables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include "support/testfiles.h"

using namespace vm;
using vm::test::readBytes;
using vm::test::writeBytes;

namespace {

// The data folder's files and their bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Only files directly in the folder are read; sub-folders are not entered.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        files.insert(name, readBytes(QDir(folder).filePath(name)));
    }
    return files;
}

// A collection with one locomotive whose cells are given as "header=text".
struct Fixture {
    // Members are initialised in declaration order: dir must exist before collection takes its
    // path, and tables takes the collection's data folder.
    QTemporaryDir dir;
    Collection collection{ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")))};
    ReferenceTables tables{collection.paths().dataFolder()};

    QString data() const { return collection.paths().dataFolder(); }

    void write(const QStringList& cells)
    {
        collection.createDataFolder();
        ItemList list = ItemList::empty(Layout::Vehicle);
        list.setCell(1, 0, QStringLiteral("0001"));
        for (const QString& cell : cells) {
            // Each "header=text" cell is split at the first "=", so the value keeps any later "=",
            // and the header picks the column through ColumnByHeader.
            list.setCell(1, ColumnByHeader(list, cell.section(u'=', 0, 0)), cell.section(u'=', 1));
        }
        QVERIFY(SaveListFile(list, collection.listFilePath(ListLok)).ok());
        // A rich-text description and a settings file, under names the row's Attach cell can refer
        // to.
        writeBytes(QDir(data()).filePath(QStringLiteral("DESC-20240101-000001.txt")),
                   "{\\rtf1 Eine {\\b fette} Beschreibung, wie ein Textprogramm sie schrieb.}");
        writeBytes(QDir(data()).filePath(QStringLiteral("CFG-20240101-000001.txt")),
                   "[Digital]\r\nFunction0=Licht\r\nFunction5=Glocke\r\n[Sound]\r\nSound=1\r\n");
        // The reference tables are loaded and their files made before any snapshot, so files
        // written here do not count as changes from a store.
        tables.LoadReferenceTables();
        tables.EnsureReferenceFiles();
        QVERIFY(collection.loadAll().isEmpty());
    }
};

} // namespace

class TestEditSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void untouchedStoreChangesNoFile_data();
    void untouchedStoreChangesNoFile();
    void validate_data();
    void validate();
    void commandStates_data();
    void commandStates();
    void rowFollowsTheNumberAfterASort();
    void linksOutOfTheDataFolderAreNotFollowed_data();
    void linksOutOfTheDataFolderAreNotFollowed();
};

void TestEditSession::untouchedStoreChangesNoFile_data()
{
    // Cells as the row holds them, and what the controls make of them.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("controls");
    // Plain cells are shown as they are, so the controls need no adjustment.
    QTest::newRow("plain") << QStringList{"Art=Dampf", "Artikel-Nr.=100", "Länge=245"}
                           << QStringList{};
    // Each cell text here is one a control cannot show as it stands, and the right-hand list is
    // what the control shows instead; for example "Adr.=0078" is shown as 78 and "Hersteller= Roco
    // " as ROCO.
    QTest::newRow("texts no control shows")
        << QStringList{"Art=Dampf",    "Artikel-Nr.=100",   "Dig.Fmt.=MM1",
                       "Licht=X>",     "Länge=26,5",        "Anzahl=2 Stück",
                       "Preis=99,999", "Hersteller= Roco ", "Adr.=0078"}
        << QStringList{"digitalFormat=", "light=",        "length=0",  "quantity=1",
                       "price=100",      "producer=ROCO", "address=78"};
    QTest::newRow("empty amounts and zero quantity")
        << QStringList{"Art=Dampf", "Artikel-Nr.=100", "Länge=abc", "Anzahl=0"}
        << QStringList{"length=0", "quantity=1"};
}

void TestEditSession::untouchedStoreChangesNoFile()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, controls);
    Fixture f;
    // The Attach cell names the description file, so show loads it into the document.
    f.write(cells + QStringList{"Attach=DESC-20240101-000001.txt,"});
    const QMap<QString, QByteArray> before = snapshot(f.data());

    EditSession session;
    QTextDocument description;
    const ShownRecord shown = session.show(f.collection, ListLok, 1, description);
    QVERIFY(shown.problems.isEmpty());
    QVERIFY(description.toPlainText().contains(QStringLiteral("fette")));
    // The controls cannot show every text as it is.
    Record asShown = shown.record;
    for (const QString& control : controls) {
        const QString field = control.section(u'=', 0, 0);
        const QString value = control.section(u'=', 1);
        // A pointer to member picks the Record field named in the row, so one loop can set any of
        // them.
        QString Record::*member = field == u"digitalFormat" ? &Record::digitalFormat
                                  : field == u"light"       ? &Record::light
                                  : field == u"length"      ? &Record::length
                                  : field == u"quantity"    ? &Record::quantity
                                  : field == u"price"       ? &Record::price
                                  : field == u"producer"    ? &Record::producer
                                                            : &Record::address;
        asShown.*member = value;
    }
    // The controls as shown become the reference that store compares against, so values the
    // controls altered for display count as untouched.
    session.setShownControls(asShown);
    session.setTracking(true);

    const StoreOutcome outcome =
        session.store(f.collection, f.tables, ListLok, asShown, description, QDateTime());
    QVERIFY2(outcome.status, qPrintable(outcome.status.message()));
    QVERIFY(outcome.problems.isEmpty());
    const QMap<QString, QByteArray> untouched = snapshot(f.data());
    // Storing unchanged controls must leave every file's name and bytes as they were, although the
    // control values differ from the cell texts.
    QCOMPARE(untouched.keys(), before.keys());
    for (const QString& name : before.keys()) {
        QVERIFY2(untouched.value(name) == before.value(name), qPrintable(name));
    }

    // Changing one field changes that cell only.
    Record changed = asShown;
    // Only Baureihe is edited; the other cells, including those the controls altered, must keep
    // their original texts.
    changed.series = QStringLiteral("BR 01.10");
    QVERIFY(
        session.store(f.collection, f.tables, ListLok, changed, description, QDateTime()).status);
    QMap<QString, QByteArray> after = snapshot(f.data());
    ItemList stored(Layout::Vehicle);
    QVERIFY(LoadListFile(stored, f.collection.listFilePath(ListLok)).ok());
    ItemList expected(Layout::Vehicle);
    // The expected row is read from the bytes before storing, with only the Baureihe cell set.
    readListFileContent(expected, before.value(QStringLiteral("LOCOMOTIVES.CSV")));
    expected.setCell(1, ColumnByHeader(expected, QStringLiteral("Baureihe")),
                     QStringLiteral("BR 01.10"));
    QCOMPARE(stored.row(1), expected.row(1));
    after.remove(QStringLiteral("LOCOMOTIVES.CSV"));
    QMap<QString, QByteArray> rest = before;
    rest.remove(QStringLiteral("LOCOMOTIVES.CSV"));
    // Every other file of the data folder is unchanged.
    QCOMPARE(after, rest);
}

void TestEditSession::validate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem"); // empty: accepted
    QTest::newRow("amount") << "price"
                            << "12,50"
                            << "";
    QTest::newRow("amount no number") << "price"
                                      << "zwanzig"
                                      << "Preis: \"zwanzig\"";
    QTest::newRow("catalogue value") << "catalogueValue"
                                     << "1x"
                                     << "Katalogwert: \"1x\"";
    QTest::newRow("date") << "date"
                          << "15.03.2019"
                          << "";
    QTest::newRow("date no date") << "date"
                                  << "31.02.2019"
                                  << "Kaufdatum: \"31.02.2019\"";
    // With 2026-12-12 as today, a year far in the future and one far in the past are both refused
    // with a message naming the year.
    QTest::newRow("date slip of the year") << "date"
                                           << "15.03.6202"
                                           << "Kaufdatum: Das Jahr 6202";
    QTest::newRow("date long ago") << "date"
                                   << "01.01.1850"
                                   << "Kaufdatum: Das Jahr 1850";
    QTest::newRow("address") << "address"
                             << "10239"
                             << "";
    // 10239 is accepted, while 10240 and 0 are refused.
    QTest::newRow("address too high") << "address"
                                      << "10240"
                                      << "Adresse: \"10240\"";
    QTest::newRow("address zero") << "address"
                                  << "0"
                                  << "Adresse: \"0\"";
}

void TestEditSession::validate()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, problem);
    // The German locale makes "12,50" read with a decimal comma and dates as day.month.year.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EditSession session;
    session.setTracking(true);
    Record controls;
    if (field == u"date") {
        // The date counts as edited only after noteDateChange; the second check below turns that
        // off again with setDateChanged(false).
        session.noteDateChange();
        controls.date = value;
    } else if (field == u"price") {
        controls.price = value;
    } else if (field == u"catalogueValue") {
        controls.catalogueValue = value;
    } else {
        controls.address = value;
    }
    // Validation takes the given day as today, so the result does not depend on when the test
    // runs.
    const QStringList problems = session.validate(controls, QDate(2026, 12, 12));
    if (problem.isEmpty()) {
        QCOMPARE(problems, QStringList());
    } else {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(problem), qPrintable(problems.first()));
    }
    // A value the user did not change is never refused.
    session.setShownControls(controls);
    session.setDateChanged(false);
    QCOMPARE(session.validate(controls, QDate(2026, 12, 12)), QStringList());
    QLocale::setDefault(QLocale::system());
}

void TestEditSession::commandStates_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("rowsHidden");
    // save, delete, copy, next, previous, renumber, sell, bought, notSold
    QTest::addColumn<QString>("enabled");
    QTest::newRow("locomotives, middle row")
        << int(ListLok) << 2 << false << "save delete copy next previous renumber sell";
    QTest::newRow("locomotives, filtered") << int(ListLok) << 1 << true << "save copy next";
    // On the last row there is no next, and the wish list offers bought instead of sell.
    QTest::newRow("wish list, last row")
        << int(ListWanted) << 3 << false << "save delete copy previous renumber bought";
    QTest::newRow("sales, no row") << int(ListSales) << -1 << false << "save renumber notSold";
}

void TestEditSession::commandStates()
{
    QFETCH(int, list);
    QFETCH(int, row);
    QFETCH(bool, rowsHidden);
    QFETCH(QString, enabled);
    CommandInput input;
    input.activeList = list;
    // Art and article number are filled and there are four rows, with row 0 holding the headers,
    // so rowHasNumber is true only for real rows and row -1 means none is shown.
    input.hasArt = true;
    input.hasArticleNumber = true;
    input.row = row;
    input.rowCount = 4;
    input.rowHasNumber = row >= 1;
    input.rowsHidden = rowsHidden;
    const CommandStates s = vm::commandStates(input);
    QStringList on;
    // The table lists the commands in the same order as the expected texts, so the joined names
    // compare as one string.
    const QList<QPair<const char*, bool>> all = {
        {"save", s.save}, {"delete", s.deleteRecord}, {"copy", s.copyRecord},
        {"next", s.next}, {"previous", s.previous},   {"renumber", s.renumber},
        {"sell", s.sell}, {"bought", s.bought},       {"notSold", s.notSold},
    };
    for (const auto& [name, state] : all) {
        if (state) {
            on << QString::fromLatin1(name);
        }
    }
    QCOMPARE(on.join(u' '), enabled);
    QVERIFY(!s.findImageWeb); // needs a producer
}

void TestEditSession::rowFollowsTheNumberAfterASort()
{
    Fixture f;
    // Row 1 gets series BR 44, and row 2, added below, gets BR 01.
    f.write({"Art=Dampf", "Baureihe=BR 44", "Artikel-Nr.=1"});
    ItemList& list = f.collection.list(ListLok);
    list.appendRow();
    list.setCell(2, 0, QStringLiteral("0002"));
    list.setCell(2, 2, QStringLiteral("BR 01"));
    EditSession session;
    QTextDocument description;
    session.show(f.collection, ListLok, 1, description);
    QCOMPARE(session.rowIn(list), 1);
    // Sorting by the series column puts BR 01 first, so the shown record 0001 moves to row 2, and
    // the session finds it again by its number.
    sortByColumn(list, 2);
    QCOMPARE(session.rowIn(list), 2);
    // A new record gets the next free number after 0001 and 0002 and has no row in the list.
    session.startNew(f.collection, ListLok);
    QCOMPARE(session.number(), QStringLiteral("0003"));
    QCOMPARE(session.rowIn(list), -1);
}

void TestEditSession::linksOutOfTheDataFolderAreNotFollowed_data()
{
    QTest::addColumn<QStringList>("links"); // names in DATA that lead outside
    QTest::newRow("description") << QStringList{"DESC-20240101-000001.txt"};
    QTest::newRow("record settings") << QStringList{"CFG-20240101-000001.txt"};
    QTest::newRow("both") << QStringList{"DESC-20240101-000001.txt", "CFG-20240101-000001.txt"};
}

void TestEditSession::linksOutOfTheDataFolderAreNotFollowed()
{
    QFETCH(QStringList, links);
    Fixture f;
    f.write({"Art=Dampf", "Artikel-Nr.=1", "Attach=DESC-20240101-000001.txt,"});
    QTemporaryDir outside;
    for (const QString& name : links) {
        const QString target = QDir(outside.path()).filePath(name);
        writeBytes(target, "fremd");
        // The real file is removed first because the link is created under its name.
        QFile::remove(QDir(f.data()).filePath(name));
        if (!QFile::link(target, QDir(f.data()).filePath(name))) {
            // Skipped where the system cannot create the link.
            QSKIP("symbolic links are not available here");
        }
    }
    EditSession session;
    QTextDocument description;
    const ShownRecord shown = session.show(f.collection, ListLok, 1, description);
    // show reports a single problem even when both files are links, and reads neither through
    // them.
    QCOMPARE(shown.problems.size(), 1);
    QVERIFY(session.descriptionFile().isEmpty());
    QVERIFY(!description.toPlainText().contains(QStringLiteral("fremd")));
    session.setShownControls(shown.record);
    session.setTracking(true);
    Record changed = shown.record;
    changed.series = QStringLiteral("BR 01");
    // Storing a change at a given time writes the description to a new file named after that time
    // rather than through the link.
    const StoreOutcome outcome =
        session.store(f.collection, f.tables, ListLok, changed, description,
                      QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
    QVERIFY2(outcome.status, qPrintable(outcome.status.message()));
    QCOMPARE(outcome.stored.descriptionFile, QStringLiteral("DESC-20250101-120000.txt"));
    // The files outside keep their bytes, and the links stay links.
    for (const QString& name : links) {
        QCOMPARE(readBytes(QDir(outside.path()).filePath(name)), QByteArray("fremd"));
        QVERIFY(QFileInfo(QDir(f.data()).filePath(name)).isSymLink());
    }
}

QTEST_GUILESS_MAIN(TestEditSession)
#include "tst_editsession.moc"
