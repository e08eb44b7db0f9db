/*
 * Tests how Collection loads and guards its list files in a temporary data folder. Missing files
 * give empty lists with headers, and an unreadable file is reported while the other lists still
 * load. A file cut at a NUL is blocked from saving until keepDamagedCopy sets the original bytes
 * aside. Files are written with SaveListFile and writeBytes and read back with readBytes so exact
 * bytes can be compared.
 */
#include "collection/collection.h"
#include "collection/listfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using namespace vm;
using vm::test::readBytes;
using vm::test::writeBytes;

class TestCollection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingFilesGiveEmptyLists();
    void unreadableListIsReportedAndKeptSafe();
    void damagedListKeepsACopyWhenTheUserGoesOn();
};

void TestCollection::missingFilesGiveEmptyLists()
{
    QTemporaryDir dir;
    Collection collection(ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte"))));
    collection.createDataFolder();
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("DATA"))).isDir());
    // No list file exists yet, and still loadAll reports no error.
    QVERIFY(collection.loadAll().isEmpty());
    for (int i = 0; i < kListCount; ++i) {
        const ItemList& list = collection.list(i);
        // Each missing list becomes two rows, the first holding the layout's headers; supplies
        // have 17 columns, the other lists 25.
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.columnCount(), i == ListSupplies ? 17 : 25);
        QCOMPARE(list.row(0), layoutHeaders(list.layout()));
    }
    // Reading writes nothing.
    QVERIFY(QDir(dir.filePath(QStringLiteral("DATA"))).isEmpty());
}

void TestCollection::unreadableListIsReportedAndKeptSafe()
{
    QTemporaryDir dir;
    const ProgramPaths paths =
        ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")));
    Collection collection(paths);
    collection.createDataFolder();

    // Locomotives readable, wagons unreadable (a folder under the file's name),
    // accessories after it readable.
    ItemList locos = ItemList::empty(Layout::Vehicle);
    locos.setCell(1, 0, QStringLiteral("0001"));
    locos.setCell(1, 2, QStringLiteral("BR 01"));
    QVERIFY(SaveListFile(locos, collection.listFilePath(ListLok)).ok());
    QVERIFY(QDir().mkpath(collection.listFilePath(ListWag)));
    ItemList supplies = ItemList::empty(Layout::Accessory);
    supplies.setCell(1, 2, QStringLiteral("Stellwerk"));
    QVERIFY(SaveListFile(supplies, collection.listFilePath(ListSupplies)).ok());
    const QByteArray lokBytes = readBytes(collection.listFilePath(ListLok));

    // Loading goes on after the wagon list fails, and the one error names that list's file.
    const QStringList errors = collection.loadAll();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains(QStringLiteral("WAGGONS.CSV")));
    QCOMPARE(collection.list(ListLok).cell(1, 2), QStringLiteral("BR 01"));
    QCOMPARE(collection.list(ListSupplies).cell(1, 2), QStringLiteral("Stellwerk"));

    // The list that failed to load is blocked from saving, so the folder under its name is not
    // replaced by an empty list.
    QVERIFY(collection.list(ListWag).isWriteBlocked());
    const Status refused = collection.save(ListWag);
    QVERIFY(!refused.ok());
    QVERIFY(refused.message().contains(QStringLiteral("WAGGONS.CSV")));
    QVERIFY(QFileInfo(collection.listFilePath(ListWag)).isDir());

    QVERIFY(collection.save(ListLok).ok());
    // Saving an unchanged list writes back exactly the bytes SaveListFile wrote before.
    QCOMPARE(readBytes(collection.listFilePath(ListLok)), lokBytes);
}

void TestCollection::damagedListKeepsACopyWhenTheUserGoesOn()
{
    QTemporaryDir dir;
    Collection collection(ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte"))));
    collection.createDataFolder();
    ItemList locos = ItemList::empty(Layout::Vehicle);
    locos.setCell(1, 0, QStringLiteral("0001"));
    locos.setCell(1, 2, QStringLiteral("BR 01"));
    QVERIFY(SaveListFile(locos, collection.listFilePath(ListLok)).ok());
    // A second row with a NUL inside a cell is appended to a valid file.
    QByteArray damaged = readBytes(collection.listFilePath(ListLok)) + "0002\tL" + '\0' + "k\t\r\n";
    writeBytes(collection.listFilePath(ListLok), damaged);

    QVERIFY(collection.loadAll().isEmpty());
    // A NUL is not an error for loadAll, but it is recorded as damage and blocks saving, which
    // leaves the damaged bytes on disk.
    QVERIFY(collection.damage(ListLok).cutAtNul);
    QVERIFY(collection.list(ListLok).isWriteBlocked());
    QVERIFY(!collection.save(ListLok).ok());
    QCOMPARE(readBytes(collection.listFilePath(ListLok)), damaged);

    QString copy;
    QVERIFY(collection.keepDamagedCopy(ListLok, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), &copy)
                .ok());
    // The copy's name is the list file's name with "_beschädigt_" and the given time stamp before
    // the extension.
    QCOMPARE(copy, QStringLiteral("LOCOMOTIVES_beschädigt_20260102-030405.CSV"));
    QCOMPARE(readBytes(QDir(collection.paths().dataFolder()).filePath(copy)), damaged);
    QVERIFY(!collection.list(ListLok).isWriteBlocked());
    QVERIFY(!collection.damage(ListLok).any());
    // The list file now holds what was read, and reads cleanly.
    QVERIFY(!readBytes(collection.listFilePath(ListLok)).contains('\0'));
    QVERIFY(collection.reload(ListLok).ok());
    QVERIFY(!collection.damage(ListLok).any());
    // The row cut at the NUL kept its number.
    QCOMPARE(collection.list(ListLok).cell(2, 0), QStringLiteral("0002"));
}

QTEST_GUILESS_MAIN(TestCollection)
#include "tst_collection.moc"
