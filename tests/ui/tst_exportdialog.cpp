/*
 * Tests the export dialog TFrmExport against a small collection in a temporary folder. It checks
 * the dialog's labels and default target, the files written for each choice of list and format,
 * the replace question for an existing file, and the error shown when the target cannot be
 * written. Each test builds a fresh Fixture, so files never carry over between tests.
 * ScriptedPrompts supplies the answers to the dialog's file and yes/no questions and records every
 * text shown, which the tests then compare.
 */
#include "collection/collection.h"
#include "platform/prompts.h"
#include "ui/export/exportdialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace vm;

namespace {

// Yields the marker "<fehlt>" instead of empty bytes when the file cannot be opened, so a failed
// comparison shows a readable value.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// QVERIFY and QCOMPARE return only from this helper, not from the calling test, but the failure is
// still recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A collection whose locomotive list holds two records and whose wagon list
// holds one.
struct Fixture {
    QTemporaryDir dir;
    // The declaration order matters: dir is built before collection and out, which both use its
    // path. It also puts every file the collection touches inside the folder QTemporaryDir removes
    // at the end.
    Collection collection{ProgramPaths::fromExecutable(dir.filePath("prog/Velmarotte"))};
    QString out = dir.filePath(QStringLiteral("export"));

    Fixture()
    {
        // The export folder must exist, because the browse answer and the default target both
        // point into it.
        QDir().mkpath(out);
        ItemList& lok = collection.list(ListLok);
        lok.setRow(1, {"1", "Dampflok", "BR 01", "DB"});
        // appendRow adds the row that setRow(2) fills next.
        lok.appendRow();
        lok.setRow(2, {"2", "Diesellok", "V 200", "DB"});
        collection.list(ListWag).setRow(1, {"1", "Güterwagen"});
    }
};

// Only "#" and "Art" are exported.
const QList<bool> kTicks = {true, true};

} // namespace

class TestExportDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlsAndLabels();
    void exportsChosenListsAndFormat_data();
    void exportsChosenListsAndFormat();
    void replacesOnlyWhenConfirmed();
    void failureIsShownAndKeepsFile();
};

