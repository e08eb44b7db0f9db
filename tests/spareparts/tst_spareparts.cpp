/*
 * Tests the spare-part helpers: building a web link for an article from built-in or
 * user-configured templates, writing and reading the local spare-part file item inside an Attach
 * cell, and choosing which address a viewer loads. Each slot with a _data partner runs once per
 * row added there, and QFETCH reads that row's columns. The setLocalFile test checks that an edit
 * reads back through localSpareFile and leaves the rest of the cell unchanged, both as raw items
 * and as readAttachCell parses them. viewLooksAtTheDisk checks that the overload without an exists
 * flag takes it from the file system.
 */
#include "spareparts/spareparts.h"

#include "collection/attachcell.h"
#include "common/commatext.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using namespace vm;
using namespace Qt::StringLiterals;

namespace {

// Every item of an Attach cell that names no spare-part file, in order.
QStringList itemsWithoutSpareFile(const QString& cell)
{
    // Items in quotes stay whole even when they hold a comma, as the "a,b.png" row shows.
    QStringList items = readCommaText(cell);
    // The first item is the description's place: it is compared emptied.
    if (!items.isEmpty() && items.first().contains(u'@')) {
        items.first().clear();
    }
    // Every remaining '@' item is dropped wherever it stands, so a stale earlier spare-file item
    // and the current one both vanish.
    items.removeIf([](const QString& item) { return item.contains(u'@'); });
    // Trailing empty items are trimmed so a cell with and without its ",,@file" tail compare
    // equal: "DESC-1.txt,a.jpg,,@/old.pdf" and "DESC-1.txt,a.jpg," both give {"DESC-1.txt",
    // "a.jpg"}.
    while (!items.isEmpty() && items.last().isEmpty()) {
        items.removeLast();
    }
    return items;
}

} // namespace

class TestSpareParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void link_data();
    void link();
    void setLocalFile_data();
    void setLocalFile();
    void refusedPaths_data();
    void refusedPaths();
    void view_data();
    void view();
    void viewLooksAtTheDisk();
};

void TestSpareParts::link_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("producer");
    QTest::addColumn<QString>("article");
    QTest::addColumn<QString>("link");

    // The '*' marks where the article number goes; the section uses CRLF line ends, and this text
    // also serves the "no template" row, where it does not cover the producer.
    const QString roco = u"[SPARE_LINKS]\r\nROCO=http://spares.example.org/roco/*.pdf\r\n"_s;

    QTest::newRow("built-in, no entry")
        << QString() << u"Märklin"_s << u"37123"_s
        << u"https://media.maerklin.example.com/product_files/1/pdf/37123_explo.pdf"_s;
    QTest::newRow("built-in chosen upper-cased")
        << QString() << u"fleischmann"_s << u"4711"_s
        << u"https://www.fleischmann.example.com/fileadmin/downloads/Ersatzteilblaetter/4711.pdf"_s;
    QTest::newRow("built-in with query")
        << QString() << u"Piko"_s << u"51000"_s
        << u"https://www.piko.example.com/produkt_db/"
           u"check.php?page=ersatzteil_neu&grand_id=3&parent_id=15&id=51000"_s;
    QTest::newRow("user template, key found without regard to case")
        << roco << u"Roco"_s << u"72000"_s << u"http://spares.example.org/roco/72000.pdf"_s;
    QTest::newRow("user template for an unknown producer")
        << u"[spare_links]\r\nbrawa=http://b.example.org/?nr=*\r\n"_s << u"Brawa"_s << u"45"_s
        << u"http://b.example.org/?nr=45"_s;
    // A key with an empty value counts as absent, so the built-in template applies.
    QTest::newRow("empty user value falls back to built-in")
        << u"[SPARE_LINKS]\r\nRoco=\r\n"_s << u"Roco"_s << u"1"_s
        << u"https://www.roco.example.com/fileadmin/downloads/Ersatzteilblaetter/1.pdf"_s;
    QTest::newRow("no template") << roco << u"Brawa"_s << u"45"_s << QString();
    // Built-in templates need the whole producer name; a longer name that starts with a known one
    // gets no link.
    QTest::newRow("built-in name must match exactly")
        << QString() << u"Märklin Digital"_s << u"1"_s << QString();
    // An empty producer gives no link even though the section holds an empty key with a template.
    QTest::newRow("empty producer")
        << u"[SPARE_LINKS]\r\n=x*\r\n"_s << QString() << u"1"_s << QString();
    QTest::newRow("star twice") << u"[SPARE_LINKS]\r\nX=http://x.example.org/*/*.pdf\r\n"_s
                                << u"x"_s << u"12"_s << u"http://x.example.org/12/12.pdf"_s;
    QTest::newRow("no star: unchanged") << u"[SPARE_LINKS]\r\nX=http://x.example.org/all.pdf\r\n"_s
                                        << u"X"_s << u"12"_s << u"http://x.example.org/all.pdf"_s;
    // The article number goes in verbatim, with no trimming and no URL encoding, so the blank and
    // the '&' reach the link.
    QTest::newRow("article number as typed")
        << u"[SPARE_LINKS]\r\nX=http://x.example.org/?id=*\r\n"_s << u"X"_s << u" 12 a&b"_s
        << u"http://x.example.org/?id= 12 a&b"_s;
    // An empty article number still fills the template, giving a link that ends in "/.pdf" rather
    // than no link.
    QTest::newRow("empty article number")
        << QString() << u"ROCO"_s << QString()
        << u"https://www.roco.example.com/fileadmin/downloads/Ersatzteilblaetter/.pdf"_s;
}

