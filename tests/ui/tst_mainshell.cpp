/*
 * Runs the whole application window set against a temporary program folder, often across several
 * starts. Folder keeps the directory and its data files alive between starts, and Run starts all
 * app windows on it and waits until start-up is done. The tests check how menus, buttons and
 * pop-up entries map to actions, with their hints, help topics and enabled states. They also cover
 * the help menu's addresses, what a restart restores from the settings and language files, the
 * settings and table editor dialogs, and F1 help topics. The rest moves records by selling, buying
 * and not-sold, and exercises export and statistics through the menus.
 */
#include "collection/listfile.h"
#include "common/inifile.h"
#include "platform/prompts.h"
#include "reference/referencetables.h"
#include "reference/windowstores.h"
#include "support/listrows.h"
#include "support/testfiles.h"
#include "ui/collection/itemgrid.h"
#include "ui/collection/recordeditor.h"
#include "ui/export/exportdialog.h"
#include "ui/main/appwindows.h"
#include "ui/main/helprouter.h"
#include "ui/main/mainwindow.h"
#include "ui/main/secondarywindows.h"
#include "ui/reference/settingswindow.h"
#include "ui/statistics/statwindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace vm;
using vm::test::rowOf;

namespace {

// Records go to rows 1 and up, so the row count is the record count plus one.
void writeList(const QString& path, Layout layout, const QList<QStringList>& rows)
{
    ItemList list = ItemList::empty(layout);
    list.setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        list.setRow(r + 1, rows[r]);
    }
    QVERIFY(SaveListFile(list, path).ok());
}

// The load result is not checked here. A failed load surfaces in the callers' checks of counts and
// cells.
ItemList readList(const QString& path, Layout layout)
{
    ItemList list(layout);
    LoadListFile(list, path);
    return list;
}

QString cellOf(const ItemList& list, int row, const QString& header)
{
    return list.cell(row, ColumnByHeader(list, header));
}

// A program folder that lives across several starts of the program.
struct Folder {
    // The folder outlives each Run, so the files one start writes are what the next start reads.
    QTemporaryDir dir;
    ProgramPaths paths() const
    {
        return ProgramPaths::fromExecutable(dir.filePath(QStringLiteral("Velmarotte")));
    }
    QString data(const QString& file) const { return paths().dataFile(file); }
    // Creates the data folder and a producer table with Roco and Trix. The table editor test
    // expects exactly these two.
    void prepare() const
    {
        QVERIFY(QDir().mkpath(paths().dataFolder()));
        QVERIFY(writeReferenceFile(data(QStringLiteral("PRODUCER.CSV")),
                                   {QStringLiteral("Roco"), QStringLiteral("Trix")})
                    .ok());
    }
};

struct Run {
    // Declared before windows, so the scripted prompts exist while the windows are built and are
    // destroyed only after them.
    ScriptedPrompts prompts;
    AppWindows windows;
    TFrmMain* main;

    explicit Run(const Folder& folder)
        : windows(createAppWindows(folder.paths()))
        , main(windows.main.get())
    {
        main->show();
        // qWaitFor gives up after its default timeout of five seconds, and QVERIFY then records
        // the failure.
        QVERIFY(QTest::qWaitFor([this] { return main->startupDone(); }));
    }
};

// Takes the addresses handed to the desktop instead of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Holds the addresses in the order the desktop was asked to open them.
    QList<QUrl> urls;
public Q_SLOTS:
    // setUrlHandler calls this slot by its name "open", so renaming it breaks the redirect.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

class TestMainShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void menusAndButtonsPointToTheActions();
    void actionsHaveTheirHintsTopicsAndStartState();
    void helpMenuHandsTheDesktopTheMakersAddresses();
    void restartComesBackWithTabCompactViewAndWidths();
    void compactViewOfAMaximisedWindow();
    void otherPixelDensityKeepsThePosition();
    void editedLanguageFileRenamesTheFileMenu();
    void settingsDialogClosedByItsCloseBoxWritesPrintColumns();
    void tableEditorButtonsAndSpareLinks();
    void f1AsksForTheWindowsTopic();
    void sellingTheOnlyLocomotive();
    void boughtRecordBegunWithNew();
    void failedSaleLeavesTheRecordWhereItWas();
    void moveCommandsFollowTheTab();
    void exportAndStatisticsFromTheMenus();
};

