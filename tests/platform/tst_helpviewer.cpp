/*
 * Tests HelpViewer and two free helpers. findHelpDocument resolves a requested help file name to
 * an HTML document in the program folder, and helpFileFor picks the help file name for a widget.
 * showTopic opens a QTextBrowser window scrolled to a topic. Documents are written into temporary
 * folders, and the scroll position is read back through the block at the top of the viewport. Each
 * viewer test keeps a ScriptedPrompts alive and checks its record of what was asked to see whether
 * any prompt was raised. The last test loads the help document the build ships and checks its
 * topic anchors and internal links.
 */
#include "platform/helpviewer.h"
#include "platform/prompts.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

using namespace vm;

namespace {

// A help document with a long page per topic, so that every topic lies
// below the first screen; topic 10 is left out on purpose.
QByteArray helpDocument()
{
    // Topics 1 to 25 except 10, each a heading with the id topic-N followed by twelve paragraphs.
    QByteArray html = "<html><head><meta charset=\"utf-8\"><title>Hilfe</title></head><body>"
                      "<h1>Übersicht</h1>";
    for (int topic = 1; topic <= 25; ++topic) {
        if (topic == 10) {
            continue;
        }
        html += "<h2 id=\"topic-" + QByteArray::number(topic) + "\">Thema " +
                QByteArray::number(topic) + "</h2>";
        for (int i = 0; i < 12; ++i) {
            html += "<p>Text</p>";
        }
    }
    return html + "</body></html>";
}

// The text of the block at the top of the help window's viewport.
QString topBlock(QTextBrowser* browser)
{
    // A point just inside the viewport's top-left corner hits the first visible block, so after
    // scrolling to a heading its text is that heading.
    return browser->cursorForPosition(QPoint(4, 4)).block().text();
}

// Walks every fragment of every block. Anchor names go into the returned set, and each non-empty
// link target is appended to hrefs, which must not be null.
QSet<QString> anchorsOf(const QTextDocument* document, QStringList* hrefs)
{
    QSet<QString> names;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& name : format.anchorNames()) {
                names.insert(name);
            }
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                hrefs->append(format.anchorHref());
            }
        }
    }
    return names;
}

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsTheDocumentBesideTheProgram_data();
    void findsTheDocumentBesideTheProgram();
    void showsTopics_data();
    void showsTopics();
    void reportsAMissingFile();
    void helpFileOfTheActiveWindow();
    void followsTheActiveWindow();
    void shippedHelpFileCoversEveryTopic();
};

void TestHelpViewer::findsTheDocumentBesideTheProgram_data()
{
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("found");

    // The rows show that the match ignores the case and suffix of the name asked for, maps .hlp
    // and .html alike to the file on disk, and drops any folder part. A name with another base
    // finds nothing.
    QTest::newRow("application's name") << "VELMAROTTE.HLP"
                                        << "VELMAROTTE.html";
    QTest::newRow("main window's name") << "Velmarotte.hlp"
                                        << "VELMAROTTE.html";
    QTest::newRow("html name") << "velmarotte.HTML"
                               << "VELMAROTTE.html";
    QTest::newRow("folder part ignored") << "../VELMAROTTE.HLP"
                                         << "VELMAROTTE.html";
    QTest::newRow("other file") << "OTHER.HLP"
                                << "";
    // An empty name gives an empty path rather than any document.
    QTest::newRow("no name") << ""
                             << "";
}

void TestHelpViewer::findsTheDocumentBesideTheProgram()
{
    QFETCH(QString, helpFile);
    QFETCH(QString, found);

    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(program));
    test::writeBytes(QDir(program).filePath(QStringLiteral("VELMAROTTE.html")), "<html></html>");
    // A help file outside the program folder is never the one meant.
    test::writeBytes(dir.filePath(QStringLiteral("VELMAROTTE.html")), "<html></html>");

    // The "../" row would reach the outer copy if the folder part were used.
    const QString path = findHelpDocument(program, helpFile);
    // The expected path joins the program folder with the name as it is on disk, not as asked.
    QCOMPARE(path, found.isEmpty() ? QString() : QDir(program).filePath(found));
}