void TestSpareParts::link()
{
    QFETCH(QString, settings);
    QFETCH(QString, producer);
    QFETCH(QString, article);
    QFETCH(QString, link);
    // Empty settings text leaves no user section, so only built-in templates can match.
    IniFile ini;
    ini.setText(settings);
    QCOMPARE(spareLink(ini, producer, article), link);
}

void TestSpareParts::setLocalFile_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    // A new spare-file item goes after the pictures, behind an empty item, with '@' before the
    // path.
    QTest::newRow("added after the pictures")
        << u"DESC-20240101120000.txt,a.jpg,b.jpg,"_s << u"/home/u/x.pdf"_s
        << u"DESC-20240101120000.txt,a.jpg,b.jpg,,@/home/u/x.pdf"_s;
    // An existing '@' item is replaced where it stands.
    QTest::newRow("replaced in place")
        << u"DESC-1.txt,a.jpg,,@/old.pdf"_s << u"/new.pdf"_s << u"DESC-1.txt,a.jpg,,@/new.pdf"_s;
    // Clearing removes only the '@' item; the empty item before it stays, hence the trailing
    // comma.
    QTest::newRow("cleared") << u"DESC-1.txt,a.jpg,,@/old.pdf"_s << QString()
                             << u"DESC-1.txt,a.jpg,"_s;
    // A path with a blank is written as one quoted item, the '@' inside the quotes.
    QTest::newRow("quoted items stay one item")
        << u"DESC-1.txt,\"my pic.jpg\",\"a,b.png\",,@/old.pdf"_s << u"/Eigene Dateien/x.pdf"_s
        << u"DESC-1.txt,\"my pic.jpg\",\"a,b.png\",,\"@/Eigene Dateien/x.pdf\""_s;
    // An empty cell gets empty description and picture places first: ",,@/x.pdf".
    QTest::newRow("empty cell set") << QString() << u"/x.pdf"_s << u",,@/x.pdf"_s;
    QTest::newRow("empty cell cleared") << QString() << QString() << QString();
    // Setting also drops an earlier '@' item, so exactly one spare-file item remains, at the end.
    QTest::newRow("stale earlier item dropped on set")
        << u"DESC-1.txt,@/a.pdf,pic.jpg,,@/b.pdf"_s << u"/c.pdf"_s
        << u"DESC-1.txt,pic.jpg,,@/c.pdf"_s;
    // Clearing must not let an earlier item become the file that counts.
    QTest::newRow("every item cleared")
        << u"DESC-1.txt,@/a.pdf,pic.jpg,,@/b.pdf"_s << QString() << u"DESC-1.txt,pic.jpg,"_s;
    QTest::newRow("first item keeps its place")
        << u"@/a.pdf,pic.jpg"_s << QString() << u",pic.jpg"_s;
    QTest::newRow("no description") << u",pic.jpg,"_s << u"/x.pdf"_s << u",pic.jpg,,@/x.pdf"_s;
    // A double quote in the path is doubled inside the quoted item.
    QTest::newRow("path with a double quote")
        << u"DESC-1.txt,"_s << u"/a\"b.pdf"_s << u"DESC-1.txt,,\"@/a\"\"b.pdf\""_s;
}

void TestSpareParts::setLocalFile()
{
    QFETCH(QString, cell);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    QString edited = cell;
    // Every row here expects the Status to report success.
    QVERIFY(setLocalSpareFile(edited, path).ok());
    QCOMPARE(edited, expected);
    // Reading back must give exactly the path set, and an empty string after clearing.
    QCOMPARE(localSpareFile(edited), path);
    QCOMPARE(itemsWithoutSpareFile(edited), itemsWithoutSpareFile(cell));
    // Besides the raw items, the parsed description file and picture list must stay the same.
    const AttachCell before = readAttachCell(cell);
    const AttachCell after = readAttachCell(edited);
    QCOMPARE(after.descriptionFile, before.descriptionFile);
    QCOMPARE(after.pictures, before.pictures);
}

