/*
 * Exercises the backup window and the file copy service on throwaway folders, with every dialog
 * answered in advance by ScriptedPrompts, which also records what was asked so each test can check
 * both disk and messages. makeProgram lays out a small program folder with settings, language and
 * data files. CopyFixture prepares a source and a target folder for the overwrite cases. snapshot
 * turns a folder tree into a map from relative names to bytes, so whole trees compare in one
 * QCOMPARE. The last test drives the full application windows, so that a restore must also reread
 * the lists already open in the main window.
 */
#include "collection/listfile.h"
#include "platform/filecopyservice.h"
#include "platform/prompts.h"
#include "reference/referencetables.h"
#include "reference/vocabularies.h"
#include "ui/backup/backupwindow.h"
#include "ui/collection/itemgrid.h"
#include "ui/collection/recordeditor.h"
#include "ui/main/appwindows.h"
#include "ui/main/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vm;

namespace {

// Creates missing parent folders before writing; on failure the test macros record it and return
// from this helper only, so the calling test keeps running.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// An unreadable or missing file yields the marker "<fehlt>" instead of bytes, so it never compares
// equal to real content; CopyFixture::states relies on its first three characters.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Relative name and bytes of every file below folder; folders as "name/".
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keys are sorted by QMap, so two snapshots of equal trees compare equal whatever order the
    // iterator visits entries in.
    QMap<QString, QByteArray> result;
    const QDir root(folder);
    // Hidden entries are included so stray dot files show up in comparisons; Subdirectories walks
    // the whole tree, not just the top level.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = root.relativeFilePath(path);
        // Folders get a trailing slash and empty bytes, so an empty folder still counts:
        // makeProgram's data gives keys such as "IMG/", "IMG/0001.jpg" and "LEER/".
        result.insert(it.fileInfo().isDir() ? name + u'/' : name,
                      it.fileInfo().isDir() ? QByteArray() : readFile(path));
    }
    return result;
}

// All paths derive from the executable path prog/Velmarotte via ProgramPaths; the data folder
// holds a small CSV, a 300000-byte image under IMG and an empty folder.
ProgramPaths makeProgram(const QTemporaryDir& dir)
{
    const ProgramPaths paths =
        ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("prog/Velmarotte")));
    writeFile(paths.executablePath, "\x7f"
                                    "ELF");
    writeFile(paths.settingsFile(), "[SYSTEM]\r\n");
    writeFile(paths.languageFile(), "Sprache\r\n");
    writeFile(paths.dataFile(QStringLiteral("WAGGONS.CSV")), "alt\r\n");
    writeFile(paths.dataFile(QStringLiteral("IMG/0001.jpg")), QByteArray(300000, 'j'));
    // The empty folder makes the snapshot comparisons also require that backup and restore carry
    // folders with no files in them.
    QDir().mkpath(paths.dataFile(QStringLiteral("LEER")));
    return paths;
}

// The three files of the overwrite tests: a, b and c exist in both folders,
// d only in the source.
struct CopyFixture {
    QTemporaryDir dir;
    // from and to are built from dir, which is declared before them, so its path already exists
    // when these initialisers run.
    QString from = dir.filePath(QStringLiteral("from"));
    QString to = dir.filePath(QStringLiteral("to"));
    // sub/d is the only file with no counterpart in the target, so it is copied without an
    // overwrite question.
    QStringList files{"a", "sub/b", "sub/c", "sub/d"};

    CopyFixture()
    {
        for (const QString& f : files) {
            writeFile(QDir(from).filePath(f), "neu " + f.toUtf8());
            // Every target file starts as "alt ...", every source file as "neu ...", so the first
            // three bytes tell which one a target holds afterwards.
            if (f != QStringLiteral("sub/d")) {
                writeFile(QDir(to).filePath(f), "alt " + f.toUtf8());
            }
        }
    }
    // "neu" or "alt" for each file, "-" for a missing one.
    QString states() const
    {
        QStringList result;
        for (const QString& f : files) {
            // Reads the first three bytes of each target; a missing one reads "<fehlt>", whose
            // "<fe" becomes "-", giving strings such as "neu alt alt -".
            result.append(QString::fromUtf8(readFile(QDir(to).filePath(f)).left(3))
                              .replace(QStringLiteral("<fe"), QStringLiteral("-")));
        }
        return result.join(u' ');
    }
};

