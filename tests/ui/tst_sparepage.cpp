/*
 * Checks the editor's spare-part page and the separate display window against a local server that
 * serves two PDF documents. Program::start writes a producer list, a list file of three locomotive
 * records and settings that map each producer to a spare-part address template. It then opens the
 * main window. The page's browser is created only once the page is shown, and the display window
 * follows the current record. With the spare list switched off in the settings, nothing is loaded.
 */
#include "collection/itemlist.h"
#include "collection/listfile.h"
#include "common/inifile.h"
#include "platform/prompts.h"
#include "platform/webbrowser.h"
#include "reference/referencetables.h"
#include "reference/windowstores.h"
#include "ui/collection/recordeditor.h"
#include "ui/main/appwindows.h"
#include "ui/main/mainwindow.h"
#include "ui/main/secondarywindows.h"

#include "../support/localhttpserver.h"

#include "support/listrows.h"
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vm;
using vm::test::lokRow;
using vmtest::LocalHttpServer;

namespace {

QByteArray pdfDocument(const QString& text)
{
    // One line of text drawn into an in-memory PDF, so the server returns real PDF bytes. Ending
    // the painter finishes the document before the bytes are returned.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(100, 100, text);
    painter.end();
    return bytes;
}

// Two records whose producers have spare-part templates on the test's
// server, and one with a local file that is missing.
struct Program {
    // Data and settings live in this folder for one test only and are removed with the Program.
    QTemporaryDir dir;
    LocalHttpServer server;
    ScriptedPrompts prompts;
    // Optional because the windows can only be created once the files they read exist; start fills
    // it.
    std::optional<AppWindows> windows;
    TFrmMain* main = nullptr;

    ProgramPaths paths() const
    {
        return ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")));
    }
    // noSpareList writes the setting that turns the spare page off.
    void start(bool noSpareList = false)
    {
        QVERIFY(server.listen());
        // The same response is reused with a new body for the second document.
        LocalHttpServer::Response pdf;
        pdf.contentType = "application/pdf";
        pdf.body = pdfDocument(QStringLiteral("Ersatzteile 4711"));
        server.serve(QStringLiteral("/ersatz/4711.pdf"), pdf);
        pdf.body = pdfDocument(QStringLiteral("Ersatzteile 0815"));
        server.serve(QStringLiteral("/teile/0815.pdf"), pdf);

        QVERIFY(QDir().mkpath(paths().dataFolder()));
        QVERIFY(writeReferenceFile(paths().dataFile(QStringLiteral("PRODUCER.CSV")),
                                   {QStringLiteral("Roco"), QStringLiteral("Trix")})
                    .ok());
        // Rows 1 to 3 hold the records: the first producer with 4711, then two records of the
        // second producer. The third record attaches fehlt.pdf in the temporary folder, and no
        // such file is written.
        ItemList list = ItemList::empty(Layout::Vehicle);
        list.setRowCount(4);
        list.setRow(1, lokRow({{"#", "0001"},
                               {"Art", "Dampf"},
                               {"Hersteller", "Roco"},
                               {"Artikel-Nr.", "4711"}}));
        list.setRow(2, lokRow({{"#", "0002"},
                               {"Art", "Diesel"},
                               {"Hersteller", "Trix"},
                               {"Artikel-Nr.", "0815"}}));
        list.setRow(3, lokRow({{"#", "0003"},
                               {"Art", "Diesel"},
                               {"Hersteller", "Trix"},
                               {"Artikel-Nr.", "0816"},
                               {"Attach", ",,@" + dir.filePath(QStringLiteral("fehlt.pdf"))}}));
        QVERIFY(SaveListFile(list, paths().dataFile(QStringLiteral("LOCOMOTIVES.CSV"))).ok());

        IniFile ini(paths().settingsFile());
        // The first key is in capitals while the producer list has it in mixed case, and the
        // second key matches exactly. Both must still find their template, where * becomes the
        // article number.
        QVERIFY(ini.setValue(kSpareLinksSection, QStringLiteral("ROCO"),
                             server.url(QStringLiteral("/ersatz/*.pdf")))
                    .ok());
        QVERIFY(ini.setValue(kSpareLinksSection, QStringLiteral("Trix"),
                             server.url(QStringLiteral("/teile/*.pdf")))
                    .ok());
        if (noSpareList) {
            QVERIFY(ini.setValue(kSettingsSection, kNoSpareListKey, QStringLiteral("True")).ok());
        }
        QVERIFY(ini.save().ok());

        // The windows are created only after the settings are saved, so they read the final
        // values.
        windows.emplace(createAppWindows(paths()));
        main = windows->main.get();
        main->show();
        QTRY_VERIFY(main->startupDone());
    }
    RecordEditor* editor() const { return main->editor(); }
    QTabWidget* pages() const
    {
        return main->findChild<QTabWidget*>(QStringLiteral("PgCtrlModel"));
    }
    // Index 2 is the spare-part tab, the one switchedOffLoadsNothing expects to be hidden.
    void showSparePage() { pages()->setCurrentIndex(2); }
    void next() { main->findChild<QAction*>(QStringLiteral("ActNextDataSet"))->trigger(); }
    TFrmWebBrowser* display() const { return qobject_cast<TFrmWebBrowser*>(windows->webBrowser); }
};

} // namespace

class TestSparePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void documentLoadsWhenThePageIsShown();
    void displayWindowFollowsTheRecord();
    void switchedOffLoadsNothing();
};

void TestSparePage::documentLoadsWhenThePageIsShown()
{
    Program p;
    p.start();
    // Stepping through records with another page in front loads nothing.
    p.next();
    // No browser widget exists yet, and the server has seen no request.
    QVERIFY(!p.editor()->WebBrowser1);
    QVERIFY(p.server.requests().isEmpty());

    p.showSparePage();
    WebBrowser* browser = p.editor()->WebBrowser1;
    QVERIFY(browser);
    // The second record is current, so its producer's template gives /teile/0815.pdf.
    QTRY_COMPARE(browser->url(), QUrl(p.server.url(QStringLiteral("/teile/0815.pdf"))));
    QTRY_COMPARE(p.server.requests(QStringLiteral("/teile/0815.pdf")).size(), 1);
    QCOMPARE(p.editor()->SpareView->currentWidget(), browser);

    // A local file that is missing: a line naming it instead of a page.
    p.next();
    QCOMPARE(p.editor()->SpareView->currentWidget(), p.editor()->SpareNotice);
    // The notice names the missing file.
    QVERIFY(p.editor()->SpareNotice->text().contains(QStringLiteral("fehlt.pdf")));

    // The user picks another producer's document by typing an address.
    p.editor()->EdtSpareLocal->setText(p.server.url(QStringLiteral("/ersatz/4711.pdf")));
    // Setting the text alone switches the view back to the browser and loads the typed address.
    QCOMPARE(p.editor()->SpareView->currentWidget(), browser);
    QTRY_COMPARE(browser->url(), QUrl(p.server.url(QStringLiteral("/ersatz/4711.pdf"))));
    QVERIFY(p.prompts.asked().isEmpty());
}

void TestSparePage::displayWindowFollowsTheRecord()
{
    Program p;
    p.start();
    p.showSparePage();
    p.editor()->BtnSparePartWindow->click();
    TFrmWebBrowser* display = p.display();
    QVERIFY(display->isVisible());
    // The producer as the editor shows it.
    const QString producer = p.editor()->CBHerst->currentText();
    // Compared in capitals because the editor may show the producer in another case; the title
    // must use it as shown.
    QCOMPARE(producer.toUpper(), QStringLiteral("ROCO"));
    QCOMPARE(display->windowTitle(), QStringLiteral("Ersatzteilliste %1 4711").arg(producer));
    QTRY_COMPARE(display->browser()->url(), QUrl(p.server.url(QStringLiteral("/ersatz/4711.pdf"))));

    p.next();
    // Moving to the next record updates the title and the address without reopening the window.
    QCOMPARE(display->windowTitle(), QStringLiteral("Ersatzteilliste Trix 0815"));
    QTRY_COMPARE(display->browser()->url(), QUrl(p.server.url(QStringLiteral("/teile/0815.pdf"))));
}

void TestSparePage::switchedOffLoadsNothing()
{
    Program p;
    p.start(true);
    // With the setting on, the spare tab is hidden and the display window opens blank.
    QVERIFY(!p.pages()->isTabVisible(2));
    p.next();
    p.editor()->BtnSparePartWindow->click();
    TFrmWebBrowser* display = p.display();
    QVERIFY(display->isVisible());
    QCOMPARE(display->windowTitle(), QStringLiteral("Ersatzteilliste Trix 0815"));
    QCOMPARE(display->browser()->url(), QUrl(QStringLiteral("about:blank")));
    QVERIFY(!p.editor()->WebBrowser1);
    // Leaves time for any stray request to arrive before checking that the server saw none.
    QTest::qWait(200);
    QVERIFY(p.server.requests().isEmpty());
}

QTEST_MAIN(TestSparePage)
#include "tst_sparepage.moc"