void TestHelpViewer::showsTopics_data()
{
    QTest::addColumn<QList<int>>("topics");
    QTest::addColumn<QString>("top");

    QTest::newRow("topic 0 is the start") << QList<int>{0} << "Übersicht";
    QTest::newRow("topic 17") << QList<int>{17} << "Thema 17";
    // The second call reuses the open window and moves it to the later topic.
    QTest::newRow("another topic in the open window") << QList<int>{17, 21} << "Thema 21";
    QTest::newRow("back to the start") << QList<int>{21, 0} << "Übersicht";
    QTest::newRow("same topic again") << QList<int>{4, 4} << "Thema 4";
    // A topic whose anchor the document lacks falls back to the start instead of keeping the
    // previous position.
    QTest::newRow("topic the file lacks") << QList<int>{21, 10} << "Übersicht";
}

void TestHelpViewer::showsTopics()
{
    QFETCH(QList<int>, topics);
    QFETCH(QString, top);

    QTemporaryDir dir;
    test::writeBytes(dir.filePath(QStringLiteral("VELMAROTTE.html")), helpDocument());
    ScriptedPrompts prompts;
    HelpViewer viewer(dir.path());
    for (int topic : topics) {
        // Called with a null parent and the .HLP name; every call in the row must succeed.
        QVERIFY(viewer.showTopic(nullptr, QStringLiteral("VELMAROTTE.HLP"), topic));
    }
    QTextBrowser* window = viewer.window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(topBlock(window), top);
    if (top == QLatin1String("Übersicht")) {
        // The start rows also require the scroll bar to be fully back at 0.
        QCOMPARE(window->verticalScrollBar()->value(), 0);
    }
    // lastTopic keeps the last topic asked for, including one the file lacks.
    QCOMPARE(viewer.lastTopic(), topics.last());
    QVERIFY(prompts.asked().isEmpty());
}

void TestHelpViewer::reportsAMissingFile()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    HelpViewer viewer(dir.path());

    QVERIFY(!viewer.showTopic(nullptr, QStringLiteral("VELMAROTTE.HLP"), 4));
    // The single error prompt names the HTML file expected in the folder, with native separators,
    // although the call asked for the .HLP name.
    QCOMPARE(prompts.texts(PromptKind::Error),
             QStringList{QStringLiteral("Die Hilfedatei \"%1\" wurde nicht gefunden.")
                             .arg(QDir::toNativeSeparators(
                                 dir.filePath(QStringLiteral("VELMAROTTE.html"))))});
    QCOMPARE(prompts.asked().size(), 1);
    // No window is created when the document is missing, yet lastTopic still records 4.
    QVERIFY(!viewer.window());
    QCOMPARE(viewer.lastTopic(), 4);
}

void TestHelpViewer::helpFileOfTheActiveWindow()
{
    QWidget main;
    // The property set on the top widget is found from its children, the line edit and the menu.
    main.setProperty("helpFile", QStringLiteral("Velmarotte.hlp"));
    auto* field = new QLineEdit(&main);
    auto* menu = new QMenu(&main);
    QDialog dialog(&main);
    auto* dialogField = new QLineEdit(&dialog);

    qApp->setProperty("helpFile", QStringLiteral("APP.HLP"));
    QCOMPARE(helpFileFor(field), QStringLiteral("Velmarotte.hlp"));
    QCOMPARE(helpFileFor(menu), QStringLiteral("Velmarotte.hlp"));
    // The dialog's field does not see main's property and falls back to the application's.
    QCOMPARE(helpFileFor(dialogField), QStringLiteral("APP.HLP"));
    qApp->setProperty("helpFile", QVariant());
    // With neither property set, a fixed default name is returned, as it is for a null widget.
    QCOMPARE(helpFileFor(dialogField), QStringLiteral("VELMAROTTE.HLP"));
    QCOMPARE(helpFileFor(nullptr), QStringLiteral("VELMAROTTE.HLP"));
}