// Returns the path only when exactly one .zip lies in the folder; none or several give an empty
// string, which the caller checks.
QString findZip(const QString& folder)
{
    const QStringList zips = QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files);
    return zips.size() == 1 ? QDir(folder).filePath(zips.first()) : QString();
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestBackupWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowControlsAndButtons();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void copyStopsAndReports();
    void backupAndRestoreBack_data();
    void backupAndRestoreBack();
    void restoreRereadsTheLists();
};

void TestBackupWindow::windowControlsAndButtons()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    const ProgramPaths paths = makeProgram(dir);
    TFrmBackup window(nullptr);
    window.setPaths(paths);
    QCOMPARE(window.windowTitle(), QStringLiteral("Datensicherung"));
    // The window carries its help topic as a dynamic property rather than a member, so it is read
    // through property().
    QCOMPARE(window.property("helpTopic").toInt(), 21);
    QVERIFY(!window.BtnBackup->isEnabled());
    QVERIFY(!window.BtnRestore->isEnabled());
    QVERIFY(!window.ChBBackupPrg->isChecked());
    QVERIFY(window.BackupDir->isReadOnly() && window.RestoreDir->isReadOnly());
    // Each read-only path field must be the buddy of some label, so it can be reached through that
    // label's shortcut.
    for (QLineEdit* field : {window.BackupDir, window.RestoreDir}) {
        bool labelled = false;
        for (QLabel* label : window.findChildren<QLabel*>()) {
            labelled = labelled || label->buddy() == field;
        }
        QVERIFY(labelled);
    }

    // The folders come from the dialogs; the buttons follow them.
    prompts.answerNextFiles({paths.programFolder});
    // The program folder itself as backup target leaves Backup disabled, although the text is
    // taken.
    window.BackupDirBrowse->trigger();
    QCOMPARE(window.BackupDir->text(), paths.programFolder);
    QVERIFY(!window.BtnBackup->isEnabled());
    prompts.answerNextFiles({dir.filePath(QStringLiteral("usb"))});
    window.BackupDirBrowse->trigger();
    // A folder outside the program folder enables Backup.
    QVERIFY(window.BtnBackup->isEnabled());
    prompts.answerNextFiles({});
    window.BackupDirBrowse->trigger(); // cancelled: the folder stays
    QCOMPARE(window.BackupDir->text(), dir.filePath(QStringLiteral("usb")));

    prompts.answerNextFiles({paths.dataFolder()});
    window.RestoreDirBrowse->trigger();
    // The live data folder as restore source keeps Restore disabled.
    QVERIFY(!window.BtnRestore->isEnabled());
    prompts.answerNextFiles({dir.filePath(QStringLiteral("usb/DATA"))});
    window.RestoreDirBrowse->trigger();
    QVERIFY(window.BtnRestore->isEnabled());
    prompts.answerNextFiles({dir.filePath(QStringLiteral("usb/alt.zip"))});
    // A ZIP file is accepted as a restore source as well as a folder.
    window.RestoreZipBrowse->trigger();
    QVERIFY(window.BtnRestore->isEnabled());
    // Six dialogs in order, the cancelled one included: three for the backup folder, two for the
    // restore folder, one for the ZIP file.
    QCOMPARE(prompts.texts(PromptKind::FileDialog),
             QStringList({"Sicherungsverzeichnis", "Sicherungsverzeichnis", "Sicherungsverzeichnis",
                          "Wiederherstellungsverzeichnis", "Wiederherstellungsverzeichnis",
                          "ZIP-Datei der Sicherung"}));
}

