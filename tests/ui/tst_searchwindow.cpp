/*
 * Drives the search window end to end against a temporary program folder and a local HTTP server.
 * Each test builds a Folder. The Folder writes a Windows-1252 catalogue, a catalogue picture, a
 * producer list and a profile whose marks fit the served article pages. The test then opens the
 * window with a SearchRequest and waits for searchFinished. Checks read the window's widgets, its
 * result(), the server's recorded requests and the prompts collected by ScriptedPrompts. The last
 * two tests go through the main window instead: they trigger its search and picture actions and
 * read the record editor afterwards.
 */
#include "common/win1252.h"
#include "platform/prompts.h"
#include "reference/referencetables.h"
#include "ui/collection/descriptionedit.h"
#include "ui/collection/recordeditor.h"
#include "ui/images/picturepanel.h"
#include "ui/main/appwindows.h"
#include "ui/main/mainwindow.h"
#include "ui/search/searchwindow.h"

#include "../support/localhttpserver.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace vm;
using vmtest::LocalHttpServer;

namespace {

// A header and four lines. 12345.1 and 12345.2 both answer a search for 12345, so the window
// offers two variants. 23456 fills the three series columns instead of the number column. The
// tests expect 01_118 to appear as 01 118, and the years 1936 and - to give "1936-".
const QString kCatalogue = QStringLiteral(
    "\"Art.Nr.\",\"Ep.\",\"Betr.Nr\",\"1Baureihe\",\"2Baureihe\",\"4Baureihe\",\"von\",\"bis\","
    "\"Betreiber\",\"Nenngr.\"\r\n"
    "10000,I,10_001,,,,1900,1910,K.Bay.Sts.B.,H0\r\n"
    "12345.1,III,01_118,,,,1935,1940,DB,H0\r\n"
    "12345.2,IV,01_119,,,,1936,-,DB,N\r\n"
    "23456,IIa,,BR_1,BR_2,BR_4,1920,1925,DRG,H0\r\n");

// An article page of the web producer: every field has its mark.
QByteArray articlePage(const QString& number)
{
    // The marks of the profile written by writeProfile each find their text here. The number in
    // the heading is what makes the page count as found: a page built for 4712 answers a search
    // for 4711 but is rejected. The picture path is relative and matches the path given to
    // servePicture.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><h1>Artikel %1</h1>"
                          "<div>Spur:H0 Modell</div><div>Epoche IV</div><div>LüP 245 mm</div>"
                          "<div>Baureihe 218 217<br></div>"
                          "<p class=\"beschr\">Schwere Diesellokomotive der Bundesbahn (DB).</p>"
                          "<img src=\"/bilder/%1.jpg\"></body></html>")
        .arg(number)
        .toUtf8();
}

