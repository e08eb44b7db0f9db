/*
 * Checks the IniFile reader and editor both through its text form and through real files. setText
 * feeds in a string; value, intValue, contains, keys and sections read it back; setValue,
 * removeKey and removeSection edit it; and text() shows the resulting lines, which the tests
 * compare against expected lists joined by crlf(). Lookups ignore letter case, while edits keep
 * the spelling already in the file. load and save run in a temporary folder and check the exact
 * bytes written and how missing, unreadable or NUL-damaged files are reported through vm::Status.
 * A refused overwrite stays in force until allowOverwrite is called.
 */
#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/testfiles.h"

using vm::test::readBytes;
using vm::test::writeBytes;

using namespace Qt::StringLiterals;

namespace {

// Puts a CR LF after every line, the last one too, so an empty list gives an empty string and a
// list ending in "" ends in a blank line; expected texts are built the same way, so comparisons
// see the exact line ends.
QString crlf(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line + u"\r\n"_s;
    }
    return text;
}

// Values as the program's settings files hold them: blanks around "=", both
// kinds of quotes, comments and a blank line before the next section.
const QStringList kValues = {
    u"; Einstellungen"_s,
    u"[Fenster]"_s,
    u"Breite = 800 \t"_s,
    u"; Kommentar=kein Schlüssel"_s,
    u"Titel = \"Meine Sammlung\" "_s,
    u"Zitat='einfach'"_s,
    u"Halb=\"a"_s,
    u"Innen=a \"b\" c"_s,
    u"Gemischt=\"a'"_s,
    u"NurQuote=\""_s,
    u"LeereQuotes=\"\""_s,
    u"InnenBlanks=\" a \""_s,
    u"Leer="_s,
    u"Gleich=a=b"_s,
    u""_s,
    u"[ Liste ]"_s,
    u"Spalten=1,2,3"_s,
    u"Breite=5"_s,
};

// A small file for the edits, so each expected result is readable.
const QStringList kEdit = {
    u"; Kopf"_s, u"[A]"_s, u"Key1 = eins"_s, u"; Notiz"_s, u"Key2=zwei"_s,
    u""_s,       u"[B]"_s, u"x=1"_s,         u""_s,
};

} // namespace

// Each slot with a _data partner runs once per row that QTest::newRow adds, and fetches that row's
// columns with QFETCH.
class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsValues_data();
    void readsValues();
    void cutsLongValues_data();
    void cutsLongValues();
    void readsIntegers_data();
    void readsIntegers();
    void listsSectionsAndKeys();
    void setsValues_data();
    void setsValues();
    void removes_data();
    void removes();
    void savesWindows1252WithCrLf();
    void loadAndSave_data();
    void loadAndSave();
    void loadsMissingFileAsEmpty();
    void failsOnFolder();
    void keepsDamagedFile_data();
    void keepsDamagedFile();
    void refusesKeysThatWouldNotReadBack_data();
    void refusesKeysThatWouldNotReadBack();
};

