/*
 * Checks a record's picture list: whether a picture can move left or right, where it ends up, and
 * what happens to its file when the picture is deleted from the record. DeletePictureNumber takes
 * the record's picture names, a picture number starting at one, the data folder, all five lists
 * and the record's place. It always removes the name from the picture list. The rows show when the
 * file itself goes: a file stays if another Attach cell names it, if it lies outside the data
 * folder, or if it belongs to the program.
 */
#include "collection/itemlist.h"
#include "collection/listfile.h"
#include "images/picturelist.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <array>

using namespace vm;
using vm::test::readBytes;
using vm::test::writeBytes;

namespace {

// Five lists whose rows hold the given Attach cells; the accessory list has
// its own layout.
struct Lists {
    // Index 2 uses the accessory layout and the others the vehicle layout, so the Attach column is
    // not at the same place in every list.
    std::array<ItemList, 5> lists{
        ItemList::empty(Layout::Vehicle), ItemList::empty(Layout::Vehicle),
        ItemList::empty(Layout::Accessory), ItemList::empty(Layout::Vehicle),
        ItemList::empty(Layout::Vehicle)};

    void setAttach(int list, int row, const QString& cell)
    {
        ItemList& l = lists[list];
        // Column 0 gets the row number padded to four digits, for example row 2 becomes 0002.
        l.setCell(row, 0, QStringLiteral("%1").arg(row, 4, 10, QLatin1Char('0')));
        // The column is looked up by its header because the layouts differ.
        l.setCell(row, ColumnByHeader(l, QStringLiteral("Attach")), cell);
    }
    // The order matches the list indices used in setAttach and RecordPlace.
    QList<const ItemList*> pointers() const
    {
        return {&lists[0], &lists[1], &lists[2], &lists[3], &lists[4]};
    }
};

} // namespace

class TestPictureList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moves_data();
    void moves();
    void deleteKeepsFilesNamedElsewhere_data();
    void deleteKeepsFilesNamedElsewhere();
    void deleteNeverTouchesOtherFiles_data();
    void deleteNeverTouchesOtherFiles();
    void deleteOutOfRange();
};

void TestPictureList::moves_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("left"); // else right
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("newIndex");
    // Pictures a, b, c.
    QTest::newRow("first left") << 0 << true << false << "a b c" << 0;
    QTest::newRow("first right") << 0 << false << true << "b a c" << 1;
    QTest::newRow("middle left") << 1 << true << true << "b a c" << 0;
    QTest::newRow("middle right") << 1 << false << true << "a c b" << 2;
    QTest::newRow("last left") << 2 << true << true << "a c b" << 1;
    QTest::newRow("last right") << 2 << false << false << "a b c" << 2;
    // With no selection (-1) both moves are disabled and -1 comes back.
    QTest::newRow("none selected") << -1 << false << false << "a b c" << -1;
    QTest::newRow("past the end") << 3 << true << false << "a b c" << 3;
}

void TestPictureList::moves()
{
    QFETCH(int, index);
    QFETCH(bool, left);
    QFETCH(bool, enabled);
    QFETCH(QString, order);
    QFETCH(int, newIndex);
    QStringList pictures{"a", "b", "c"};
    // The can-move checks take the selected index and the picture count, here 3.
    QCOMPARE(left ? canMovePictureLeft(index, 3) : canMovePictureRight(index, 3), enabled);
    QCOMPARE(left ? movePictureLeft(pictures, index) : movePictureRight(pictures, index), newIndex);
    QCOMPARE(pictures.join(u' '), order);
}

void TestPictureList::deleteKeepsFilesNamedElsewhere_data()
{
    QTest::addColumn<int>("otherList"); // -1: no other row
    QTest::addColumn<QString>("otherCell");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<bool>("deleted");
    const QString pic = QStringLiteral("BR 01, links_20240301-090000.jpg");
    const QString quoted = QStringLiteral("\"BR 01, links_20240301-090000.jpg\"");
    // With no other cell naming the picture, its file is deleted; b.jpg stays in the list.
    QTest::newRow("only this record") << -1 << QString() << QStringList{pic, "b.jpg"} << true;
    QTest::newRow("same list") << 0 << "DESC-1.txt," + quoted + "," << QStringList{pic} << false;
    // A moved record keeps its files, so another list can name them too.
    QTest::newRow("sales list") << 4 << "DESC-1.txt," + quoted + "," << QStringList{pic} << false;
    // Names are compared without regard to case, so the accessory row keeps the file.
    QTest::newRow("accessories, other case")
        << 2 << "DESC-1.txt,\"br 01, LINKS_20240301-090000.JPG\"," << QStringList{pic} << false;
    // A record without a description lists the picture first.
    QTest::newRow("first item") << 3 << quoted + "," << QStringList{pic} << false;
    // Only a whole item counts; a name that merely contains the picture's name does not keep it.
    QTest::newRow("name inside another name")
        << 1 << "DESC-1.txt,\"X BR 01, links_20240301-090000.jpg\"," << QStringList{pic} << true;
    // The quoted name after the at sign is a spare-part path and not a picture, so the file is
    // deleted.
    QTest::newRow("spare-part path only")
        << 1 << "DESC-1.txt,,@" + quoted << QStringList{pic} << true;
    // The remaining copy of the name in this same record keeps the file.
    QTest::newRow("listed twice in this record")
        << -1 << QString() << QStringList{pic, pic} << false;
}

