/*
 * Prints the locomotive list of a started program into a PDF, using a printer chooser set on the
 * main window and then triggering ActPrintItems. It reads the PDF back with external command-line
 * tools to check its text and its fonts. Program writes a producer reference file and the list
 * file into a temporary program folder before creating the windows, so start() must run before
 * anything else is used. One test checks that filtering, sort order and column width carry into
 * the printout; the other checks that a chooser returning false leaves no file.
 */
#include "collection/itemlist.h"
#include "collection/listfile.h"
#include "platform/prompts.h"
#include "reference/referencetables.h"
#include "ui/collection/itemgrid.h"
#include "ui/main/appwindows.h"
#include "ui/main/mainwindow.h"
#include "ui/main/secondarywindows.h"

#include "support/listrows.h"
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vm;
using vm::test::lokRow;

namespace {

// Owns a temporary program folder, a prompt recorder and the windows; windows is empty and main
// null until start() has written the files and created them.
struct Program {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::optional<AppWindows> windows;
    TFrmMain* main = nullptr;

    ProgramPaths paths() const
    {
        // Recomputed from the folder on each call; every file the program reads is derived from
        // this path.
        return ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")));
    }
    // List rows start at 1, row 0 being kept as ItemList::empty made it. The file is saved before
    // the windows exist so startup reads it, and QTRY_VERIFY waits until the main window reports
    // startup done.
    void start(const QList<QStringList>& rows)
    {
        QVERIFY(QDir().mkpath(paths().dataFolder()));
        QVERIFY(writeReferenceFile(paths().dataFile(QStringLiteral("PRODUCER.CSV")),
                                   {QStringLiteral("Tannberg")})
                    .ok());
        ItemList list = ItemList::empty(Layout::Vehicle);
        list.setRowCount(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r) {
            list.setRow(r + 1, rows[r]);
        }
        QVERIFY(SaveListFile(list, paths().dataFile(QStringLiteral("LOCOMOTIVES.CSV"))).ok());
        windows.emplace(createAppWindows(paths()));
        main = windows->main.get();
        main->show();
        QTRY_VERIFY(main->startupDone());
    }
    ItemGrid* grid() const { return main->grid(ListLok); }
    int section(const QString& header) const
    {
        // The grid has no section for the header at index 0, so the section is the header index
        // minus one: "Art" at index 1 becomes section 0, as the record editor tests also use. A
        // header not in the layout gives -2.
        return int(layoutHeaders(Layout::Vehicle).indexOf(header)) - 1;
    }
    // Prints the list shown into a PDF file and gives its text.
    QString printToPdf(bool* printed = nullptr)
    {
        // An old file is removed first so the existence check and the text read below reflect this
        // print only.
        const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
        QFile::remove(pdf);
        // The chooser sends output to the PDF file and returns true, so printing goes ahead.
        main->setPrinterChooser([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        main->findChild<QAction*>(QStringLiteral("ActPrintItems"))->trigger();
        // The file is checked right after trigger(), so printing has to finish inside the trigger.
        if (printed) {
            *printed = QFile::exists(pdf);
        }
        // Layout mode keeps columns side by side, and "-" sends the text to standard output; if
        // the tool cannot start or exceeds 30 s, the output read is possibly empty and the text
        // checks fail.
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }
    // Lists the fonts of the same PDF, which the bold header check reads.
    QString pdfFonts()
    {
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {dir.filePath(QStringLiteral("liste.pdf"))});
        fonts.waitForFinished(30000);
        return QString::fromUtf8(fonts.readAllStandardOutput());
    }
};

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected captions and page line are German, so the default locale is German for every
    // test.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void printsTheRowsInViewWithTheChosenLayout();
    void cancelledDialogPrintsNothing();
};

void TestPrinting::printsTheRowsInViewWithTheChosenLayout()
{
    Program p;
    // Three rows; only the first names a description in Attach, which must not reach the printout,
    // and the second producer has a non-ASCII letter.
    p.start({lokRow({{"#", "0001"},
                     {"Art", "Elektro"},
                     {"Baureihe", "E 10"},
                     {"Hersteller", "Kleinbahnwerk Tannberg"},
                     {"Artikel-Nr.", "10210"},
                     {"Attach", "DESC-1.txt,"}}),
             lokRow({{"#", "0002"},
                     {"Art", "Dampf"},
                     {"Baureihe", "01 118"},
                     {"Hersteller", "Bärwald"},
                     {"Artikel-Nr.", "41620"}}),
             lokRow({{"#", "0003"},
                     {"Art", "Diesel"},
                     {"Baureihe", "V 200"},
                     {"Hersteller", "Tannberg"},
                     {"Artikel-Nr.", "77777"}})});

    // Diesel filtered out, then sorted by kind, the producer column 60 px wide.
    QTimer::singleShot(0, p.windows->filter, [filter = p.windows->filter] {
        // Runs from a zero timer queued before ActFilter is triggered, so it acts while the filter
        // window is open: it unticks "Diesel" and clicks BitBtn1.
        filter->setTicked(QStringLiteral("Diesel"), false);
        filter->BitBtn1->click();
    });
    p.main->ActFilter->trigger();
    // Clicking the "Art" header sorts the rows by kind, putting Dampf before Elektro.
    Q_EMIT p.grid()->horizontalHeader()->sectionClicked(p.section(QStringLiteral("Art")));
    // A 60 px producer column; the checks below expect its texts cut to nine characters.
    p.grid()->horizontalHeader()->resizeSection(p.section(QStringLiteral("Hersteller")), 60);

    bool printed = false;
    const QString text = p.printToPdf(&printed);
    QVERIFY(printed);
    QVERIFY2(text.contains(QStringLiteral("Lokomotiven")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Seite 1 von 1")));
    // The header line, its cells cut like the others, without "Attach".
    QVERIFY2(text.contains(QStringLiteral("Herstelle ")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Hersteller")));
    QVERIFY(!text.contains(QStringLiteral("Attach")));
    QVERIFY(!text.contains(QStringLiteral("DESC-1.txt")));
    // The producer is cut to 9 characters and padded.
    QVERIFY(text.contains(QStringLiteral("Kleinbahn ")));
    QVERIFY(!text.contains(QStringLiteral("Kleinbahnw")));
    QVERIFY(text.contains(QStringLiteral("Bärwald")));
    // Hidden rows are not printed; the sorted order is kept.
    QVERIFY(!text.contains(QStringLiteral("77777")));
    // "41620" is the steam row and "10210" the electric one; sorted by kind the steam row comes
    // first, and the next check makes sure it was found at all.
    QVERIFY(text.indexOf(QStringLiteral("41620")) < text.indexOf(QStringLiteral("10210")));
    QVERIFY(text.indexOf(QStringLiteral("41620")) > 0);
    // The header line is bold.
    QVERIFY2(p.pdfFonts().contains(QStringLiteral("Bold")), qPrintable(p.pdfFonts()));
    // Printing raised no prompt.
    QVERIFY(p.prompts.asked().isEmpty());
}

// The chooser returns false as a cancelled dialog would: it must have been asked, and no PDF may
// appear.
void TestPrinting::cancelledDialogPrintsNothing()
{
    Program p;
    p.start({lokRow({{"#", "0001"}, {"Art", "Dampf"}})});
    bool asked = false;
    p.main->setPrinterChooser([&asked](QPrinter&) {
        asked = true;
        return false;
    });
    p.main->findChild<QAction*>(QStringLiteral("ActPrintItems"))->trigger();
    QVERIFY(asked);
    QVERIFY(!QFile::exists(p.dir.filePath(QStringLiteral("liste.pdf"))));
    QVERIFY(p.prompts.asked().isEmpty());
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