void TestIniFile::readsValues_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // The default handed to value() in readsValues; a row expecting it means the key must not be
    // found, and the test then also expects contains() to be false.
    const QString none = u"<default>"_s;
    QTest::newRow("blanks dropped") << u"Fenster"_s << u"Breite"_s << u"800"_s;
    QTest::newRow("any letter case") << u"FENSTER"_s << u"breite"_s << u"800"_s;
    QTest::newRow("double quotes") << u"Fenster"_s << u"Titel"_s << u"Meine Sammlung"_s;
    QTest::newRow("single quotes") << u"Fenster"_s << u"Zitat"_s << u"einfach"_s;
    // Quotes are only stripped when the same kind opens and closes the value; "a has no closing
    // quote, so it is returned whole.
    QTest::newRow("opening quote only") << u"Fenster"_s << u"Halb"_s << u"\"a"_s;
    QTest::newRow("inner quotes kept") << u"Fenster"_s << u"Innen"_s << u"a \"b\" c"_s;
    QTest::newRow("mixed quotes kept") << u"Fenster"_s << u"Gemischt"_s << u"\"a'"_s;
    // A lone quote is both the first and the last character, yet the row expects it kept.
    QTest::newRow("sole quote kept") << u"Fenster"_s << u"NurQuote"_s << u"\""_s;
    QTest::newRow("empty quotes") << u"Fenster"_s << u"LeereQuotes"_s << u""_s;
    QTest::newRow("blanks inside quotes kept") << u"Fenster"_s << u"InnenBlanks"_s << u" a "_s;
    // An empty value still counts as present: value returns "" rather than the default, and
    // contains is true.
    QTest::newRow("empty value is no default") << u"Fenster"_s << u"Leer"_s << u""_s;
    // Only the first = separates key from value; the rest belongs to the value.
    QTest::newRow("second = belongs to value") << u"Fenster"_s << u"Gleich"_s << u"a=b"_s;
    // The blanks inside [ Liste ] are dropped, so the section is found as liste.
    QTest::newRow("blanks in section header") << u"liste"_s << u"SPALTEN"_s << u"1,2,3"_s;
    // Breite exists in both sections; each lookup sees only its own section's value, 5 here and
    // 800 in Fenster.
    QTest::newRow("same key, other section") << u"Liste"_s << u"Breite"_s << u"5"_s;
    QTest::newRow("missing key") << u"Fenster"_s << u"Fehlt"_s << none;
    QTest::newRow("missing section") << u"Fehlt"_s << u"Breite"_s << none;
    // A line starting with ; is a comment even though it holds an =, so the text before its = is
    // no key.
    QTest::newRow("comment is no key") << u"Fenster"_s << u"; Kommentar"_s << none;
    // Titel belongs to Fenster and must not be found in the section that follows it.
    QTest::newRow("key outside its section") << u"Liste"_s << u"Titel"_s << none;
}

void TestIniFile::readsValues()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    vm::IniFile ini;
    ini.setText(crlf(kValues));
    QCOMPARE(ini.value(section, key, u"<default>"_s), value);
    // contains must agree with value: true exactly when the row expects something other than the
    // default.
    QCOMPARE(ini.contains(section, key), value != u"<default>");
}

void TestIniFile::cutsLongValues_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("quoted");

    // The rows lie on both sides of kMaxValueLength; whatever the length, the read value must be
    // the first kMaxValueLength characters.
    QTest::newRow("2046") << 2046 << false;
    QTest::newRow("2047") << 2047 << false;
    QTest::newRow("2048") << 2048 << false;
    QTest::newRow("5000") << 5000 << false;
    // The expected result holds no quote, so the quotes are removed and do not count toward the
    // limit.
    QTest::newRow("quoted 2047") << 2047 << true;
    QTest::newRow("quoted 2048") << 2048 << true;
}

void TestIniFile::cutsLongValues()
{
    QFETCH(int, length);
    QFETCH(bool, quoted);

    QString value;
    for (int i = 0; i < length; ++i) {
        // Cycles through a to z, so i = 27 appends 'b'.
        value.append(QChar(u'a' + i % 26));
    }
    const QString written = quoted ? u'"' + value + u'"' : value;

    vm::IniFile ini;
    ini.setText(u"[S]\r\nk="_s + written + u"\r\n"_s);
    QCOMPARE(ini.value(u"S"_s, u"k"_s), value.left(vm::IniFile::kMaxValueLength));
    // The fourth argument caps the length further; with 10 the result is the first ten letters, a
    // to j.
    QCOMPARE(ini.value(u"S"_s, u"k"_s, QString(), 10), value.left(10));
}

void TestIniFile::readsIntegers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("value");

    QTest::newRow("number") << u"n=42"_s << 42;
    QTest::newRow("negative with blanks") << u"n = -7 "_s << -7;
    // Quotes are stripped before the number is parsed, so "5" gives 5.
    QTest::newRow("quoted") << u"n=\"5\""_s << 5;
    // -1 is the default passed to intValue below; text that is not wholly an int gives it,
    // trailing letters included.
    QTest::newRow("word") << u"n=abc"_s << -1;
    QTest::newRow("number then word") << u"n=12abc"_s << -1;
    QTest::newRow("empty") << u"n="_s << -1;
    // 99999999999 is larger than the int maximum of 2147483647, so the default comes back instead
    // of a wrapped number.
    QTest::newRow("too large") << u"n=99999999999"_s << -1;
    QTest::newRow("missing") << u"m=3"_s << -1;
}