QByteArray jpeg(const QColor& colour)
{
    // A 40 by 30 image filled with one colour and encoded as JPEG in memory, so it can be written
    // to disk or served without a file.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The defaults give a 200 HTML page; pictures pass status and content type explicitly.
LocalHttpServer::Response answer(const QByteArray& body, int status = 200,
                                 const QByteArray& contentType = "text/html")
{
    LocalHttpServer::Response response;
    response.status = status;
    response.body = body;
    response.contentType = contentType;
    return response;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    // Creates the parent folders first, since the catalogue picture lives in a subfolder such as
    // Testbahn.IMG. It succeeds only if the file opened and every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A program folder with a catalogue producer "Testbahn" (with a picture of
// 12345) and a web producer "Webbahn" whose pages the test's server gives.
struct Folder {
    // The temporary folder and everything written into it are removed when the Folder goes out of
    // scope at the end of each test.
    QTemporaryDir dir;
    LocalHttpServer server;

    ProgramPaths paths() const
    {
        return ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")));
    }
    QString catalogueFolder() const { return paths().dataFile(QStringLiteral("PROD")); }

    // The server must listen before writeProfile runs, because the profile embeds server.url(...)
    // and so the server's port. A QVERIFY inside this helper returns only from the helper, so a
    // failure is recorded but the calling test goes on.
    void prepare()
    {
        QVERIFY(server.listen());
        QVERIFY(writeFile(catalogueFolder() + QStringLiteral("/Testbahn.CSV"),
                          encodeWindows1252(kCatalogue)));
        QVERIFY(writeFile(catalogueFolder() + QStringLiteral("/Testbahn.IMG/12345.JPG"),
                          jpeg(Qt::darkGreen)));
        QVERIFY(writeReferenceFile(paths().dataFile(QStringLiteral("PRODUCER.CSV")),
                                   {QStringLiteral("Testbahn"), QStringLiteral("Webbahn")})
                    .ok());
        // An empty extra gives a profile with no picture templates.
        writeProfile(QString());
    }

    void writeProfile(const QString& extra)
    {
        // The section name is the producer in capitals, followed by a SYSTEM section. The * in
        // FINDPAGE stands for the article number, so a search for 4711 asks for
        // /artikel/4711.html. Each other key holds the text before and after its value, split at
        // |.
        const QString profile =
            QStringLiteral("[WEBBAHN]\r\nFINDPAGE=%1\r\nFINDMODE=U\r\nSPUR=Spur:|\r\n"
                           "EPOCHE=Epoche |<\r\nLUEP=\"LüP | mm\"\r\n"
                           "BESCHR=<p class=\"beschr\">|</p>\r\nBAUREIHE=Baureihe |<\r\n"
                           "IMAGE_HTTP=<img src=\"|\"\r\n%2[SYSTEM]\r\nDEBUG=0\r\n")
                .arg(server.url(QStringLiteral("/artikel/*.html")), extra);
        QVERIFY(
            writeFile(paths().withExtension(QStringLiteral(".plk")), encodeWindows1252(profile)));
    }

    void servePage(const QString& number, const QByteArray& page)
    {
        // Registers the page under the path FINDPAGE gives for that number.
        server.serve(QStringLiteral("/artikel/%1.html").arg(number), answer(page));
    }
    void servePicture(const QString& path, const QColor& colour)
    {
        server.serve(path, answer(jpeg(colour), 200, "image/jpeg"));
    }
    QString download(const QString& extension) const
    {
        // Downloads are expected beside the program as Velmarotte$$$ plus the picture's extension.
        // articlePageFillsTheFields expects exactly this path, and webSearchThatFindsNothing
        // expects no such file.
        return QDir(paths().programFolder).filePath(QStringLiteral("Velmarotte$$$") + extension);
    }
};

SearchRequest request(const QString& producer, const QString& number)
{
    // The lists are what the window may choose from. The web test expects Diesel and DB, and both
    // occur in the page's description.
    SearchRequest r;
    r.producer = producer;
    r.articleNumber = number;
    r.arts = {QStringLiteral("Dampf"), QStringLiteral("Diesel"), QStringLiteral("Elektro")};
    r.companies = {QString(), QStringLiteral("DB"), QStringLiteral("DR")};
    r.decoders = {QString(), QStringLiteral("Analog"), QStringLiteral("Digital")};
    return r;
}

// Opens the window as the main window does and waits for its first search.
void openAndSearch(TFrmSearchCSV& window, const SearchRequest& r)
{
    // The spy is made before prepare, so a search that ends during prepare or show is still
    // counted. The count check covers a signal that came before wait started, since wait then
    // returns false.
    QSignalSpy finished(&window, &TFrmSearchCSV::searchFinished);
    window.prepare(r);
    window.show();
    QVERIFY(finished.wait(60000) || finished.count() > 0);
}

// The one error text every row of webSearchThatFindsNothing must show, whatever went wrong on the
// server.
const QString kNotFound =
    QStringLiteral("Artikelnummer 4711 nicht auf der Herstellerseite gefunden!");

} // namespace

class TestSearchWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogueArticleAndItsVariants();
    void articlePageFillsTheFields();
    void webSearchThatFindsNothing_data();
    void webSearchThatFindsNothing();
    void cancelEndsTheWaitAtOnce();
    void acceptedResultFillsTheEditor();
    void pictureCommandTriesTheTemplatesInOrder();
};