// Each row gives the scripted answers in order, how many questions must be asked, the states of a,
// b, c, d afterwards and the outcome as an int.
void TestBackupWindow::overwriteQuestion_data()
{
    using A = Prompts::OverwriteAnswer;
    QTest::addColumn<QList<A>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("states"); // a, b, c, d afterwards
    QTest::addColumn<int>("outcome");
    const int done = int(FileCopyService::Outcome::Done);
    const int cancelled = int(FileCopyService::Outcome::Cancelled);
    QTest::newRow("Ja each time") << QList<A>{A::Yes, A::Yes, A::Yes} << 3 << "neu neu neu neu"
                                  << done;
    // One YesToAll replaces a, b and c after a single question; d is new and is never asked about.
    QTest::newRow("Ja, alle") << QList<A>{A::YesToAll} << 1 << "neu neu neu neu" << done;
    QTest::newRow("Nein each time")
        << QList<A>{A::No, A::No, A::No} << 3 << "alt alt alt neu" << done;
    QTest::newRow("Nein, then Ja, alle")
        << QList<A>{A::No, A::YesToAll} << 2 << "alt neu neu neu" << done;
    // Yes replaces a, Cancel at b stops the copy, so b and c stay old and d is never copied.
    QTest::newRow("Abbrechen stops")
        << QList<A>{A::Yes, A::Cancel} << 2 << "neu alt alt -" << cancelled;
}

void TestBackupWindow::overwriteQuestion()
{
    QFETCH(QList<Prompts::OverwriteAnswer>, answers);
    QFETCH(int, questions);
    QFETCH(QString, states);
    QFETCH(int, outcome);
    CopyFixture fx;
    ScriptedPrompts prompts;
    for (Prompts::OverwriteAnswer a : answers) {
        prompts.answerNextOverwrite(a);
    }
    QWidget owner;
    FileCopyService service(&owner);
    // Copies the four relative names from the source to the target; the list {"sub"} names the
    // subfolder separately from the files.
    const FileCopyService::Result result =
        service.copy(fx.from, fx.to, {QStringLiteral("sub")}, fx.files);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(fx.states(), states);
    const QStringList asked = prompts.texts(PromptKind::Question);
    QCOMPARE(asked.size(), questions);
    // The first question concerns a, the first file in the list, and names its target path in
    // native separators.
    QVERIFY2(asked.first().contains(QDir::toNativeSeparators(QDir(fx.to).filePath("a"))),
             qPrintable(asked.first()));
    QCOMPARE(prompts.asked().first().caption, QStringLiteral("Datei ersetzen"));
    QVERIFY(prompts.texts(PromptKind::Error).isEmpty());
    // No temporary file is left beside any target.
    for (const QString& name : snapshot(fx.to).keys()) {
        QVERIFY2(!name.contains(QStringLiteral(".vmtmp-")), qPrintable(name));
    }
}