void TestIniFile::readsIntegers()
{
    QFETCH(QString, line);
    QFETCH(int, value);

    vm::IniFile ini;
    // A line ended by LF alone is accepted, and section and key are asked for in other letter case
    // than the file's S and n.
    ini.setText(u"[S]\n"_s + line);
    QCOMPARE(ini.intValue(u"s"_s, u"N"_s, -1), value);
}

void TestIniFile::listsSectionsAndKeys()
{
    vm::IniFile ini;
    ini.setText(crlf(kValues));
    // Sections come in file order and in the file's spelling, with the blanks of [ Liste ]
    // removed.
    QCOMPARE(ini.sections(), (QStringList{u"Fenster"_s, u"Liste"_s}));
    // Keys also follow file order and the file's spelling, even though the section is asked for in
    // lower case.
    QCOMPARE(ini.keys(u"liste"_s), (QStringList{u"Spalten"_s, u"Breite"_s}));
    QVERIFY(ini.keys(u"Fenster"_s).contains(u"Titel"_s));
    QVERIFY(!ini.keys(u"Fenster"_s).contains(u"; Kommentar"_s));
    QVERIFY(ini.keys(u"Fehlt"_s).isEmpty());
    QVERIFY(ini.hasSection(u"LISTE"_s));
    QVERIFY(!ini.hasSection(u"Fehlt"_s));
}

void TestIniFile::setsValues_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("lines");

    // An update rewrites the whole line as key=value, with the key spelled as in the file and the
    // blanks of "Key1 = eins" gone.
    QTest::newRow("update in place, spelling of the file")
        << u"a"_s << u"KEY1"_s << u"neu"_s << u"neu"_s
        << QStringList{u"; Kopf"_s, u"[A]"_s, u"Key1=neu"_s, u"; Notiz"_s, u"Key2=zwei"_s,
                       u""_s,       u"[B]"_s, u"x=1"_s,      u""_s};
    // A new key goes after the section's last key line, before the blank line that separates it
    // from [B].
    QTest::newRow("new key before blank line")
        << u"A"_s << u"Key3"_s << u"drei"_s << u"drei"_s
        << QStringList{u"; Kopf"_s,    u"[A]"_s, u"Key1 = eins"_s, u"; Notiz"_s, u"Key2=zwei"_s,
                       u"Key3=drei"_s, u""_s,    u"[B]"_s,         u"x=1"_s,     u""_s};
    // In the last section the new key also goes before its trailing blank line.
    QTest::newRow("new key in last section")
        << u"b"_s << u"y"_s << u"2"_s << u"2"_s
        << QStringList{u"; Kopf"_s, u"[A]"_s, u"Key1 = eins"_s, u"; Notiz"_s, u"Key2=zwei"_s,
                       u""_s,       u"[B]"_s, u"x=1"_s,         u"y=2"_s,     u""_s};
    // An unknown section is appended after the last line, here the existing blank line, and no
    // blank line is added after it.
    QTest::newRow("new section at the end")
        << u"C"_s << u"k"_s << u"v"_s << u"v"_s
        << QStringList{u"; Kopf"_s,    u"[A]"_s, u"Key1 = eins"_s, u"; Notiz"_s,
                       u"Key2=zwei"_s, u""_s,    u"[B]"_s,         u"x=1"_s,
                       u""_s,          u"[C]"_s, u"k=v"_s};
    // A value is cut at its first line break, so no extra line such as b=c can be slipped in; what
    // is stored is the part before the break.
    QTest::newRow("CR LF cuts update")
        << u"A"_s << u"Key2"_s << u"a\r\nb=c"_s << u"a"_s
        << QStringList{u"; Kopf"_s, u"[A]"_s, u"Key1 = eins"_s, u"; Notiz"_s, u"Key2=a"_s,
                       u""_s,       u"[B]"_s, u"x=1"_s,         u""_s};
    QTest::newRow("LF cuts new key")
        << u"A"_s << u"Key3"_s << u"a\n[B]"_s << u"a"_s
        << QStringList{u"; Kopf"_s, u"[A]"_s, u"Key1 = eins"_s, u"; Notiz"_s, u"Key2=zwei"_s,
                       u"Key3=a"_s, u""_s,    u"[B]"_s,         u"x=1"_s,     u""_s};
    // A CR as the first character leaves an empty value, and the key line is still written as k=.
    QTest::newRow("CR cuts new section")
        << u"C"_s << u"k"_s << u"\rv"_s << u""_s
        << QStringList{u"; Kopf"_s,    u"[A]"_s, u"Key1 = eins"_s, u"; Notiz"_s,
                       u"Key2=zwei"_s, u""_s,    u"[B]"_s,         u"x=1"_s,
                       u""_s,          u"[C]"_s, u"k="_s};
    // A NUL ends the content when the file is read again, which would lose
    // every line after it; the value is cut there like at a line break.
    QTest::newRow("NUL cuts value")
        << u"A"_s << u"Key1"_s << u"a\0b"_s << u"a"_s
        << QStringList{u"; Kopf"_s, u"[A]"_s, u"Key1=a"_s, u"; Notiz"_s, u"Key2=zwei"_s,
                       u""_s,       u"[B]"_s, u"x=1"_s,    u""_s};
}