void TestMainShell::menusAndButtonsPointToTheActions()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    QStringList menus;
    for (QAction* action : run.main->menuBar()->actions()) {
        menus.append(action->text());
    }
    // The top-level menus are compared by caption, including accelerators, and in bar order.
    QCOMPARE(menus,
             QStringList({"&Datei", "Daten&satz", "&Bild", "&Ansicht", "E&xtras", "&Hilfe"}));
    const QList<std::pair<const char*, const char*>> entries = {
        {"Speichern1", "ActSaveDataSet"}, {"Lschen1", "ActDelItem"},
        {"Verkaufen1", "ActSellItem"},    {"SortierenachNummer1", "ActSortNum"},
        {"DelImages", "ActDelImage"},     {"Listeausblenden", "ActShowHideItemList"}};
    // Each menu entry must match its action in enabled state and tool tip.
    for (const auto& [entryName, actionName] : entries) {
        auto* entry = run.main->findChild<QAction*>(QString::fromLatin1(entryName));
        auto* action = run.main->findChild<QAction*>(QString::fromLatin1(actionName));
        QVERIFY2(entry && action, entryName);
        QCOMPARE(entry->isEnabled(), action->isEnabled());
        QCOMPARE(entry->toolTip(), action->toolTip());
    }
    QCOMPARE(run.main->ActSaveDataSet->toolTip(),
             QStringLiteral("Datensätze speichern\n(Art und Artikel-Nr müssen angegeben werden!)"));
    // Only existence by object name is checked for the toolbar buttons.
    for (const char* button :
         {"BtnNew", "BtnCopyRow", "BtnDelRow", "SISortNum", "BtnNewNum", "SpeedItem1", "BtnPrint",
          "BtnNew2", "BtnSearchCSV", "BtnSave", "SIPrevDataSet", "SINextDataSet",
          "SIShowHideItemList", "BtnLoadImage", "BtnFindImage", "BtnDelImage", "SpeedItem2"}) {
        QVERIFY2(run.main->findChild<QWidget*>(QString::fromLatin1(button)), button);
    }
}