void TestBackupWindow::copyStopsAndReports()
{
    QWidget owner;
    {
        // Cancel from the progress dialog after the first file.
        CopyFixture fx;
        // With no target folder every file is new, so no overwrite question comes and only the
        // signal handler can stop the copy.
        QDir(fx.to).removeRecursively();
        ScriptedPrompts prompts;
        FileCopyService service(&owner);
        // fileStarted fires as each file begins; cancelling when sub/b starts lets only a finish,
        // hence copied is 1 and the states are "neu - - -".
        connect(&service, &FileCopyService::fileStarted, &service, [&](const QString& file) {
            if (file != QStringLiteral("a")) {
                service.cancel();
            }
        });
        const FileCopyService::Result result =
            service.copy(fx.from, fx.to, {QStringLiteral("sub")}, fx.files);
        QCOMPARE(result.outcome, FileCopyService::Outcome::Cancelled);
        QCOMPARE(result.copied, 1);
        QCOMPARE(fx.states(), QStringLiteral("neu - - -"));
        QVERIFY(prompts.asked().isEmpty());
    }
    {
        // A target that cannot be written is reported by name, and the copy
        // stops there.
        CopyFixture fx;
        QFile::remove(QDir(fx.to).filePath(QStringLiteral("sub/b")));
        // A folder named like target sub/b makes writing that file fail.
        QVERIFY(QDir().mkpath(QDir(fx.to).filePath(QStringLiteral("sub/b"))));
        ScriptedPrompts prompts;
        // YesToAll answers the question for a, so the copy reaches sub/b without further prompts.
        prompts.answerNextOverwrite(Prompts::OverwriteAnswer::YesToAll);
        FileCopyService service(&owner);
        const FileCopyService::Result result =
            service.copy(fx.from, fx.to, {QStringLiteral("sub")}, fx.files);
        QCOMPARE(result.outcome, FileCopyService::Outcome::Failed);
        const QStringList errors = prompts.texts(PromptKind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(
                     QStringLiteral("Die Datei \"%1\" konnte nicht nach \"%2\" kopiert werden.")
                         .arg(QDir::toNativeSeparators(QDir(fx.from).filePath("sub/b")),
                              QDir::toNativeSeparators(QDir(fx.to).filePath("sub/b")))),
                 qPrintable(errors.first()));
        // a was replaced, the folder at b reads as missing, c was never reached and stays old, and
        // d was never copied.
        QCOMPARE(fx.states(), QStringLiteral("neu - alt -"));
    }
    {
        // A folder of the destination that is a link leading elsewhere is
        // never written through.
        CopyFixture fx;
        QTemporaryDir elsewhere;
        QDir(QDir(fx.to).filePath(QStringLiteral("sub"))).removeRecursively();
        // The target's sub becomes a symbolic link to another temporary folder, which must stay
        // empty.
        QVERIFY(QFile::link(elsewhere.path(), QDir(fx.to).filePath(QStringLiteral("sub"))));
        ScriptedPrompts prompts;
        prompts.answerNextOverwrite(Prompts::OverwriteAnswer::YesToAll);
        FileCopyService service(&owner);
        const FileCopyService::Result result =
            service.copy(fx.from, fx.to, {QStringLiteral("sub")}, fx.files);
        QCOMPARE(result.outcome, FileCopyService::Outcome::Failed);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(prompts.texts(PromptKind::Error).size(), 1);
    }
}

// The four combinations of copying the program files beside the data and packing the backup into a
// ZIP.
void TestBackupWindow::backupAndRestoreBack_data()
{
    QTest::addColumn<bool>("withProgram");
    QTest::addColumn<bool>("zip");
    QTest::newRow("data folder") << false << false;
    QTest::newRow("program files") << true << false;
    QTest::newRow("data folder as ZIP") << false << true;
    QTest::newRow("program files as ZIP") << true << true;
}

