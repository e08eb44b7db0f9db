/*
 * Tests that vm::isPlainFileName accepts only bare file names, and that vm::joinSafely and
 * vm::leadsOutside refuse names or symbolic links that reach past a base folder. checksNames runs
 * a table of names through both the name check and the join, and the two must agree on every row.
 * refusesLinksLeadingOutside builds a fresh temporary tree for each row, holding DATA, DATA2, a
 * file outside both and a link named Verweis to DATA. It then adds the row's own link and asks
 * leadsOutside, and for plain names also joinSafely, about the resulting path.
 */
#include "common/safepath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using namespace Qt::StringLiterals;

class TestSafePath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checksNames_data();
    void checksNames();
    void refusesLinksLeadingOutside_data();
    void refusesLinksLeadingOutside();
};

void TestSafePath::checksNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");

    // Names that only look odd stay plain: leading dots or blanks, inner blanks, non-ASCII letters
    // and a doubled dot before the extension each still name one file inside the folder.
    QTest::newRow("record file") << u"DESC-20240101-101010.txt"_s << true;
    QTest::newRow("blank in name") << u"Bild 1.jpg"_s << true;
    QTest::newRow("leading dots") << u"..x.jpg"_s << true;
    QTest::newRow("hidden file") << u".bild"_s << true;
    QTest::newRow("non-ASCII") << u"Lok ä €.jpg"_s << true;
    QTest::newRow("leading blank") << u" Bild.jpg"_s << true;
    QTest::newRow("dot at the start of the extension") << u"Bild..jpg"_s << true;

    // Refused rows cover names that mean the folder itself or its parent, hold a separator of
    // either platform, start with a drive or UNC prefix, or carry a NUL or another control
    // character.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot") << u"."_s << false;
    QTest::newRow("dot dot") << u".."_s << false;
    QTest::newRow("parent with slash") << u"../x.jpg"_s << false;
    QTest::newRow("parent with backslash") << u"..\\x.jpg"_s << false;
    QTest::newRow("subfolder") << u"a/b.jpg"_s << false;
    QTest::newRow("subfolder backslash") << u"a\\b.jpg"_s << false;
    QTest::newRow("absolute") << u"/etc/passwd"_s << false;
    QTest::newRow("trailing slash") << u"x/"_s << false;
    QTest::newRow("UNC") << u"\\\\server\\share"_s << false;
    QTest::newRow("drive only") << u"C:"_s << false;
    QTest::newRow("drive relative") << u"C:x.jpg"_s << false;
    QTest::newRow("drive absolute") << u"C:\\x.jpg"_s << false;
    // The _s literal takes its length from the literal, so the embedded NUL stays inside the
    // QString instead of ending it after "a".
    QTest::newRow("NUL") << u"a\0.jpg"_s << false;
    // Windows drops a final dot or blank, so the name would mean another file.
    QTest::newRow("final dot") << u"Bild.jpg."_s << false;
    QTest::newRow("final blank") << u"Bild.jpg "_s << false;
    QTest::newRow("only dots") << u"..."_s << false;
    QTest::newRow("tab") << u"Bild\t1.jpg"_s << false;
    QTest::newRow("line break") << u"Bild\n1.jpg"_s << false;
    QTest::newRow("control character 0x1F") << u"Bild\x1F.jpg"_s << false;
}

void TestSafePath::checksNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);

    QCOMPARE(vm::isPlainFileName(name), plain);

    // The join must succeed for exactly the names the check calls plain, so each row checks both
    // functions against one expectation.
    const std::optional<QString> joined = vm::joinSafely(u"/data/DATA"_s, name);
    QCOMPARE(joined.has_value(), plain);
    if (plain) {
        // A trailing slash on the base must not be doubled: "/data/DATA" and "/data/DATA/" both
        // give "/data/DATA/" followed by the name.
        QCOMPARE(*joined, u"/data/DATA/"_s + name);
        QCOMPARE(vm::joinSafely(u"/data/DATA/"_s, name).value_or(QString()), *joined);
    }
}