void TestSearchWindow::catalogueArticleAndItsVariants()
{
    // Made before the window, so the prompts raised during its search land in asked().
    ScriptedPrompts prompts;
    Folder folder;
    folder.prepare();
    TFrmSearchCSV window(folder.paths(), nullptr);
    // The producer is given in lower case; the window must still select Testbahn and search the
    // local catalogue.
    openAndSearch(window, request(QStringLiteral("testbahn"), QStringLiteral("12345")));

    QCOMPARE(window.CBProducer->currentText(), QStringLiteral("Testbahn"));
    QVERIFY(window.RGDBLocal->isChecked());
    QVERIFY(window.BtnOK->isEnabled());
    // Both 12345.1 and 12345.2 are listed and the first is shown: its 01_118 appears as 01 118,
    // and its 1935 and 1940 as 1935-1940.
    QCOMPARE(window.CBFoundArtNo->count(), 2);
    QCOMPARE(window.EdtBR->text(), QStringLiteral("01 118"));
    QCOMPARE(window.EdtYear->text(), QStringLiteral("1935-1940"));
    QCOMPARE(window.CBComp->currentText(), QStringLiteral("DB"));
    QCOMPARE(window.CBEpoche->currentText(), QStringLiteral("III"));
    QCOMPARE(window.CBNenngr->currentText(), QStringLiteral("H0"));
    QVERIFY(window.Image1->hasPicture());
    const SearchResult first = window.result();
    // The picture is taken from Testbahn.IMG under the bare number 12345, which both variants
    // share, and it is not a download.
    QCOMPARE(QFileInfo(first.pictureFile).fileName(), QStringLiteral("12345.JPG"));
    QVERIFY(!first.pictureIsDownload);

    // The second variant fills the fields from its own line.
    window.CBFoundArtNo->setCurrentIndex(1);
    // The bis column holds -, so only the start year with a dash remains.
    QCOMPARE(window.EdtYear->text(), QStringLiteral("1936-"));
    QCOMPARE(window.CBEpoche->currentText(), QStringLiteral("IV"));
    QCOMPARE(window.CBNenngr->currentText(), QStringLiteral("N"));
    QVERIFY(prompts.asked().isEmpty());

    // A number the catalogue lacks goes to the web, which this producer has
    // no profile for.
    window.EdtArtNum->setText(QStringLiteral("99999"));
    // 99999 is missing from the catalogue. Testbahn has no profile section, so the search ends in
    // one prompt and the fields of the earlier result are cleared.
    QTest::mouseClick(window.BtnSearch, Qt::LeftButton);
    // The search may still run after the click returns, so this polls until it stops.
    QTRY_VERIFY(!window.isSearching());
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().first().caption, QStringLiteral("Artikel unbekannt!"));
    QVERIFY(!window.BtnOK->isEnabled());
    QVERIFY(window.EdtBR->text().isEmpty());
}

void TestSearchWindow::articlePageFillsTheFields()
{
    ScriptedPrompts prompts;
    Folder folder;
    folder.prepare();
    // The page and picture are served before the window opens, because the search starts as soon
    // as the window is prepared and shown.
    folder.servePage(QStringLiteral("4711"), articlePage(QStringLiteral("4711")));
    folder.servePicture(QStringLiteral("/bilder/4711.jpg"), Qt::red);
    TFrmSearchCSV window(folder.paths(), nullptr);
    openAndSearch(window, request(QStringLiteral("Webbahn"), QStringLiteral("4711")));

    // On failure the first prompt's text is printed, showing why the page was rejected.
    QVERIFY2(prompts.asked().isEmpty(),
             qPrintable(prompts.asked().isEmpty() ? QString() : prompts.asked().first().text));
    QVERIFY(window.RGDBWeb->isChecked());
    QVERIFY(window.BtnOK->isEnabled());
    const SearchResult r = window.result();
    // Each value comes from one mark: Spur:H0 gives H0, Epoche IV gives IV, LüP 245 mm gives 245,
    // and the series runs up to the br tag.
    QCOMPARE(r.scale, QStringLiteral("H0"));
    QCOMPARE(r.epoch, QStringLiteral("IV"));
    QCOMPARE(r.length, 245);
    QCOMPARE(r.series, QStringLiteral("218 217"));
    QCOMPARE(r.art, QStringLiteral("Diesel"));
    QCOMPARE(r.railCompany, QStringLiteral("DB"));
    QCOMPARE(r.description, QStringLiteral("Schwere Diesellokomotive der Bundesbahn (DB)."));
    QVERIFY(r.pictureIsDownload);
    // The picture was fetched from /bilder/4711.jpg and saved under the fixed download name with
    // .jpg.
    QCOMPARE(r.pictureFile, folder.download(QStringLiteral(".jpg")));
    QVERIFY(QFileInfo::exists(r.pictureFile));
    QVERIFY(window.Image1->hasPicture());
    QCOMPARE(window.LblStatus->text(), QStringLiteral("Artikel auf der Herstellerseite gefunden."));
    // The page came by HTTP with the accept header; the browser was not needed.
    const auto asked = folder.server.requests(QStringLiteral("/artikel/4711.html"));
    // A single request means the page was fetched once and not again.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().header("Accept"), QByteArray("text/html, */*"));
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("WebBrowser1")));
}

void TestSearchWindow::webSearchThatFindsNothing_data()
{
    // Four ways a web search can fail; each must end in the same single error prompt.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("neverAnswer");
    QTest::addColumn<qint64>("generated");

    // A well-formed page whose heading names 4712: every mark matches, but the number does not.
    QTest::newRow("page without the number")
        << 200 << articlePage(QStringLiteral("4712")) << false << qint64(0);
    QTest::newRow("server error") << 500 << QByteArray("Fehler") << false << qint64(0);
    // The server keeps the request open and never replies, so only the window's wait limits can
    // end the search.
    QTest::newRow("server that never answers") << 200 << QByteArray() << true << qint64(0);
    // The server generates 100 * 1024 * 1024 = 104857600 bytes of body. The test expects the short
    // limits below to turn this into not found.
    QTest::newRow("page of 100 MB") << 200 << QByteArray() << false << qint64(100) * 1024 * 1024;
}