void TestMainShell::actionsHaveTheirHintsTopicsAndStartState()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    struct Expect {
        const char* name;
        const char* hint;
        // The -1 marks an action without a "helpTopic" property. An absent property yields an
        // invalid QVariant, which is mapped to -1 below.
        int topic; // -1: none
        bool enabled;
    };
    const Expect actions[] = {
        {"ActNewDataSet", "Neuen Datensatz anlegen und erfassen", 4, true},
        {"ActSaveDataSet", "Datensätze speichern\n(Art und Artikel-Nr müssen angegeben werden!)", 2,
         false},
        {"ActPrintItems", "Alle Datensätze ausdrucken", 3, true},
        {"ActDelItem", "Aktuellen Datensatz löschen", 5, false},
        {"ActCopyItem", "Aktuellen Datensatz in neuen Datensatz kopieren", 6, false},
        {"ActSortNum", "Sortiere aufsteigend nach Nummer #", 7, true},
        {"ActNewNum", "Neu nummerieren", 12, true},
        {"ActNextDataSet", "Nächsten Datensatz anzeigen", -1, false},
        {"ActPrevDataSet", "Vorherigen Datensatz anzeigen", -1, false},
        {"ActSellItem", "", 13, true}, // the locomotive tab is shown
        {"ActBoughtItem", "", 14, false},
        {"ActNotSaled", "", 15, false},
        {"ActFilter", "Nach \"Art\" filtern", 18, true},
        {"ActSearchCSV", "Suche in Hersteller-Datenbank", 16, true},
        {"ActAddImage", "Bild(er) hinzufügen", 8, true},
        {"ActDelImage", "Angezeigtes Bild löschen", 9, false},
        {"ActShowImage", "", -1, false},
        {"ActFindImageWeb", "Bild auf Herstellerseite suchen", -1, false},
        {"ActSettings", "", 17, true},
        {"ActBackup", "", 21, true},
        {"ActShowHideItemList", "Listenansicht ausblenden/einblenden", 19, true},
    };
    // The enabled states are those of a fresh start on the locomotive tab.
    for (const Expect& x : actions) {
        auto* action = run.main->findChild<QAction*>(QString::fromLatin1(x.name));
        QVERIFY2(action, x.name);
        // Without a hint of its own an action reports its text as tool tip.
        if (*x.hint) {
            QCOMPARE(action->toolTip(), QString::fromUtf8(x.hint));
        } else {
            QVERIFY2(action->statusTip().isEmpty(), x.name);
        }
        const QVariant topic = action->property("helpTopic");
        QCOMPARE(topic.isValid() ? topic.toInt() : -1, x.topic);
        QVERIFY2(action->isEnabled() == x.enabled, x.name);
    }

    // Every entry of the menus and pop-up menus: its caption and its command.
    struct Entry {
        const char* name;
        const char* caption;
        const char* action;
    };
    // Menu entries and pop-up entries must both mirror their command in enabled state and help
    // topic. Several entries share one command, for example DelItem and Lschen1 both use
    // ActDelItem.
    const Entry entries[] = {
        {"Speichern1", "&Speichern", "ActSaveDataSet"},
        {"Drucken1", "&Drucken", "ActPrintItems"},
        {"Neu1", "&Neu", "ActNewDataSet"},
        {"SucheinDatenbank1", "&Suche in Datenbank", "ActSearchCSV"},
        {"Lschen1", "&Löschen", "ActDelItem"},
        {"Kopieren1", "&Kopieren", "ActCopyItem"},
        {"Verkaufen1", "&Verkaufen", "ActSellItem"},
        {"ActBoughtItem1", "&Erworben", "ActBoughtItem"},
        {"Nichtverkauft2", "Nicht ver&kauft", "ActNotSaled"},
        {"Sortieren1", "S&ortieren", "ActSortNum"},
        {"ActNewNum1", "Neu n&ummerieren", "ActNewNum"},
        {"Filter1", "&Filter", "ActFilter"},
        {"Hinzufgen1", "&Hinzufügen", "ActAddImage"},
        {"Lschen2", "&Löschen", "ActDelImage"},
        {"Listeausblenden", "Liste ausblenden", "ActShowHideItemList"},
        {"Einstellungen1", "&Einstellungen", "ActSettings"},
        {"Sicherung1", "&Sicherung", "ActBackup"},
        {"DelItem", "&Löschen", "ActDelItem"},
        {"CopyItem", "&Kopieren", "ActCopyItem"},
        {"SellItem", "&Verkaufen", "ActSellItem"},
        {"BoughtItem", "&Erworben", "ActBoughtItem"},
        {"Nichtverkauft1", "Nicht ver&kauft", "ActNotSaled"},
        {"SortierenachNummer1", "&Sortiere nach Nummer", "ActSortNum"},
        {"Neunummerieren1", "&Neu nummerieren", "ActNewNum"},
        {"Filter", "&Filter", "ActFilter"},
        {"Hinzufgen2", "&Hinzufügen", "ActAddImage"},
        {"Internetsuche1", "&Internetsuche", "ActFindImageWeb"},
        {"Anzeigen1", "&Anzeigen", "ActShowImage"},
        {"DelImages", "&Löschen", "ActDelImage"},
    };
    for (const Entry& x : entries) {
        auto* entry = run.main->findChild<QAction*>(QString::fromLatin1(x.name));
        auto* action = run.main->findChild<QAction*>(QString::fromLatin1(x.action));
        QVERIFY2(entry && action, x.name);
        QCOMPARE(entry->text(), QString::fromUtf8(x.caption));
        QCOMPARE(entry->isEnabled(), action->isEnabled());
        QCOMPARE(entry->property("helpTopic"), action->property("helpTopic"));
    }
    // The About entry has no command of its own to mirror, so its tool tip and topic are checked
    // directly.
    auto* about = run.main->findChild<QAction*>(QStringLiteral("About1"));
    QCOMPARE(about->toolTip(), QStringLiteral("Informationen und Programmupdates"));
    QCOMPARE(about->property("helpTopic").toInt(), 20);
}