void TestIniFile::setsValues()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(QStringList, lines);

    vm::IniFile ini;
    ini.setText(crlf(kEdit));
    ini.setValue(section, key, value);
    QCOMPARE(ini.text(), crlf(lines));
    // Reads back what was really stored, which after a cut differs from the value passed to
    // setValue.
    QCOMPARE(ini.value(section, key, u"<default>"_s), stored);
}

void TestIniFile::removes_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key"); // empty: remove the section
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("key") << u"a"_s << u"KEY2"_s
                         << QStringList{u"; Kopf"_s, u"[A]"_s, u"Key1 = eins"_s, u"; Notiz"_s,
                                        u""_s,       u"[B]"_s, u"x=1"_s,         u""_s};
    // Key1 lives in [A], not [B], so nothing is removed and the text stays as kEdit.
    QTest::newRow("missing key") << u"B"_s << u"Key1"_s << kEdit;
    QTest::newRow("key of missing section") << u"C"_s << u"x"_s << kEdit;
    // Removing a section drops its header, its keys, the comments inside it and its trailing blank
    // line, but keeps the comment above the first header.
    QTest::newRow("first section")
        << u"A"_s << QString() << QStringList{u"; Kopf"_s, u"[B]"_s, u"x=1"_s, u""_s};
    // A section runs from its header through the blank line before the next header, so removing
    // [B] leaves the blank line that closes [A].
    QTest::newRow("last section") << u"b"_s << QString()
                                  << QStringList{u"; Kopf"_s,  u"[A]"_s,       u"Key1 = eins"_s,
                                                 u"; Notiz"_s, u"Key2=zwei"_s, u""_s};
    QTest::newRow("missing section") << u"C"_s << QString() << kEdit;
}

void TestIniFile::removes()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QStringList, lines);

    vm::IniFile ini;
    ini.setText(crlf(kEdit));
    if (key.isEmpty()) {
        ini.removeSection(section);
        // hasSection follows the same letter-case rules as the row's mixed-case section names.
        QVERIFY(!ini.hasSection(section));
    } else {
        ini.removeKey(section, key);
        QVERIFY(!ini.contains(section, key));
    }
    QCOMPARE(ini.text(), crlf(lines));
}

void TestIniFile::savesWindows1252WithCrLf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Velmarotte.INI"_s);

    // No load is called, so the object starts empty and save creates the file.
    vm::IniFile ini(path);
    // Characters present in Windows-1252, such as ä and €, are written as their single bytes, 0xE4
    // and 0x80 in the expected bytes.
    ini.setValue(u"Bahn"_s, u"Name"_s, u"Schätze €"_s);
    // Each character outside the code page becomes one ?; the emoji, two UTF-16 units, still gives
    // a single ?.
    ini.setValue(u"Bahn"_s, u"Zeichen"_s, u"Ж😀"_s);
    const vm::Status status = ini.save();
    QVERIFY2(status.ok(), qPrintable(status.message()));
    // A new file gets no leading blank line, and every line, the last one included, ends in CR LF.
    QCOMPARE(readBytes(path), "[Bahn]\r\nName=Sch\xE4tze \x80\r\nZeichen=??\r\n"_ba);
}