void TestSearchWindow::webSearchThatFindsNothing()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, neverAnswer);
    QFETCH(qint64, generated);
    ScriptedPrompts prompts;
    Folder folder;
    folder.prepare();
    // Status and body come from the row; the two server switches then change how the answer is
    // given.
    LocalHttpServer::Response response = answer(body, status);
    response.neverAnswer = neverAnswer;
    response.generatedBytes = generated;
    folder.server.serve(QStringLiteral("/artikel/4711.html"), response);
    TFrmSearchCSV window(folder.paths(), nullptr);
    // Short bounds keep the test quick; the program's own are longer.
    window.setWaitLimits(2000, 1500, 3000);
    openAndSearch(window, request(QStringLiteral("Webbahn"), QStringLiteral("4711")));

    // Whatever the cause, there is one error prompt with kNotFound, the search button is usable
    // again, and no picture was saved.
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().first().text, kNotFound);
    QCOMPARE(prompts.asked().first().kind, PromptKind::Error);
    QVERIFY(!window.BtnOK->isEnabled());
    QVERIFY(window.BtnSearch->isEnabled());
    QVERIFY(!QFileInfo::exists(folder.download(QStringLiteral(".jpg"))));
}

void TestSearchWindow::cancelEndsTheWaitAtOnce()
{
    ScriptedPrompts prompts;
    Folder folder;
    folder.prepare();
    LocalHttpServer::Response silent;
    silent.neverAnswer = true;
    folder.server.serve(QStringLiteral("/artikel/4711.html"), silent);
    TFrmSearchCSV window(folder.paths(), nullptr);
    // A minute for each wait, so within the 15 s timeout below only the abort click can end the
    // search.
    window.setWaitLimits(60000, 60000, 60000);
    QSignalSpy finished(&window, &TFrmSearchCSV::searchFinished);
    // The search waits inside the window's own event processing; the user's
    // click comes from there too.
    bool searching = false;
    bool searchEnabled = true;
    bool numberEnabled = true;
    QString step;
    // The timer fires after one second while the page request hangs. It records the window's state
    // at that moment and then clicks abort. The flags are captured by reference and stay alive
    // because the test waits for finished below.
    QTimer::singleShot(1000, &window, [&] {
        searching = window.isSearching();
        searchEnabled = window.BtnSearch->isEnabled();
        numberEnabled = window.EdtArtNum->isEnabled();
        step = window.LblStatus->text();
        QTest::mouseClick(window.BtnAbort, Qt::LeftButton);
    });
    window.prepare(request(QStringLiteral("Webbahn"), QStringLiteral("4711")));
    window.show();
    // Far below the 60 s the waits would take without the click.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
    // During the wait the window was searching, the search button and number field were disabled,
    // and the status showed the loading step.
    QVERIFY(searching);
    QVERIFY(!searchEnabled);
    QVERIFY(!numberEnabled);
    QCOMPARE(step, QStringLiteral("Herstellerseite wird geladen ..."));
    QCOMPARE(window.LblStatus->text(), QStringLiteral("Suche abgebrochen."));
    QVERIFY(prompts.asked().isEmpty());
    QVERIFY(window.isVisible());
    QVERIFY(window.BtnSearch->isEnabled());

    // Not searching, the button closes the window without a result.
    QTest::mouseClick(window.BtnAbort, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

void TestSearchWindow::acceptedResultFillsTheEditor()
{
    ScriptedPrompts prompts;
    Folder folder;
    folder.prepare();
    // The main window must finish its startup before its actions are used.
    AppWindows windows = createAppWindows(folder.paths());
    TFrmMain* main = windows.main.get();
    main->show();
    QTRY_VERIFY(main->startupDone());
    RecordEditor* e = main->editor();

    // A new record with producer and number set as a user would set them. The series is filled to
    // check that the result does not overwrite it.
    main->findChild<QAction*>(QStringLiteral("ActNewDataSet"))->trigger();
    RecordEditor::selectText(e->CBHerst, QStringLiteral("Testbahn"));
    e->EdtBestNr->setText(QStringLiteral("12345"));
    e->EdtBR->setText(QStringLiteral("BR 01"));
    QAction* search = main->findChild<QAction*>(QStringLiteral("ActSearchCSV"));
    QVERIFY(search->isEnabled());

    // The user waits for the result and takes it over.
    TFrmSearchCSV* window = windows.searchCsv;
    // The test expects trigger() to return only once the window closes. A timer polling every 50
    // ms therefore plays the user: once the search is over and OK is enabled, it clicks OK.
    QTimer accept;
    connect(&accept, &QTimer::timeout, window, [window] {
        if (window->isVisible() && !window->isSearching() && window->BtnOK->isEnabled()) {
            window->BtnOK->click();
        }
    });
    accept.start(50);
    search->trigger();
    accept.stop();

    // Empty fields took the result; the series typed before stays.
    QCOMPARE(e->EdtBR->text(), QStringLiteral("BR 01"));
    QCOMPARE(e->EdtYear->text(), QStringLiteral("1935-1940"));
    QCOMPARE(e->CBEpoche->currentText(), QStringLiteral("III"));
    QCOMPARE(e->CBNenngr->currentText(), QStringLiteral("H0"));
    QCOMPARE(e->CBComp->currentText(), QStringLiteral("DB"));
    // The catalogue picture is attached as a copy and stays in its folder.
    QCOMPARE(e->pictures.size(), 1);
    // The picture name is resolved against the data folder, and that copy exists.
    QVERIFY(QFileInfo::exists(folder.paths().dataFile(e->pictures.first())));
    QVERIFY(
        QFileInfo::exists(folder.catalogueFolder() + QStringLiteral("/Testbahn.IMG/12345.JPG")));
    QVERIFY(prompts.asked().isEmpty());

    // Closing the window without taking the result over changes nothing.
    const Record before = e->collect();
    // Queued with zero delay, so it runs inside the event processing of the second trigger. It
    // waits for the search to end and then aborts, which closes the window because no search is
    // running.
    QTimer::singleShot(0, window, [window] {
        QTRY_VERIFY(!window->isSearching());
        window->BtnAbort->click();
    });
    search->trigger();
    // The series and the picture count are the same as before the second search.
    QCOMPARE(e->collect().series, before.series);
    QCOMPARE(e->pictures.size(), 1);
}

void TestSearchWindow::pictureCommandTriesTheTemplatesInOrder()
{
    ScriptedPrompts prompts;
    Folder folder;
    folder.prepare();
    // Adds two picture templates, large before middle; only the middle one is served.
    folder.writeProfile(QStringLiteral("IMAGE_LARGE=%1\r\nIMAGE_MIDDLE=%2\r\n")
                            .arg(folder.server.url(QStringLiteral("/gross/*.jpg")),
                                 folder.server.url(QStringLiteral("/mittel/*.jpg"))));
    folder.servePicture(QStringLiteral("/mittel/4711.jpg"), Qt::blue);
    AppWindows windows = createAppWindows(folder.paths());
    TFrmMain* main = windows.main.get();
    main->show();
    QTRY_VERIFY(main->startupDone());
    RecordEditor* e = main->editor();
    main->findChild<QAction*>(QStringLiteral("ActNewDataSet"))->trigger();
    RecordEditor::selectText(e->CBHerst, QStringLiteral("Webbahn"));
    e->EdtBestNr->setText(QStringLiteral("4711"));
    QAction* findPicture = main->findChild<QAction*>(QStringLiteral("ActFindImageWeb"));
    QVERIFY(findPicture->isEnabled());

    // Searches for a picture for the editor's current producer and number.
    findPicture->trigger();
    QVERIFY(prompts.asked().isEmpty());
    QCOMPARE(e->pictures.size(), 1);
    // Named after the article, not after the download file.
    QVERIFY2(e->pictures.first().startsWith(QStringLiteral("4711")),
             qPrintable(e->pictures.first()));
    // One request each: the large template was tried first, then the middle one supplied the
    // picture.
    QCOMPARE(folder.server.requests(QStringLiteral("/gross/4711.jpg")).size(), 1);
    QCOMPARE(folder.server.requests(QStringLiteral("/mittel/4711.jpg")).size(), 1);

    // A producer without a profile has no picture on the web.
    RecordEditor::selectText(e->CBHerst, QStringLiteral("Testbahn"));
    // Testbahn has no profile section, so there is no template to try. One prompt says so, and the
    // picture list keeps its one entry.
    findPicture->trigger();
    QCOMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().first().text,
             QStringLiteral("Kein Bild auf der Herstellerseite vorhanden!"));
    QCOMPARE(prompts.asked().first().caption, QStringLiteral("Kein Bild"));
    QCOMPARE(e->pictures.size(), 1);
}

QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