void TestMainShell::helpMenuHandsTheDesktopTheMakersAddresses()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    UrlRecorder recorder;
    // Redirects these schemes to the recorder, so triggering the entries opens nothing on the
    // desktop.
    for (const char* scheme : {"http", "https", "mailto"}) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    }
    for (const char* name : {"wwwtulimondcom1", "FAQVelmarotte1", "Mailantulimond1"}) {
        run.main->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    // The handlers are removed before any check, so a failed comparison returning early leaves no
    // handler pointing at the recorder.
    for (const char* scheme : {"http", "https", "mailto"}) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // The order of the addresses follows the trigger order: site, FAQ, mail.
    QCOMPARE(recorder.urls.size(), 3);
    const QUrl site = recorder.urls[0];
    QVERIFY(site.host().endsWith(QStringLiteral(".example")));
    QCOMPARE(run.main->findChild<QAction*>(QStringLiteral("wwwtulimondcom1"))->text(),
             u'&' + site.host());
    QCOMPARE(recorder.urls[1].host(), site.host());
    QCOMPARE(recorder.urls[1].path(), QStringLiteral("/Velmarotte_FAQ.html"));
    const QUrl mail = recorder.urls[2];
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    // The mail domain is the site host without its first label. For a host "a.b.example",
    // section(u'.', 1) gives "b.example", so the address must end in "@b.example".
    QVERIFY(mail.path().endsWith(u'@' + site.host().section(u'.', 1)));
    // The decoded query carries the subject with the program version and an empty body.
    QCOMPARE(mail.query(QUrl::FullyDecoded),
             QStringLiteral("subject=Velmarotte Version 3.1&body="));
}

void TestMainShell::restartComesBackWithTabCompactViewAndWidths()
{
    Folder folder;
    folder.prepare();
    int normalWidth = 0;
    int artWidth = 0;
    {
        Run run(folder);
        run.main->setActiveList(ListWag);
        // The extra 37 pixels make the stored width differ from the default one.
        artWidth = run.main->grid(ListWag)->columnWidth(0) + 37;
        run.main->grid(ListWag)->setColumnWidth(0, artWidth);
        normalWidth = run.main->width();
        run.main->ActShowHideItemList->trigger();
        QVERIFY(run.main->isCompactView());
        QVERIFY(run.main->width() < normalWidth);
        run.main->close();
    }
    // The active tab is stored under its page name, and a FormVersion entry is written to the
    // settings section.
    IniFile ini(folder.paths().settingsFile());
    QVERIFY(ini.load().ok());
    QCOMPARE(ini.value(kSystemSection, kActiveListPageKey), QStringLiteral("SheetWAGON"));
    QVERIFY(ini.contains(kSettingsSection, QStringLiteral("FormVersion")));

    // The second start must restore the tab, the compact view with its list selector and checked
    // entry, and the widened column.
    Run run(folder);
    QCOMPARE(run.main->activeList(), int(ListWag));
    QVERIFY(run.main->isCompactView());
    QVERIFY(run.main->findChild<QComboBox*>(QStringLiteral("CBShortSel"))->isVisibleTo(run.main));
    QVERIFY(run.main->findChild<QAction*>(QStringLiteral("Listeausblenden"))->isChecked());
    QCOMPARE(run.main->grid(ListWag)->columnWidth(0), artWidth);

    // Showing the list again gives the window its width back.
    run.main->ActShowHideItemList->trigger();
    QVERIFY(!run.main->isCompactView());
    QVERIFY(!run.main->findChild<QAction*>(QStringLiteral("Listeausblenden"))->isChecked());
    // The width may differ by up to 2 pixels from before the compact view. On failure, both widths
    // are printed.
    QVERIFY2(qAbs(run.main->width() - normalWidth) <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(run.main->width()).arg(normalWidth)));
}

void TestMainShell::compactViewOfAMaximisedWindow()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    TFrmMain* m = run.main;
    // The short waits let pending resize and state events be processed before geometry is read.
    m->showMaximized();
    QVERIFY(QTest::qWaitFor([m] { return m->isMaximized(); }));
    QTest::qWait(20);
    const QRect screen = m->geometry();
    auto* panel = m->findChild<QWidget*>(QStringLiteral("PanelITEMS"));
    const int width = panel->width();
    m->ActShowHideItemList->trigger();
    QTest::qWait(20);
    // Toggling the list must not drop the maximised state or move the window. Showing the list
    // again brings the panel back to within 2 pixels of its width.
    QVERIFY(m->isMaximized());
    QCOMPARE(m->geometry(), screen);
    m->ActShowHideItemList->trigger();
    QTest::qWait(20);
    QVERIFY(m->isMaximized());
    QCOMPARE(m->geometry(), screen);
    QVERIFY(qAbs(panel->width() - width) <= 2);
}