void TestBackupWindow::backupAndRestoreBack()
{
    QFETCH(bool, withProgram);
    QFETCH(bool, zip);
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    const ProgramPaths paths = makeProgram(dir);
    // Taken before the backup, this snapshot is what both the plain copy and the later restore
    // must reproduce.
    const auto saved = snapshot(paths.dataFolder());
    const QString usb = dir.filePath(QStringLiteral("usb"));
    TFrmBackup window(nullptr);
    window.setPaths(paths);
    // Setting the text directly skips the folder dialog; the button state still follows the field.
    window.BackupDir->setText(usb);
    window.ChBBackupPrg->setChecked(withProgram);
    window.ChBBackupZip->setChecked(zip);
    QTest::mouseClick(window.BtnBackup, Qt::LeftButton);
    QVERIFY2(prompts.texts(PromptKind::Error).isEmpty(),
             qPrintable(prompts.texts(PromptKind::Error).join(u'\n')));
    // A successful backup ends with exactly one information message.
    QCOMPARE(prompts.texts(PromptKind::Information).size(), 1);

    QString restoreFrom;
    if (zip) {
        restoreFrom = findZip(usb);
        QVERIFY(!restoreFrom.isEmpty());
    } else {
        // Without ZIP the backup is a DATA folder inside the target, equal byte for byte to the
        // live data folder.
        restoreFrom = usb + QStringLiteral("/DATA");
        QCOMPARE(snapshot(restoreFrom), saved);
        // With program files, the program, its settings and language files
        // lie beside the data folder.
        QCOMPARE(QDir(usb).entryList(QDir::Files),
                 withProgram ? QStringList({"Velmarotte", "Velmarotte.GER", "Velmarotte.INI"})
                             : QStringList());
        if (withProgram) {
            QCOMPARE(readFile(usb + QStringLiteral("/Velmarotte.INI")), QByteArray("[SYSTEM]\r\n"));
        }
    }

    // Changes after the backup: one file altered, one added, one removed.
    writeFile(paths.dataFile(QStringLiteral("WAGGONS.CSV")), "geändert\r\n");
    writeFile(paths.dataFile(QStringLiteral("NEU.CSV")), "neu\r\n");
    QVERIFY(QFile::remove(paths.dataFile(QStringLiteral("IMG/0001.jpg"))));

    bool before = false;
    int after = 0;
    // The hook returns the bool it assigns, true here, and records that it ran; afterRestore
    // counts its calls, which must be exactly one.
    window.beforeRestore = [&] {
        return before = true;
    };
    window.afterRestore = [&] {
        ++after;
    };
    // Clearing the recorded prompts leaves only what the restore asks for the checks below.
    prompts.clear();
    prompts.answerNextOverwrite(Prompts::OverwriteAnswer::YesToAll);
    window.RestoreDir->setText(restoreFrom);
    QVERIFY(window.BtnRestore->isEnabled());
    QTest::mouseClick(window.BtnRestore, Qt::LeftButton);
    QVERIFY2(prompts.texts(PromptKind::Error).isEmpty(),
             qPrintable(prompts.texts(PromptKind::Error).join(u'\n')));
    QVERIFY(before);
    QCOMPARE(after, 1);

    // Everything saved is back; what the restore does not know stays.
    auto expected = saved;
    expected.insert(QStringLiteral("NEU.CSV"), "neu\r\n");
    // WAGGONS.CSV and IMG/0001.jpg are back as saved, and NEU.CSV, unknown to the backup, stays.
    QCOMPARE(snapshot(paths.dataFolder()), expected);
    // The file the restore replaced is kept beside the data folder.
    QVERIFY(QFileInfo(window.lastKeepFolder())
                .fileName()
                .startsWith(QStringLiteral("DATA-vor-Wiederherstellung-")));
    // The keep folder lies in the program folder, beside the data folder.
    QCOMPARE(QFileInfo(window.lastKeepFolder()).path(), paths.programFolder);
    // Only the replaced WAGGONS.CSV is kept, with its changed content; the removed image and the
    // added NEU.CSV are not in it.
    QCOMPARE(snapshot(window.lastKeepFolder()),
             (QMap<QString, QByteArray>{{"WAGGONS.CSV", "geändert\r\n"}}));
    // The information message after the restore names the keep folder in native form.
    QVERIFY(prompts.texts(PromptKind::Information)
                .value(0)
                .contains(QDir::toNativeSeparators(window.lastKeepFolder())));
}