void TestSpareParts::refusedPaths_data()
{
    QTest::addColumn<QString>("path");
    // Each refused path holds an '@', a line break or a tab.
    QTest::newRow("at sign") << u"/home/a@b/x.pdf"_s;
    QTest::newRow("line break") << u"/home/x\n.pdf"_s;
    QTest::newRow("tab") << u"/home/x\t.pdf"_s;
}

void TestSpareParts::refusedPaths()
{
    QFETCH(QString, path);
    const QString cell = u"DESC-1.txt,a.jpg,,@/old.pdf"_s;
    QString edited = cell;
    // On refusal the cell must stay exactly as it was, and the message must contain
    // "Ersatzteilliste".
    const Status status = setLocalSpareFile(edited, path);
    QVERIFY(!status.ok());
    QVERIFY(status.message().contains(u"Ersatzteilliste"));
    QCOMPARE(edited, cell);
}

void TestSpareParts::view_data()
{
    // noSpareList switches the view off; exists stands in for whether the local file is on disk;
    // notice says whether a missing-file message is expected.
    QTest::addColumn<bool>("noSpareList");
    QTest::addColumn<QString>("localFile");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("notice");

    const QString link = u"https://www.roco.example.com/x/1.pdf"_s;
    // The address expected whenever nothing is to be shown.
    const QString blank = u"about:blank"_s;

    // Switched off, nothing loads, even with an existing local file and a link.
    QTest::newRow("off: nothing loaded")
        << true << u"/tmp/a.pdf"_s << true << link << blank << false;
    QTest::newRow("local file wins over the link")
        << false << u"/tmp/a.pdf"_s << true << link << u"file:///tmp/a.pdf"_s << false;
    // A local path becomes a fully encoded file URL: the blank, '#' and 'ä' are percent-encoded.
    QTest::newRow("local file encoded as an address")
        << false << u"/tmp/Teile #2 ä.pdf"_s << true << QString()
        << u"file:///tmp/Teile%20%232%20%C3%A4.pdf"_s << false;
    // A missing local file gives a notice and a blank page, without falling back to the link.
    QTest::newRow("missing local file: notice, no fallback")
        << false << u"/tmp/a.pdf"_s << false << link << blank << true;
    // "C:" is taken as a drive letter of a local path, not as a URL scheme.
    QTest::newRow("a drive letter is a path")
        << false << u"C:\\Listen\\a.pdf"_s << false << link << blank << true;
    // A web address in the local field loads as it is, without a notice, whatever exists says.
    QTest::newRow("web address in the field") << false << u"https://x.example.org/a.pdf"_s << false
                                              << link << u"https://x.example.org/a.pdf"_s << false;
    // A file: URL is treated as a local file, so a missing one also gives a notice.
    QTest::newRow("missing file address")
        << false << u"file:///tmp/a.pdf"_s << false << QString() << blank << true;
    QTest::newRow("link") << false << QString() << false << link << link << false;
    QTest::newRow("nothing") << false << QString() << false << QString() << blank << false;
}

void TestSpareParts::view()
{
    QFETCH(bool, noSpareList);
    QFETCH(QString, localFile);
    QFETCH(bool, exists);
    QFETCH(QString, link);
    QFETCH(QString, address);
    QFETCH(bool, notice);

    const SpareListView view = spareListView(noSpareList, localFile, exists, link);
    QCOMPARE(view.address, address);
    // A notice must name the local file and contain "nicht gefunden".
    QCOMPARE(!view.notice.isEmpty(), notice);
    if (notice) {
        QVERIFY(view.notice.contains(localFile));
        QVERIFY(view.notice.contains(u"nicht gefunden"));
    }
}

void TestSpareParts::viewLooksAtTheDisk()
{
    // The temporary directory and its files go away when dir is destroyed.
    QTemporaryDir dir;
    const QString present = QDir(dir.path()).filePath(u"Ersatzteile.pdf"_s);
    // A few bytes are written so the file really exists on disk.
    vm::test::writeBytes(present, "%PDF-1.4\n");
    const QString absent = QDir(dir.path()).filePath(u"fehlt.pdf"_s);

    QCOMPARE(spareListView(false, present, QString()).address,
             QUrl::fromLocalFile(present).toString(QUrl::FullyEncoded));
    QVERIFY(spareListView(false, present, QString()).notice.isEmpty());
    // An absent path must give the same view as the overload told exists is false.
    QCOMPARE(spareListView(false, absent, QString()),
             spareListView(false, absent, false, QString()));
    // A directory counts as no file: same view as exists false.
    QCOMPARE(spareListView(false, dir.path(), QString()),
             spareListView(false, dir.path(), false, QString()));
}

QTEST_GUILESS_MAIN(TestSpareParts)
#include "tst_spareparts.moc"