void TestMainShell::otherPixelDensityKeepsThePosition()
{
    Folder folder;
    folder.prepare();
    IniFile ini(folder.paths().settingsFile());
    // Writes a form version of "0" and a pixel density of 1 into the system section, together with
    // a stored position and the sales tab.
    ini.setValue(kSystemSection, QStringLiteral("FormVersion"), QStringLiteral("0"));
    ini.setValue(kSystemSection, QStringLiteral("PixelsPerInch"), QStringLiteral("1"));
    ini.setValue(kSystemSection, QStringLiteral("NormPos"), QStringLiteral("5,6,905,706"));
    ini.setValue(kSystemSection, kActiveListPageKey, QStringLiteral("SheetSALES"));
    QVERIFY(ini.save().ok());

    Run run(folder);
    QCOMPARE(run.main->activeList(), int(ListSales));
    // The width that is ruled out, 900, is 905 − 5 taken from NormPos. The sales tab is still
    // restored.
    QVERIFY(run.main->width() != 900);
}

void TestMainShell::editedLanguageFileRenamesTheFileMenu()
{
    Folder folder;
    folder.prepare();
    {
        // The first start writes the language file, which is then read back and edited.
        Run run(folder);
        run.main->close();
    }
    IniFile language(folder.paths().languageFile());
    QVERIFY(language.load().ok());
    QCOMPARE(language.value(kLanguageSection, kFileMenuCaptionKey), QStringLiteral("&Datei"));
    // The menu has no hint; its entries have their commands' hints.
    QVERIFY(language.contains(kLanguageSection, kFileMenuHintKey));
    QCOMPARE(language.value(kLanguageSection, kFileMenuHintKey), QString());
    QCOMPARE(language.value(kLanguageSection, kPrintEntryHintKey),
             QStringLiteral("Alle Datensätze ausdrucken"));
    language.setValue(kLanguageSection, kFileMenuCaptionKey, QStringLiteral("&File"));
    QVERIFY(language.save().ok());

    // The edited caption must appear as the first menu title on the next start.
    Run run(folder);
    QCOMPARE(run.main->menuBar()->actions().first()->text(), QStringLiteral("&File"));
}

void TestMainShell::settingsDialogClosedByItsCloseBoxWritesPrintColumns()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    TFrmSettings* settings = run.windows.settings;
    const QString printFile = folder.data(QStringLiteral("PRINTERSETTINGS.CSV"));
    QVERIFY(!QFile::exists(printFile));
    // The timer lets the lambda act on the settings dialog during ActSettings. It unchecks print
    // column 1, ticks "no spare list" and closes through the close box, not a button.
    QTimer::singleShot(0, settings, [settings] {
        settings->CheckLBPrint->item(1)->setCheckState(Qt::Unchecked);
        settings->ChBNoSpareList->setChecked(true);
        settings->close();
    });
    run.main->ActSettings->trigger();
    // Unchecking item 1 turns the second value of the printer file into 0.
    QVERIFY(test::readBytes(printFile).startsWith("1,0,1,"));
    // The dialog's first showing wrote the missing tables.
    QVERIFY(QFile::exists(folder.data(QStringLiteral("RAILCO.CSV"))));
    auto* pages = run.main->findChild<QTabWidget*>(QStringLiteral("PgCtrlModel"));
    // The "no spare list" setting hides tab 2 of the page control and is stored as "True" in the
    // settings file.
    QVERIFY(!pages->isTabVisible(2));
    IniFile ini(folder.paths().settingsFile());
    QVERIFY(ini.load().ok());
    QCOMPARE(ini.value(kSettingsSection, kNoSpareListKey), QStringLiteral("True"));
}