void TestIniFile::loadAndSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");

    // The Roh line holds bytes that Windows-1252 leaves unassigned; the first row expects them to
    // come back byte for byte, like the indented line, the blanks around = and the empty section.
    const QByteArray crlfFile = "; Kopf \x80\r\n[Fenster]\r\n  Breite = 800 \r\nName=B\xE4r\r\n"
                                "Roh=\x81\x8D\x8F\x90\x9D\r\n\r\n[Leer]\r\n\r\n"_ba;
    QTest::newRow("CR LF file unchanged") << crlfFile << crlfFile;
    // Line ends become CR LF on save even where the file used LF alone.
    QTest::newRow("LF file gets CR LF") << "[Fenster]\nName=B\xE4r\n"_ba
                                        << "[Fenster]\r\nName=B\xE4r\r\n"_ba;
    // A last line without a line end gets one when saved.
    QTest::newRow("last line without end") << "[Fenster]\r\nName=B\xE4r"_ba
                                           << "[Fenster]\r\nName=B\xE4r\r\n"_ba;
}

void TestIniFile::loadAndSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Velmarotte.INI"_s);
    writeBytes(path, bytes);

    vm::IniFile ini(path);
    vm::Status status = ini.load();
    QVERIFY2(status.ok(), qPrintable(status.message()));
    // ä, read from byte 0xE4, shows the file is decoded as Windows-1252; the lookup uses lower
    // case on purpose.
    QCOMPARE(ini.value(u"fenster"_s, u"name"_s), u"Bär"_s);

    status = ini.save();
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QCOMPARE(readBytes(path), saved);
}

void TestIniFile::loadsMissingFileAsEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    vm::IniFile ini(dir.filePath(u"fehlt.INI"_s));
    // Text set before load must be dropped: a missing file loads as an empty document and counts
    // as success.
    ini.setText(u"[Alt]\r\nk=v\r\n"_s);
    const vm::Status status = ini.load();
    QVERIFY2(status.ok(), qPrintable(status.message()));
    QVERIFY(ini.sections().isEmpty());
    QCOMPARE(ini.value(u"Alt"_s, u"k"_s, u"d"_s), u"d"_s);
    // Loading a missing file must not create it.
    QVERIFY(!QFile::exists(ini.path()));
}

// Tests run as root, so a folder stands in for a file that cannot be read.
void TestIniFile::failsOnFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Velmarotte.INI"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"Velmarotte.INI"_s));

    vm::IniFile ini(path);
    ini.setText(u"[Alt]\r\nk=v\r\n"_s);
    // A failed load also empties the document instead of keeping the text set before it.
    const vm::Status loaded = ini.load();
    QVERIFY(!loaded.ok());
    // The message must name the path with the platform's separators.
    QVERIFY2(loaded.message().contains(QDir::toNativeSeparators(path)),
             qPrintable(loaded.message()));
    QVERIFY(ini.sections().isEmpty());

    ini.setValue(u"Neu"_s, u"k"_s, u"v"_s);
    // Saving must fail too and leave the folder where it is.
    QVERIFY(!ini.save().ok());
    QVERIFY(QFileInfo(path).isDir());
}

void TestIniFile::keepsDamagedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("sections"); // what is read before the NUL

    QTest::newRow("NUL between sections")
        << "[Fenster]\r\nBreite=800\r\n\0[Liste]\r\nSpalten=1,2\r\n"_ba
        << QStringList{u"Fenster"_s};
    QTest::newRow("NUL in a value")
        << "[Fenster]\r\nTitel=Bahn\0Meine\r\n[Liste]\r\n"_ba << QStringList{u"Fenster"_s};
    // With the NUL at the very start nothing is read, so no sections remain.
    QTest::newRow("NUL at the start") << "\0[Fenster]\r\nBreite=800\r\n"_ba << QStringList();
    // A file cut off by a crash is often filled up with NULs.
    QTest::newRow("NULs at the end")
        << "[Fenster]\r\nBreite=800\r\n\0\0\0\0"_ba << QStringList{u"Fenster"_s};
}