void TestBackupWindow::restoreRereadsTheLists()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    const ProgramPaths paths =
        ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("prog/Velmarotte")));
    QVERIFY(QDir().mkpath(paths.dataFolder()));
    // The producer reference file is written before the windows are created.
    QVERIFY(writeReferenceFile(paths.dataFile(QStringLiteral("PRODUCER.CSV")), builtInProducers())
                .ok());
    // Builds a one-record vehicle list; only the text in column 2 differs between the live file
    // and the backup.
    auto listWith = [](const QString& series) {
        ItemList list = ItemList::empty(Layout::Vehicle);
        list.setCell(1, 0, QStringLiteral("0001"));
        list.setCell(1, 1, QStringLiteral("Dampf"));
        list.setCell(1, 2, series);
        list.setCell(1, 7, QStringLiteral("100"));
        return list;
    };
    // The live data holds "BR 01", the backup folder "BR 50 gesichert".
    QVERIFY(
        SaveListFile(listWith(QStringLiteral("BR 01")), paths.dataFile("LOCOMOTIVES.CSV")).ok());
    const QString saved = dir.filePath(QStringLiteral("usb/DATA"));
    QVERIFY(QDir().mkpath(saved));
    QVERIFY(SaveListFile(listWith(QStringLiteral("BR 50 gesichert")),
                         QDir(saved).filePath(QStringLiteral("LOCOMOTIVES.CSV")))
                .ok());

    AppWindows windows = createAppWindows(paths);
    TFrmMain& main = *windows.main;
    main.show();
    // Waits, processing events, until the main window reports that startup is done.
    QTRY_VERIFY(main.startupDone());
    main.setActiveList(ListLok);
    QCOMPARE(main.editor()->EdtBR->text(), QStringLiteral("BR 01"));
    // A change in the editor, offered for storing before the restore.
    main.editor()->EdtBR->setText(QStringLiteral("BR 01 geändert"));
    // Yes to storing the unsaved editor change, then YesToAll for every file the restore replaces.
    prompts.answerNext(true);
    prompts.answerNextOverwrite(Prompts::OverwriteAnswer::YesToAll);

    // The zero-delay timer runs once the event loop turns after ActBackup has opened the backup
    // window; it starts the restore from saved and then rejects the window.
    QTimer::singleShot(0, windows.backup, [&] {
        windows.backup->RestoreDir->setText(saved);
        QTest::mouseClick(windows.backup->BtnRestore, Qt::LeftButton);
        windows.backup->reject();
    });
    main.ActBackup->trigger();

    // The first question is the unsaved-changes prompt, asked before anything is restored.
    QCOMPARE(prompts.texts(PromptKind::Question).value(0),
             QStringLiteral("Änderungen nicht gespeichert! Speichern?"));
    QVERIFY2(prompts.texts(PromptKind::Error).isEmpty(),
             qPrintable(prompts.texts(PromptKind::Error).join(u'\n')));
    // The stored change went into the kept copy, the restored record is shown.
    ItemList kept(Layout::Vehicle);
    QVERIFY(LoadListFile(kept, QDir(windows.backup->lastKeepFolder()).filePath("LOCOMOTIVES.CSV"))
                .ok());
    // The stored change reached the live file before the restore replaced it, so the keep folder
    // holds it.
    QCOMPARE(kept.cell(1, 2), QStringLiteral("BR 01 geändert"));
    QCOMPARE(main.collection().list(ListLok).cell(1, 2), QStringLiteral("BR 50 gesichert"));
    QCOMPARE(main.editor()->EdtBR->text(), QStringLiteral("BR 50 gesichert"));
    // An empty save state means no unsaved changes remain after the lists were reread.
    QCOMPARE(main.saveState(), QString());

    // A later store writes the restored list, not the one read before.
    main.editor()->EdtBR->setText(QStringLiteral("BR 50 neu"));
    main.ActSaveDataSet->trigger();
    ItemList reread(Layout::Vehicle);
    QVERIFY(LoadListFile(reread, paths.dataFile("LOCOMOTIVES.CSV")).ok());
    // Two rows with the record in row 1 show the store wrote the restored one-record list with the
    // new text, not an extra record.
    QCOMPARE(reread.rowCount(), 2);
    QCOMPARE(reread.cell(1, 2), QStringLiteral("BR 50 neu"));
}

QTEST_MAIN(TestBackupWindow)
#include "tst_backupwindow.moc"