void TestMainShell::tableEditorButtonsAndSpareLinks()
{
    Folder folder;
    folder.prepare();
    IniFile ini(folder.paths().settingsFile());
    // Gives the Roco entry a spare search link before the program starts.
    ini.setValue(kSpareLinksSection, QStringLiteral("Roco"), QStringLiteral("https://t.example/*"));
    QVERIFY(ini.save().ok());

    Run run(folder);
    TFrmSettings* s = run.windows.settings;
    // Loads the producer table, whose entries are Roco and Trix as written by prepare().
    s->LoadTable();
    QCOMPARE(s->tableValues(), QStringList({"Roco", "Trix"}));
    s->LBTableValues->setCurrentRow(0);
    s->LBTableValuesClick();
    QCOMPARE(s->EdtSpareSearch->text(), QStringLiteral("https://t.example/*"));
    // A value equal to an existing entry may only be deleted. "ROCO" differs in case, counts as
    // new, and enables new and change but not delete.
    s->EdtValue->setText(QStringLiteral("Roco"));
    QVERIFY(!s->BtnNewValue->isEnabled());
    QVERIFY(!s->BtnChangeValue->isEnabled());
    QVERIFY(s->BtnDelValue->isEnabled());
    s->EdtValue->setText(QStringLiteral("ROCO"));
    QVERIFY(s->BtnNewValue->isEnabled());
    QVERIFY(s->BtnChangeValue->isEnabled());
    QVERIFY(!s->BtnDelValue->isEnabled());

    // Confirms the change. The link then moves from the key "Roco" to "ROCO", and the producer
    // file holds the new spelling.
    run.prompts.answerNext(true);
    s->BtnChangeValue->click();
    QCOMPARE(run.prompts.asked().last().text,
             QStringLiteral("Eintrag \"Roco\" ändern ? (\"ROCO\")"));
    // Reloads the settings file from disk, since the program wrote it.
    QVERIFY(ini.load().ok());
    QVERIFY(!ini.keys(kSpareLinksSection).contains(QStringLiteral("Roco")));
    QCOMPARE(ini.value(kSpareLinksSection, QStringLiteral("ROCO")),
             QStringLiteral("https://t.example/*"));
    QStringList producers;
    QVERIFY(readReferenceFile(folder.data(QStringLiteral("PRODUCER.CSV")), producers).ok());
    QCOMPARE(producers, QStringList({"ROCO", "Trix"}));

    // Another table has no links.
    s->RGDB->button(1)->click();
    // Button 1 selects a table without links, so the link field is disabled.
    QVERIFY(!s->EdtSpareSearch->isEnabled());

    // A table file that cannot be read is reported and cannot be edited, so
    // it is never written over with the entries typed meanwhile.
    QVERIFY(QDir().mkpath(folder.data(QStringLiteral("DECODER.CSV"))));
    run.prompts.clear();
    s->RGDB->button(2)->click();
    QCOMPARE(run.prompts.texts(PromptKind::Error).size(), 1);
    QVERIFY(!s->EdtValue->isEnabled());
    s->EdtValue->setText(QStringLiteral("Neu"));
    QVERIFY(!s->BtnNewValue->isEnabled());
    s->RGDB->button(0)->click();
    QVERIFY(s->EdtValue->isEnabled());
}

void TestMainShell::f1AsksForTheWindowsTopic()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    HelpRouter* help = run.windows.help;
    QList<int> topics;
    // Replaces opening help with recording the topic, so no help is shown.
    help->open = [&topics](int topic) {
        topics.append(topic);
    };
    const auto pressF1In = [](QDialog* window) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::keyClick(window, Qt::Key_F1);
        window->hide();
    };
    pressF1In(reinterpret_cast<QDialog*>(run.windows.backup));
    pressF1In(run.windows.settings);
    run.main->findChild<QAction*>(QStringLiteral("Hilfe2"))->trigger();
    // The backup window asks for topic 21 and settings for 17, the same topics as their commands.
    // The help menu entry asks for topic 0.
    QCOMPARE(topics, QList<int>({21, 17, 0}));
}