void TestPictureList::deleteKeepsFilesNamedElsewhere()
{
    QFETCH(int, otherList);
    QFETCH(QString, otherCell);
    QFETCH(QStringList, pictures);
    QFETCH(bool, deleted);
    QTemporaryDir tmp;
    const QString name = pictures.first();
    const QString path = QDir(tmp.path()).filePath(name);
    writeBytes(path, "jpeg");

    Lists lists;
    // The record itself is row 2 of the locomotives and names the picture.
    lists.setAttach(0, 1, "DESC-0.txt,a.jpg,");
    // The cell lists the pictures quoted and separated by commas, after the description and ending
    // with a comma.
    lists.setAttach(0, 2, "DESC-2.txt,\"" + pictures.join("\",\"") + "\",");
    if (otherList >= 0) {
        lists.setAttach(otherList, 3, otherCell);
    }

    const QStringList before = pictures;
    // Number 1 is the first picture, so pictures.first() is the one removed.
    const PictureDeletion deletion =
        DeletePictureNumber(pictures, 1, tmp.path(), lists.pointers(), RecordPlace{0, 2});
    QVERIFY(deletion.status);
    QCOMPARE(deletion.name, name);
    QCOMPARE(pictures, before.mid(1));
    QCOMPARE(deletion.fileDeleted, deleted);
    QCOMPARE(QFileInfo::exists(path), !deleted);
}

void TestPictureList::deleteNeverTouchesOtherFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // relative to the data folder
    // Each row names something that is not a picture of this record. The name is removed from the
    // list, but the file or folder must stay.
    QTest::newRow("leaves the folder") << "../outside.jpg"
                                       << "../outside.jpg";
    QTest::newRow("list file") << "LOCOMOTIVES.CSV"
                               << "LOCOMOTIVES.CSV";
    QTest::newRow("settings file") << "Velmarotte.INI"
                                   << "Velmarotte.INI";
    QTest::newRow("record settings") << "CFG-20240301-090000.txt"
                                     << "CFG-20240301-090000.txt";
    QTest::newRow("folder") << "Bilder"
                            << "Bilder/";
}

void TestPictureList::deleteNeverTouchesOtherFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QTemporaryDir tmp;
    const QString data = QDir(tmp.path()).filePath("DATA");
    QDir().mkpath(data);
    // cleanPath resolves the dot-dot, so the first row's file really lies beside DATA and not
    // inside it.
    const QString path = QDir::cleanPath(QDir(data).filePath(file));
    if (file.endsWith(u'/')) {
        QVERIFY(QDir().mkpath(path));
    } else {
        writeBytes(path, "keep");
    }

    Lists lists;
    lists.setAttach(1, 1, "DESC-1.txt,\"" + name + "\",");
    QStringList pictures{name};
    const PictureDeletion deletion =
        DeletePictureNumber(pictures, 1, data, lists.pointers(), RecordPlace{1, 1});
    QCOMPARE(deletion.name, name);
    QVERIFY(pictures.isEmpty());
    QVERIFY(!deletion.fileDeleted);
    QVERIFY(QFileInfo::exists(path));
}

void TestPictureList::deleteOutOfRange()
{
    QTemporaryDir tmp;
    writeBytes(QDir(tmp.path()).filePath("a.jpg"), "a");
    Lists lists;
    QStringList pictures{"a.jpg"};
    // With one picture, the numbers 0, 2 and -1 are out of range: nothing is removed, the returned
    // name is empty and the file stays.
    for (int number : {0, 2, -1}) {
        const PictureDeletion deletion =
            DeletePictureNumber(pictures, number, tmp.path(), lists.pointers(), RecordPlace{});
        QVERIFY(deletion.name.isEmpty());
        QCOMPARE(pictures, QStringList{"a.jpg"});
    }
    QVERIFY(QFileInfo::exists(QDir(tmp.path()).filePath("a.jpg")));
}

QTEST_GUILESS_MAIN(TestPictureList)
#include "tst_picturelist.moc"
