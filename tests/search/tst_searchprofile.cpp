/*
 * Tests loading per-producer search profiles from a .plk file and reading their keys.
 * ProfileSectionName turns a producer name into the section name used for lookup.
 * SearchProfiles::load reads a file, after which exists, debug, hasFindPage and profile answer
 * from what was read, so each test calls load first. A missing file loads without error but holds
 * nothing, and a file cut by a NUL byte reports failure while keeping the sections before it.
 * splitProfileCommand splits one find command at its first colon.
 */
#include "search/searchprofile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using namespace vm;

// Registers FindMode with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(vm::FindMode)

class TestSearchProfile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sectionName_data();
    void sectionName();
    void profileKeys();
    void findPageAndMode_data();
    void findPageAndMode();
    void missingFileHasNoProfiles();
    void damagedFileKeepsProfilesBeforeTheNul();
    void commandItems_data();
    void commandItems();

private:
    // Path of the profile fixture under the directory that VM_TEST_FIXTURES names at build time.
    QString fixture() const
    {
        return QStringLiteral(VM_TEST_FIXTURES "/catalogue-profiles/Velmarotte.plk");
    }
};

void TestSearchProfile::sectionName_data()
{
    QTest::addColumn<QString>("producer");
    QTest::addColumn<QString>("section");
    // Umlauts become two-letter pairs, ß becomes SS and the rest is upper-cased.
    QTest::newRow("umlaut") << QStringLiteral("Märklin") << QStringLiteral("MAERKLIN");
    QTest::newRow("already upper case") << QStringLiteral("MÄRKLIN") << QStringLiteral("MAERKLIN");
    QTest::newRow("all replaced letters")
        << QStringLiteral("äöüÄÖÜß") << QStringLiteral("AEOEUEAEOEUESS");
    // Other accented letters are upper-cased but keep their accents.
    QTest::newRow("other diacritics stay upper case")
        << QStringLiteral("Électrique Škoda ÿ") << QStringLiteral("ÉLECTRIQUE ŠKODA Ÿ");
    // The code page has no upper-case micro sign: it stays.
    QTest::newRow("no upper case in the code page") << QStringLiteral("µ") << QStringLiteral("µ");
    QTest::newRow("blanks and digits") << QStringLiteral("Lgb 2-x") << QStringLiteral("LGB 2-X");
    QTest::newRow("empty") << QString() << QString();
}

void TestSearchProfile::sectionName()
{
    QFETCH(QString, producer);
    QFETCH(QString, section);
    QCOMPARE(ProfileSectionName(producer), section);
}

void TestSearchProfile::profileKeys()
{
    SearchProfiles profiles;
    // load returns a Status whose ok() must hold for the fixture.
    QVERIFY(profiles.load(fixture()).ok());
    QVERIFY(profiles.exists());
    // debug() reads 1 from the fixture, and 0 when no file exists.
    QCOMPARE(profiles.debug(), 1);

    // The file writes the section in mixed case; the name is found anyway.
    const SearchProfile p = profiles.profile(QStringLiteral("Märklin"));
    // The profile carries the normalised section name, not the spelling in the file.
    QCOMPARE(p.section, QStringLiteral("MAERKLIN"));
    QVERIFY(p.hasFindPage);
    QCOMPARE(p.findPage, QStringLiteral("https://example.invalid/artikel/*"));
    QCOMPARE(p.findMode, FindMode::FormCommands);
    // Find commands are kept in file order as whole items, with the colons in their arguments.
    QCOMPARE(p.findCommands,
             QStringList({"POSTFIELD:query", "GETLINK:/artikel/*", "SUBFRAME:form #1", "NOCOLON"}));
    // Quotes keep the blank that ends the start mark; blanks around an
    // unquoted value are dropped.
    QCOMPARE(p.spur, QStringLiteral("Spur: |"));
    QCOMPARE(p.epoche, QStringLiteral("Epoche|<"));
    QCOMPARE(p.luep, QStringLiteral("LüP | mm"));
    QCOMPARE(p.beschr, QStringLiteral("<div class=\"desc\">|</div>"));
    QCOMPARE(p.baureihe, QStringLiteral("Baureihe |<"));
    QCOMPARE(p.imageHttp, QStringLiteral("<img src=\"|\""));
    QCOMPARE(p.imageLarge, QStringLiteral("https://example.invalid/large/*.jpg"));
    QCOMPARE(p.imageMiddle, QStringLiteral("https://example.invalid/middle/*.jpg"));
    QCOMPARE(p.imageSmall, QStringLiteral("https://example.invalid/small/*.jpg"));

    // A section with some keys gives the defaults for the others.
    const SearchProfile piko = profiles.profile(QStringLiteral("Piko"));
    // The Piko section sets only its spur key; the other keys take defaults: no find page, Direct
    // mode, no commands and no large-image address.
    QCOMPARE(piko.spur, QStringLiteral("Spur |"));
    QVERIFY(!piko.hasFindPage);
    QCOMPARE(piko.findMode, FindMode::Direct);
    QVERIFY(piko.findCommands.isEmpty());
    QVERIFY(piko.imageLarge.isEmpty());
}

