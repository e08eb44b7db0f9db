/*
 * Checks how ProgramPaths derives every file location from the executable's path. fromExecutable
 * chooses between a portable placement, with user data beside the program, and an installed one,
 * with user data in a folder under XDG_DATA_HOME; the accessors then build the settings, language,
 * data and download paths from that user folder. initTestCase points XDG_DATA_HOME into a
 * temporary folder before the other tests run, so every later expectation about the user folder
 * refers to it. folderAcceptsFiles probes whether a folder takes new files and must leave nothing
 * behind.
 */
#include "common/programpaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using vm::ProgramPaths;
using Placement = vm::ProgramPaths::Placement;

// Lets Placement values be the type of a test column and be fetched with QFETCH.
Q_DECLARE_METATYPE(vm::ProgramPaths::Placement)

class TestProgramPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void derivesPaths_data();
    void derivesPaths();
    void placement_data();
    void placement();
    void probeLeavesNoFile();

private:
    // The user's data folder points into a temporary folder, so that no test
    // touches the real home folder.
    QTemporaryDir m_home;
    // The expected installed user folder under the temporary XDG_DATA_HOME, set once in
    // initTestCase.
    QString m_userFolder;
};

void TestProgramPaths::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Must run before any ProgramPaths call reads the variable; the share folder is not created
    // here.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"share"_s)));
    m_userFolder = m_home.filePath(u"share/Velmarotte"_s);
    // Confirms the variable is honoured: the user folder is the program's folder name directly
    // under share.
    QCOMPARE(ProgramPaths::installedUserFolder(), m_userFolder);
}

void TestProgramPaths::derivesPaths_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("language");

    QTest::newRow("no extension") << u"/x/y/Velmarotte"_s << u"/x/y"_s << u"/x/y/Velmarotte.INI"_s
                                  << u"/x/y/Velmarotte.GER"_s;
    QTest::newRow("exe") << u"/x/y/prog.exe"_s << u"/x/y"_s << u"/x/y/prog.INI"_s
                         << u"/x/y/prog.GER"_s;
    // Only the part after the last dot is replaced, so my.prog.exe gives my.prog.INI.
    QTest::newRow("only the last extension")
        << u"/x/y/my.prog.exe"_s << u"/x/y"_s << u"/x/y/my.prog.INI"_s << u"/x/y/my.prog.GER"_s;
    // The dot in vm-3.1 is not taken for an extension, because it is in the folder, not the file
    // name.
    QTest::newRow("dot in folder is no extension")
        << u"/opt/vm-3.1/Velmarotte"_s << u"/opt/vm-3.1"_s << u"/opt/vm-3.1/Velmarotte.INI"_s
        << u"/opt/vm-3.1/Velmarotte.GER"_s;
}

// A folder that does not exist holds no program yet: every file is derived
// beside the executable, as the program has always done.
void TestProgramPaths::derivesPaths()
{
    QFETCH(QString, executable);
    QFETCH(QString, folder);
    QFETCH(QString, settings);
    QFETCH(QString, language);

    const ProgramPaths paths = ProgramPaths::fromExecutable(executable);
    QCOMPARE(paths.executablePath, executable);
    QCOMPARE(paths.programFolder, folder);
    QVERIFY(paths.isPortable());
    QCOMPARE(paths.userFolder, folder);
    QCOMPARE(paths.resourceFolder, folder);
    QCOMPARE(paths.settingsFile(), settings);
    QCOMPARE(paths.languageFile(), language);
    QCOMPARE(paths.dataFolder(), folder + u"/DATA"_s);
    QCOMPARE(paths.dataFile(u"Bahn.txt"_s), folder + u"/DATA/Bahn.txt"_s);
    // Chopping the four characters of .INI and appending .plk gives the expected path beside the
    // settings file.
    QCOMPARE(paths.withExtension(u".plk"_s), settings.chopped(4) + u".plk"_s);
    QCOMPARE(paths.downloadFolder(), folder);
}