void TestHelpViewer::followsTheActiveWindow()
{
    QTemporaryDir dir;
    test::writeBytes(dir.filePath(QStringLiteral("VELMAROTTE.html")), helpDocument());
    ScriptedPrompts prompts;
    HelpViewer viewer(dir.path());
    // Set so that the modal dialog, which has no property of its own, has a help file to fall back
    // on; it is cleared again at the end so later tests do not see it.
    qApp->setProperty("helpFile", QStringLiteral("VELMAROTTE.HLP"));

    QWidget main;
    main.setProperty("helpFile", QStringLiteral("Velmarotte.hlp"));
    QDialog backup(&main);
    main.show();
    main.activateWindow();
    // showTopic(int) takes its help file from the active window, so the main window must really be
    // active first.
    QVERIFY(QTest::qWaitForWindowActive(&main));

    // "&Hilfe" in the main window: its own help file, at the start.
    QVERIFY(viewer.showTopic(0));
    QCOMPARE(viewer.lastHelpFile(), QStringLiteral("Velmarotte.hlp"));
    // No modal window is open, so the help window has no parent.
    QCOMPARE(viewer.window()->parentWidget(), nullptr);
    QCOMPARE(topBlock(viewer.window()), QStringLiteral("Übersicht"));

    // A modal window blocks all others: the help window then belongs to it,
    // so that it can be read while the modal window is open.
    backup.setModal(true);
    backup.show();
    backup.activateWindow();
    // Activation happens asynchronously, so QTRY_COMPARE waits for it.
    QTRY_COMPARE(QApplication::activeWindow(), &backup);
    QCOMPARE(QApplication::activeModalWidget(), &backup);
    QVERIFY(viewer.showTopic(21));
    // The dialog has no helpFile property, so the application's name is used.
    QCOMPARE(viewer.lastHelpFile(), QStringLiteral("VELMAROTTE.HLP"));
    QCOMPARE(viewer.window()->parentWidget(), &backup);
    QVERIFY(viewer.window()->isVisible());
    QVERIFY(viewer.window()->isWindow());
    QCOMPARE(topBlock(viewer.window()), QStringLiteral("Thema 21"));

    // A window modal only for the main window blocks neither the help window
    // nor takes it: it stays on its own, usable beside the dialog.
    backup.hide();
    QDialog settings(&main);
    settings.setWindowModality(Qt::WindowModal);
    settings.show();
    settings.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &settings);
    // Here only the parent is checked; the position is checked once the dialog is hidden.
    QVERIFY(viewer.showTopic(17));
    QCOMPARE(viewer.window()->parentWidget(), nullptr);
    settings.hide();

    // Once it is closed, the help window stands on its own again.
    QVERIFY(viewer.showTopic(17));
    QCOMPARE(viewer.window()->parentWidget(), nullptr);
    QVERIFY(viewer.window()->isVisible());
    QCOMPARE(topBlock(viewer.window()), QStringLiteral("Thema 17"));
    QVERIFY(prompts.asked().isEmpty());
    qApp->setProperty("helpFile", QVariant());
}

void TestHelpViewer::shippedHelpFileCoversEveryTopic()
{
    // VM_HELP_DOCUMENT holds the path of the document the build places beside the program.
    const QFileInfo shipped(QStringLiteral(VM_HELP_DOCUMENT));
    QVERIFY2(shipped.isFile(), "the build puts the help file beside the program");
    ScriptedPrompts prompts;
    HelpViewer viewer(shipped.absolutePath());
    // The viewer is pointed at the shipped file's folder and asked with the application's own help
    // file name.
    QVERIFY(viewer.showTopic(nullptr, QString::fromLatin1(kApplicationHelpFile), 0));
    const QTextDocument* document = viewer.window()->document();
    QCOMPARE(viewer.window()->documentTitle(), QStringLiteral("Velmarotte – Hilfe"));

    QStringList hrefs;
    const QSet<QString> anchors = anchorsOf(document, &hrefs);
    // The topic numbers the shipped document must provide anchors for.
    const QList<int> topics = {2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    for (int topic : topics) {
        QVERIFY2(anchors.contains(helpTopicAnchor(topic)), qPrintable(helpTopicAnchor(topic)));
        // Each topic lies below the start and is scrolled to.
        QVERIFY(viewer.showTopic(nullptr, QString::fromLatin1(kApplicationHelpFile), topic));
        // A positive scroll value shows that the viewer moved away from the start for each topic.
        QVERIFY2(viewer.window()->verticalScrollBar()->value() > 0,
                 qPrintable(helpTopicAnchor(topic)));
    }
    QVERIFY(!hrefs.isEmpty());
    for (const QString& href : hrefs) {
        // Every link must be internal: a # followed by the name of an anchor that exists in the
        // document.
        QVERIFY2(href.startsWith(u'#') && anchors.contains(href.mid(1)), qPrintable(href));
    }
    QVERIFY(document->toPlainText().contains(QStringLiteral("Datensatz löschen")));
    QVERIFY(prompts.asked().isEmpty());
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