void TestSafePath::refusesLinksLeadingOutside_data()
{
    QTest::addColumn<QString>("folder"); // relative to the test folder
    QTest::addColumn<QString>("name");   // relative to folder
    QTest::addColumn<QString>("linkTo"); // empty: name is no link of its own
    QTest::addColumn<bool>("outside");

    const QString data = u"DATA"_s;
    QTest::newRow("file") << data << u"Lok.jpg"_s << QString() << false;
    QTest::newRow("missing file") << data << u"fehlt.jpg"_s << QString() << false;
    // In link rows, name is created as a symbolic link to linkTo, a target relative to the link's
    // own folder. "../DATA/Lok.jpg" leaves DATA and comes back, so it is expected to stay inside.
    QTest::newRow("link to a file inside") << data << u"a.jpg"_s << u"Lok.jpg"_s << false;
    QTest::newRow("link out and back in") << data << u"a.jpg"_s << u"../DATA/Lok.jpg"_s << false;
    QTest::newRow("link to a file outside") << data << u"a.jpg"_s << u"../geheim.txt"_s << true;
    QTest::newRow("link to an absolute path") << data << u"a.jpg"_s << u"/etc/passwd"_s << true;
    QTest::newRow("link to a folder outside") << data << u"a"_s << u".."_s << true;
    // DATA2 begins with the same letters as DATA but is another folder, so a link into it counts
    // as outside.
    QTest::newRow("link to a folder of similar name")
        << data << u"a.jpg"_s << u"../DATA2/Lok.jpg"_s << true;
    // A link whose target does not exist is expected to count as outside, even when the target
    // name would lie inside DATA.
    QTest::newRow("dangling link") << data << u"a.jpg"_s << u"../fehlt.jpg"_s << true;
    QTest::newRow("dangling link that would stay inside")
        << data << u"a.jpg"_s << u"fehlt.jpg"_s << true;
    // Verweis is the link to DATA made below; the expected false means a base that is itself
    // reached through a link is accepted, and so are links inside it that lead back to DATA.
    QTest::newRow("data folder reached through a link")
        << u"Verweis"_s << u"Lok.jpg"_s << QString() << false;
    QTest::newRow("link inside a data folder reached through a link")
        << u"Verweis"_s << u"a.jpg"_s << u"../DATA/Lok.jpg"_s << false;
    // Names with a folder never come out of joinSafely, but leadsOutside
    // also follows a link on the way.
    QTest::newRow("through a linked folder") << data << u"a/geheim.txt"_s << QString() << true;
    QTest::newRow("missing file in a linked folder")
        << data << u"a/fehlt.txt"_s << QString() << true;
    QTest::newRow("dot dot") << data << u"../geheim.txt"_s << QString() << true;
}

void TestSafePath::refusesLinksLeadingOutside()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, linkTo);
    QFETCH(bool, outside);

    // Each row gets a new temporary tree, so links made for one row never affect another;
    // QTemporaryDir removes the tree when the slot returns.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(root.mkdir(u"DATA"_s));
    QVERIFY(root.mkdir(u"DATA2"_s));
    vm::test::writeBytes(root.filePath(u"DATA/Lok.jpg"_s), "Lok");
    vm::test::writeBytes(root.filePath(u"DATA2/Lok.jpg"_s), "fremd");
    vm::test::writeBytes(root.filePath(u"geheim.txt"_s), "geheim");
    // The link target is relative and resolves from the link's folder, so Verweis points at
    // root/DATA.
    QVERIFY(QFile::link(u"DATA"_s, root.filePath(u"Verweis"_s)));
    // Only rows whose name holds a folder need DATA/a, a link to the test root, so that
    // a/geheim.txt reaches the outside file through it.
    if (name.contains(u'/')) {
        QVERIFY(QFile::link(u".."_s, root.filePath(u"DATA/a"_s)));
    }
    const QString base = root.filePath(folder);
    // The path is built by plain concatenation, which is also the form joinSafely is expected to
    // return for an accepted name.
    const QString path = base + u'/' + name;
    if (!linkTo.isEmpty()) {
        QVERIFY(QFile::link(linkTo, path));
    }

    QCOMPARE(vm::leadsOutside(base, path), outside);
    // joinSafely is asked only about plain names; for those it must refuse exactly where
    // leadsOutside reports outside, and otherwise return the same path.
    if (vm::isPlainFileName(name)) {
        const std::optional<QString> joined = vm::joinSafely(base, name);
        QCOMPARE(joined.has_value(), !outside);
        if (joined) {
            QCOMPARE(*joined, path);
        }
    }
}

QTEST_GUILESS_MAIN(TestSafePath)
#include "tst_safepath.moc"