void TestExportDialog::controlsAndLabels()
{
    Fixture f;
    // Wagons are shown, the view list is empty and f.out is the target folder. The default target
    // is then that folder joined with the shown list's name and ".csv", as checked below.
    TFrmExport dialog(nullptr, f.collection, ListWag, kTicks, {}, f.out);
    QCOMPARE(dialog.objectName(), QStringLiteral("FrmExport"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Exportieren"));
    QCOMPARE(dialog.CBList->itemText(0), QStringLiteral("Angezeigte Liste (Waggons)"));
    QCOMPARE(dialog.EdTarget->text(), QDir(f.out).filePath(QStringLiteral("Waggons.csv")));
    // Every label must have a buddy. The exact count of three also fails if a label is added or
    // removed without updating this test.
    int labelled = 0;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        QVERIFY2(label->buddy(), qPrintable(label->text()));
        ++labelled;
    }
    QCOMPARE(labelled, 3);
}

// listChoice 0 is the shown list and 1 is all lists. formatChoice 0 writes comma CSV, 1 writes
// semicolon CSV and 2 writes ODS. An empty target means the browse leaves only the folder, and one
// CSV per list goes into it; entryList sorts by name, so the files are listed alphabetically.
void TestExportDialog::exportsChosenListsAndFormat_data()
{
    QTest::addColumn<int>("listChoice");
    QTest::addColumn<int>("formatChoice");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("shown list, csv")
        << 0 << 0 << "Lokomotiven.csv" << QStringList{"Lokomotiven.csv"};
    QTest::newRow("shown list, ods")
        << 0 << 2 << "Lokomotiven.ods" << QStringList{"Lokomotiven.ods"};
    QTest::newRow("all lists, ods") << 1 << 2 << "Sammlung.ods" << QStringList{"Sammlung.ods"};
    QTest::newRow("all lists, csv into the folder")
        << 1 << 1 << ""
        << QStringList{"Lokomotiven.csv", "Verkäufe.csv", "Waggons.csv", "Wunschliste.csv",
                       "Zubehör.csv"};
}

void TestExportDialog::exportsChosenListsAndFormat()
{
    QFETCH(int, listChoice);
    QFETCH(int, formatChoice);
    QFETCH(QString, target);
    QFETCH(QStringList, files);

    Fixture f;
    ScriptedPrompts prompts;
    // Rows in view: the second record first, the first one filtered away.
    TFrmExport dialog(nullptr, f.collection, ListLok, kTicks, {{2}},
                      f.dir.filePath(QStringLiteral("anderswo")));
    // The starting folder "anderswo" is never created. Only the folder picked by the browse button
    // may receive files.
    dialog.CBList->setCurrentIndex(listChoice);
    dialog.CBFormat->setCurrentIndex(formatChoice);
    // The browse button consumes this scripted answer. The dialog then builds the target from the
    // folder plus a name that follows the list and format choice.
    prompts.answerNextFiles({f.out});
    QTest::mouseClick(dialog.BtnBrowse, Qt::LeftButton);
    QCOMPARE(dialog.EdTarget->text(), target.isEmpty() ? f.out : QDir(f.out).filePath(target));

    QTest::mouseClick(dialog.BtnExport, Qt::LeftButton);
    QCOMPARE(prompts.texts(PromptKind::Error), QStringList());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The whole file listing must match, so any extra file the export leaves behind fails the
    // test.
    QCOMPARE(QDir(f.out).entryList(QDir::Files), files);
    // Only the single-CSV cases are checked byte by byte. This includes the all-lists semicolon
    // case, whose first file is also Lokomotiven.csv. The expected bytes are a UTF-8 byte order
    // mark, the ticked headers "#" and "Art", then only record 2 (the one view row), each line
    // ending in CRLF. For example, format 0 gives "\xEF\xBB\xBF#,Art\r\n2,Diesellok\r\n".
    if (files.first() == u"Lokomotiven.csv") {
        const QByteArray csv = readFile(QDir(f.out).filePath(files.first()));
        QCOMPARE(csv, QByteArray("\xEF\xBB\xBF#") + (formatChoice == 1 ? ";" : ",") + "Art\r\n2" +
                          (formatChoice == 1 ? ";" : ",") + "Diesellok\r\n");
    }
}

// A refused replace must leave the old bytes and keep the dialog open, with result Rejected. A
// confirmed replace overwrites the file and accepts the dialog.
void TestExportDialog::replacesOnlyWhenConfirmed()
{
    Fixture f;
    ScriptedPrompts prompts;
    const QString path = QDir(f.out).filePath(QStringLiteral("Lokomotiven.csv"));
    writeFile(path, "alt");
    TFrmExport dialog(nullptr, f.collection, ListLok, kTicks, {}, f.out);

    prompts.answerNext(false);
    QTest::mouseClick(dialog.BtnExport, Qt::LeftButton);
    // Exactly one question per click: the replace question, and nothing else before it.
    QCOMPARE(prompts.texts(PromptKind::Question).size(), 1);
    QVERIFY(
        prompts.texts(PromptKind::Question).first().contains(QStringLiteral("besteht bereits")));
    QCOMPARE(readFile(path), QByteArray("alt"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    prompts.answerNext(true);
    QTest::mouseClick(dialog.BtnExport, Qt::LeftButton);
    // With an empty view list and the default comma format, record 1 comes first, just after the
    // header.
    QVERIFY(readFile(path).startsWith("\xEF\xBB\xBF#,Art\r\n1,Dampflok\r\n"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The target lies in a subfolder "fehlt" that does not exist, so writing the ODS must fail.
void TestExportDialog::failureIsShownAndKeepsFile()
{
    Fixture f;
    ScriptedPrompts prompts;
    TFrmExport dialog(nullptr, f.collection, ListLok, kTicks, {}, f.out);
    const QString path = QDir(f.out).filePath(QStringLiteral("fehlt/liste.ods"));
    // Index 2 is the ODS format, as in the data table above.
    dialog.CBFormat->setCurrentIndex(2);
    dialog.EdTarget->setText(path);
    QTest::mouseClick(dialog.BtnExport, Qt::LeftButton);
    const QStringList errors = prompts.texts(PromptKind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("konnte nicht geschrieben werden")),
             qPrintable(errors.first()));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The failed export leaves no partial file at the target path.
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"