void TestMainShell::sellingTheOnlyLocomotive()
{
    Folder folder;
    folder.prepare();
    // The only locomotive carries a date and an attachment that must travel with it. The sales
    // list already holds 0003.
    writeList(folder.data(QStringLiteral("LOCOMOTIVES.CSV")), Layout::Vehicle,
              {rowOf(Layout::Vehicle, {{"#", "0012"},
                                       {"Art", "Dampf"},
                                       {"Artikel-Nr.", "100"},
                                       {"Datum", "01.02.2019"},
                                       {"Attach", "DESC-1.txt,"}})});
    writeList(folder.data(QStringLiteral("SALES.CSV")), Layout::Vehicle,
              {rowOf(Layout::Vehicle, {{"#", "0003"}, {"Art", "Diesel"}})});
    test::writeBytes(folder.data(QStringLiteral("DESC-1.txt")), "Beschreibung");
    Run run(folder);
    QVERIFY(run.main->ActSellItem->isEnabled());
    run.prompts.answerNext(true);
    run.main->ActSellItem->trigger();
    QCOMPARE(run.prompts.asked().first().text,
             QStringLiteral("Lokomotive Nr.0012 wirklich verkaufen?"));
    QCOMPARE(run.prompts.asked().first().caption, QStringLiteral("Lokomotive verkaufen?"));

    const ItemList locos =
        readList(folder.data(QStringLiteral("LOCOMOTIVES.CSV")), Layout::Vehicle);
    // After the sale the locomotive file still has two rows, with row 1 blank.
    QCOMPARE(locos.rowCount(), 2);
    QCOMPARE(locos.cell(1, 0), QString());
    const ItemList sales = readList(folder.data(QStringLiteral("SALES.CSV")), Layout::Vehicle);
    // The sold record is appended as row 2 and numbered 0004, after the highest number 0003 in the
    // sales list. It keeps its date and attachment, and the attached file stays.
    QCOMPARE(sales.rowCount(), 3);
    QCOMPARE(sales.cell(2, 0), QStringLiteral("0004"));
    QCOMPARE(cellOf(sales, 2, QStringLiteral("Datum")), QStringLiteral("01.02.2019"));
    QVERIFY(cellOf(sales, 2, QStringLiteral("Attach")).startsWith(QStringLiteral("DESC-1.txt")));
    QVERIFY(QFile::exists(folder.data(QStringLiteral("DESC-1.txt"))));
    // The editor is left empty, and the locomotive tab stays active.
    QCOMPARE(run.main->recordNumber(), QString());
    QCOMPARE(run.main->activeList(), int(ListLok));
}

void TestMainShell::boughtRecordBegunWithNew()
{
    Folder folder;
    folder.prepare();
    writeList(folder.data(QStringLiteral("WANTED.CSV")), Layout::Vehicle,
              {rowOf(Layout::Vehicle, {{"#", "0001"}, {"Art", "Personen"}})});
    Run run(folder);
    run.main->setActiveList(ListWanted);
    QVERIFY(run.main->ActBoughtItem->isEnabled());
    // Buying starts from a new, unsaved record, not from the wish list row.
    run.main->ActNewDataSet->trigger();
    RecordEditor* e = run.main->editor();
    e->CBArt->setCurrentIndex(e->CBArt->findText(QStringLiteral("Güter")));
    e->EdtBestNr->setText(QStringLiteral("5"));
    run.prompts.answerNext(true);
    run.main->ActBoughtItem->trigger();
    // The question's caption names the target, Waggon.
    QCOMPARE(run.prompts.asked().last().caption, QStringLiteral("Waggon"));

    const ItemList wagons = readList(folder.data(QStringLiteral("WAGGONS.CSV")), Layout::Vehicle);
    // The new record becomes 0001 in the wagon file. The wish list keeps its one record, since its
    // row count stays 2.
    QCOMPARE(wagons.cell(1, 0), QStringLiteral("0001"));
    QCOMPARE(cellOf(wagons, 1, QStringLiteral("Art")), QStringLiteral("Güter"));
    QCOMPARE(readList(folder.data(QStringLiteral("WANTED.CSV")), Layout::Vehicle).rowCount(), 2);
    QCOMPARE(run.main->recordNumber(), QStringLiteral("0001"));
    // The editor now shows the stored record, and it is no longer new.
    QVERIFY(!run.main->isNewRecord());
}

void TestMainShell::failedSaleLeavesTheRecordWhereItWas()
{
    Folder folder;
    folder.prepare();
    writeList(folder.data(QStringLiteral("LOCOMOTIVES.CSV")), Layout::Vehicle,
              {rowOf(Layout::Vehicle, {{"#", "0001"}, {"Art", "Dampf"}, {"Artikel-Nr.", "100"}}),
               rowOf(Layout::Vehicle, {{"#", "0002"}, {"Art", "Diesel"}, {"Artikel-Nr.", "200"}})});
    // The sales list cannot be read, so it cannot be stored into either.
    QVERIFY(QDir().mkpath(folder.data(QStringLiteral("SALES.CSV"))));
    Run run(folder);
    run.main->grid(ListLok)->selectListRow(2);
    QCOMPARE(run.main->recordNumber(), QStringLiteral("0002"));
    run.prompts.clear();
    run.prompts.answerNext(true);
    // The sale is confirmed, yet it returns false and reports an error.
    QVERIFY(!run.main->SellCurrentItem(ListLok, QStringLiteral("Lokomotive")));
    QVERIFY(!run.prompts.texts(PromptKind::Error).isEmpty());

    // The source row stays, and the editor still holds record 0002: storing
    // it now writes its own row, not the row numbered like the next sale.
    QCOMPARE(run.main->recordNumber(), QStringLiteral("0002"));
    QVERIFY(!run.main->isNewRecord());
    QVERIFY(!run.main->suppressShow());
    // Saving right after the failure must leave both original records in place and add no third
    // record. The row count of 3 is the two records plus row 0.
    QVERIFY(run.main->SaveRecord(ListLok));
    const ItemList locos =
        readList(folder.data(QStringLiteral("LOCOMOTIVES.CSV")), Layout::Vehicle);
    QCOMPARE(locos.rowCount(), 3);
    QCOMPARE(cellOf(locos, 1, QStringLiteral("Art")), QStringLiteral("Dampf"));
    QCOMPARE(cellOf(locos, 2, QStringLiteral("Art")), QStringLiteral("Diesel"));
}