void TestSearchProfile::findPageAndMode_data()
{
    QTest::addColumn<QString>("producer");
    QTest::addColumn<bool>("hasFindPage");
    QTest::addColumn<QString>("findPage");
    QTest::addColumn<FindMode>("mode");
    // A FINDPAGE key with an empty value still counts as present.
    QTest::newRow("present but empty, search engine")
        << QStringLiteral("Roco") << true << QString() << FindMode::SearchEngine;
    // Keys are matched without regard to letter case, and an unknown mode falls back to Direct.
    QTest::newRow("keys in lower case, unknown mode")
        << QStringLiteral("BRAWA") << true << QStringLiteral("https://example.invalid/?q=*")
        << FindMode::Direct;
    QTest::newRow("mode missing") << QStringLiteral("Gützold") << true
                                  << QStringLiteral("https://example.invalid/g/*")
                                  << FindMode::Direct;
    // A section without the key, or no section at all, gives false and Direct.
    QTest::newRow("section without the key")
        << QStringLiteral("Piko") << false << QString() << FindMode::Direct;
    QTest::newRow("no section") << QStringLiteral("Fleischmann") << false << QString()
                                << FindMode::Direct;
}

void TestSearchProfile::findPageAndMode()
{
    QFETCH(QString, producer);
    QFETCH(bool, hasFindPage);
    QFETCH(QString, findPage);
    QFETCH(FindMode, mode);
    SearchProfiles profiles;
    QVERIFY(profiles.load(fixture()).ok());
    // hasFindPage on the collection must agree with the field of the profile.
    QCOMPARE(profiles.hasFindPage(producer), hasFindPage);
    const SearchProfile p = profiles.profile(producer);
    QCOMPARE(p.hasFindPage, hasFindPage);
    QCOMPARE(p.findPage, findPage);
    QCOMPARE(p.findMode, mode);
}

void TestSearchProfile::missingFileHasNoProfiles()
{
    QTemporaryDir dir;
    SearchProfiles profiles;
    // The temporary directory is empty, so the file does not exist; load still succeeds and no
    // profiles are read.
    QVERIFY(profiles.load(dir.filePath(QStringLiteral("Velmarotte.plk"))).ok());
    QVERIFY(!profiles.exists());
    QVERIFY(!profiles.hasFindPage(QStringLiteral("Märklin")));
    QCOMPARE(profiles.debug(), 0);
}

void TestSearchProfile::damagedFileKeepsProfilesBeforeTheNul()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Velmarotte.plk"));
    // The embedded NUL ends the reading: ROCO before it is kept, PIKO after it is lost.
    static const char bytes[] = "[ROCO]\r\nFINDPAGE=https://example.invalid/*\r\n\0"
                                "[PIKO]\r\nFINDPAGE=x\r\n";
    // sizeof counts the closing NUL of the literal, so one is subtracted to write just the bytes
    // shown, the embedded NUL included.
    test::writeBytes(path, QByteArray(bytes, sizeof(bytes) - 1));
    SearchProfiles profiles;
    const Status status = profiles.load(path);
    // The cut file makes load report failure with a message, yet the profiles read before the NUL
    // stay available.
    QVERIFY(!status.ok());
    QVERIFY(!status.message().isEmpty());
    QVERIFY(profiles.exists());
    QVERIFY(profiles.hasFindPage(QStringLiteral("Roco")));
    QVERIFY(!profiles.hasFindPage(QStringLiteral("Piko")));
}

void TestSearchProfile::commandItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("argument");
    QTest::newRow("name and argument") << "POSTFIELD:query"
                                       << "POSTFIELD"
                                       << "query";
    // Only the first colon splits, so the URL keeps its own colon.
    QTest::newRow("argument with colons") << "GETLINK:http://x/*"
                                          << "GETLINK"
                                          << "http://x/*";
    QTest::newRow("empty argument") << "DIRECT:"
                                    << "DIRECT"
                                    << "";
    // Without a colon, the whole item becomes the argument and the name is empty.
    QTest::newRow("no colon") << "DIRECT"
                              << ""
                              << "DIRECT";
}

void TestSearchProfile::commandItems()
{
    QFETCH(QString, item);
    QFETCH(QString, name);
    QFETCH(QString, argument);
    const ProfileCommand command = splitProfileCommand(item);
    QCOMPARE(command.name, name);
    QCOMPARE(command.argument, argument);
}

QTEST_GUILESS_MAIN(TestSearchProfile)
#include "tst_searchprofile.moc"