// A NUL ends what is read; writing the file back would lose the rest for good.
void TestIniFile::keepsDamagedFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, sections);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Velmarotte.INI"_s);
    writeBytes(path, bytes);

    vm::IniFile ini(path);
    const vm::Status loaded = ini.load();
    // load reports the damage but keeps what came before the NUL, and marks the object so that
    // save refuses to write.
    QVERIFY(!loaded.ok());
    QVERIFY2(loaded.message().contains(QDir::toNativeSeparators(path)),
             qPrintable(loaded.message()));
    // The message must carry the fixed wording checked here, as well as the path.
    QVERIFY2(loaded.message().contains(u"beschädigt"_s), qPrintable(loaded.message()));
    QCOMPARE(ini.sections(), sections);
    QVERIFY(ini.overwriteRefused());

    // Edits are still taken in memory, but save fails and the file keeps its original bytes, NULs
    // included.
    ini.setValue(u"Fenster"_s, u"Hoehe"_s, u"600"_s);
    const vm::Status saved = ini.save();
    QVERIFY(!saved.ok());
    QVERIFY2(saved.message().contains(QDir::toNativeSeparators(path)), qPrintable(saved.message()));
    QCOMPARE(readBytes(path), bytes);

    // The user chose to replace the file.
    ini.allowOverwrite();
    QVERIFY(!ini.overwriteRefused());
    // After allowOverwrite, save writes the current text, which is the part read before the NUL
    // plus the new key, and the file then loads without error.
    const vm::Status replaced = ini.save();
    QVERIFY2(replaced.ok(), qPrintable(replaced.message()));
    QVERIFY(!readBytes(path).contains('\0'));
    QVERIFY(ini.load().ok());
    QCOMPARE(ini.value(u"Fenster"_s, u"Hoehe"_s), u"600"_s);
}

void TestIniFile::refusesKeysThatWouldNotReadBack_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("storable");

    QTest::newRow("plain") << u"A"_s << u"Key3"_s << true;
    // Blanks inside a key, and brackets or ; after its first character, read back correctly and
    // are accepted.
    QTest::newRow("blank inside") << u"A"_s << u"Mein Key"_s << true;
    QTest::newRow("brackets and semicolon inside") << u"A"_s << u"a[1];b]"_s << true;
    QTest::newRow("non-ASCII") << u"A"_s << u"Größe"_s << true;
    // A section name with a blank inside is created and found again.
    QTest::newRow("new section with blank inside") << u"Neu Teil"_s << u"k"_s << true;

    QTest::newRow("empty") << u"A"_s << QString() << false;
    // A key starting with [ or ; would read back as a header or a comment, and one holding = would
    // split at that =, so these are refused.
    QTest::newRow("opening bracket") << u"A"_s << u"[B]"_s << false;
    QTest::newRow("semicolon") << u"A"_s << u";k"_s << false;
    QTest::newRow("equals sign") << u"A"_s << u"a=b"_s << false;
    // Blanks or tabs at either end would be trimmed on reading, so the key would no longer be
    // found under the name it was stored with.
    QTest::newRow("leading blank") << u"A"_s << u" Key1"_s << false;
    QTest::newRow("trailing blank") << u"A"_s << u"Key1 "_s << false;
    QTest::newRow("trailing tab") << u"A"_s << u"Key1\t"_s << false;
    QTest::newRow("LF") << u"A"_s << u"a\n[B]"_s << false;
    QTest::newRow("CR") << u"A"_s << u"a\rb"_s << false;
    QTest::newRow("NUL") << u"A"_s << u"a\0b"_s << false;
    // Section names are refused when a ] would end the header early, a line break would split it,
    // or outer blanks would be dropped on reading.
    QTest::newRow("section with closing bracket") << u"A]x"_s << u"k"_s << false;
    QTest::newRow("section with line break") << u"C\r\n[D"_s << u"k"_s << false;
    QTest::newRow("section with blank around") << u" C"_s << u"k"_s << false;
}

void TestIniFile::refusesKeysThatWouldNotReadBack()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, storable);

    vm::IniFile ini;
    ini.setText(crlf(kEdit));
    const vm::Status status = ini.setValue(section, key, u"neu"_s);
    QCOMPARE(status.ok(), storable);
    // isStorableKey is only checked in section A, whose name is storable, so the key alone decides
    // the expected result.
    if (section == u"A") {
        QCOMPARE(vm::IniFile::isStorableKey(key), storable);
    }
    if (storable) {
        QCOMPARE(ini.value(section, key, u"<default>"_s), u"neu"_s);
        QVERIFY(ini.keys(section).contains(key));
        return;
    }
    // A refused call carries this message and leaves the document unchanged.
    QVERIFY2(status.message().contains(u"kann nicht gespeichert werden"_s),
             qPrintable(status.message()));
    QCOMPARE(ini.text(), crlf(kEdit));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