void TestMainShell::moveCommandsFollowTheTab()
{
    Folder folder;
    folder.prepare();
    Run run(folder);
    TFrmMain* m = run.main;
    struct Expect {
        int list;
        bool sell, bought, notSold, search;
    };
    // Expected states for sell, bought, not-sold and producer search on each tab.
    for (const Expect& x : {Expect{ListWanted, false, true, false, true},
                            Expect{ListSales, false, false, true, false},
                            Expect{ListSupplies, true, false, false, false},
                            Expect{ListWag, true, false, false, true}}) {
        m->setActiveList(x.list);
        QCOMPARE(m->ActSellItem->isEnabled(), x.sell);
        QCOMPARE(m->ActBoughtItem->isEnabled(), x.bought);
        QCOMPARE(m->ActNotSaled->isEnabled(), x.notSold);
        QCOMPARE(m->ActSearchCSV->isEnabled(), x.search);
    }
    // The list selector of the compact view switches the tab.
    auto* shortSel = m->findChild<QComboBox*>(QStringLiteral("CBShortSel"));
    shortSel->setCurrentIndex(ListSales);
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the test
    // emits it by hand. The index is used as the list number.
    Q_EMIT shortSel->activated(ListSales);
    QCOMPARE(m->activeList(), int(ListSales));
    QVERIFY(!m->ActSearchCSV->isEnabled());

    // An empty list has nothing to move: no question, no empty record stored.
    run.prompts.clear();
    m->ActNotSaled->trigger();
    QVERIFY(run.prompts.asked().isEmpty());
    QVERIFY(!QFile::exists(folder.data(QStringLiteral("SUPPLIES.CSV"))));
}

void TestMainShell::exportAndStatisticsFromTheMenus()
{
    Folder folder;
    folder.prepare();
    writeList(folder.data(QStringLiteral("LOCOMOTIVES.CSV")), Layout::Vehicle,
              {rowOf(Layout::Vehicle, {{"#", "0001"}, {"Art", "Dampf"}, {"Preis", "10"}}),
               rowOf(Layout::Vehicle, {{"#", "0002"}, {"Art", "Diesel"}, {"Preis", "20"}})});
    Run run(folder);

    // Statistics of the rows in view: the filter's hidden row is left out.
    QTimer::singleShot(0, run.windows.filter, [filter = run.windows.filter] {
        filter->setTicked(QStringLiteral("Diesel"), false);
        filter->BitBtn1->click();
    });
    run.main->ActFilter->trigger();
    run.main->findChild<QAction*>(QStringLiteral("ActStatistics"))->trigger();
    auto* stat = run.main->findChild<TFrmStat*>(QStringLiteral("FrmStat"));
    QVERIFY(stat && stat->isVisible());
    QCOMPARE(stat->statistics().total.count, 1);

    // The export dialog shows with the list on screen; closing it writes nothing.
    bool shown = false;
    // shown is read after the trigger returns. It is true only if this lambda found the dialog
    // visible while ActExport was being handled. The lambda rejects the dialog, so nothing is
    // exported.
    QTimer::singleShot(0, run.main, [&shown, main = run.main] {
        auto* dialog = main->findChild<TFrmExport*>();
        shown = dialog && dialog->isVisible();
        if (dialog) {
            dialog->reject();
        }
    });
    run.main->findChild<QAction*>(QStringLiteral("ActExport"))->trigger();
    QVERIFY(shown);
    // Closing the export dialog asked nothing.
    QVERIFY(run.prompts.asked().isEmpty());
}

QTEST_MAIN(TestMainShell)
#include "tst_mainshell.moc"