void TestProgramPaths::placement_data()
{
    // executable and folders are relative to a temporary folder unless they
    // start with "/"; resources is where the help file is looked for.
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<Placement>("placement");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("resources");

    // A writable folder with no share folder beside it gives a portable placement.
    QTest::newRow("writable folder is portable") << u"prog/Velmarotte"_s << QStringList{u"prog"_s}
                                                 << Placement::Detect << false << u"prog"_s;
    QTest::newRow("bin without shared files is portable")
        << u"build/bin/Velmarotte"_s << QStringList{u"build/bin"_s} << Placement::Detect << false
        << u"build/bin"_s;
    // A share/velmarotte folder next to bin marks an installed layout even when bin is writable,
    // and resources are read from that folder.
    QTest::newRow("installed layout in a writable prefix")
        << u"usr/bin/Velmarotte"_s << QStringList{u"usr/bin"_s, u"usr/share/velmarotte"_s}
        << Placement::Detect << true << u"usr/share/velmarotte"_s;
    // /proc takes no new files, so the program counts as installed while its resources stay in its
    // own folder.
    QTest::newRow("folder refusing files")
        << u"/proc/Velmarotte"_s << QStringList{} << Placement::Detect << true << u"/proc"_s;
    QTest::newRow("installed forced") << u"prog/Velmarotte"_s << QStringList{u"prog"_s}
                                      << Placement::Installed << true << u"prog"_s;
    // A forced placement overrides detection, but resources still come from the share folder when
    // it exists.
    QTest::newRow("portable forced in the installed layout")
        << u"usr/bin/Velmarotte"_s << QStringList{u"usr/bin"_s, u"usr/share/velmarotte"_s}
        << Placement::Portable << false << u"usr/share/velmarotte"_s;
}

void TestProgramPaths::placement()
{
    QFETCH(QString, executable);
    QFETCH(QStringList, folders);
    QFETCH(Placement, placement);
    QFETCH(bool, installed);
    QFETCH(QString, resources);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto inDir = [&dir](const QString& path) {
        // Absolute paths are used as they stand; all others are placed inside the temporary
        // folder.
        return path.startsWith(u'/') ? path : dir.filePath(path);
    };
    for (const QString& folder : folders) {
        QVERIFY(QDir().mkpath(inDir(folder)));
    }
    // Removes the user folder first, so the last check can tell whether fromExecutable created it.
    QVERIFY(!QFileInfo::exists(m_userFolder) || QDir(m_userFolder).removeRecursively());

    const ProgramPaths paths = ProgramPaths::fromExecutable(inDir(executable), placement);
    const QString programFolder = QFileInfo(inDir(executable)).absolutePath();
    const QString user = installed ? m_userFolder : programFolder;
    QCOMPARE(paths.programFolder, programFolder);
    QCOMPARE(paths.executablePath, inDir(executable));
    QCOMPARE(paths.isPortable(), !installed);
    QCOMPARE(paths.userFolder, user);
    QCOMPARE(paths.resourceFolder, inDir(resources));
    QCOMPARE(paths.dataFolder(), user + u"/DATA"_s);
    QCOMPARE(paths.settingsFile(), user + u"/Velmarotte.INI"_s);
    QCOMPARE(paths.languageFile(), user + u"/Velmarotte.GER"_s);
    QCOMPARE(paths.withExtension(u".plk"_s), user + u"/Velmarotte.plk"_s);
    QCOMPARE(paths.downloadFolder(), user);
    // An installed program may write its settings before anything else has
    // made the user's folder.
    QCOMPARE(QFileInfo(m_userFolder).isDir(), installed);
}

void TestProgramPaths::probeLeavesNoFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(ProgramPaths::folderAcceptsFiles(dir.path()));
    // The probe must remove whatever it created; hidden entries are listed too, so a hidden probe
    // file would also fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    QVERIFY(!ProgramPaths::folderAcceptsFiles(dir.filePath(u"missing"_s)));
    // A missing folder and /proc both count as not taking files.
    QVERIFY(!ProgramPaths::folderAcceptsFiles(u"/proc"_s));
}

QTEST_GUILESS_MAIN(TestProgramPaths)
#include "tst_programpaths.moc"
