/*
 * Builds and runs the main window. The left side of a horizontal splitter holds the tabbed item
 * lists, their toolbar, the quick-search field and a totals bar. The right side holds the record
 * editor's pages and the picture panel. Commands are QActions defined in one table and added by
 * pointer to both toolbars. The constructor only builds widgets: the first showEvent starts a
 * timer, and StartTimerTimer then loads the lists, reference tables and settings once. Until then,
 * m_suppressShow keeps tab changes from showing records. Hidden rows combine each list's Art
 * filter with the quick search on the shown list.
 */
#include "ui/main/mainwindow.h"

#include "collection/quickfind.h"
#include "ui/images/picturepanel.h"

#include "collection/itemlistmodel.h"
#include "collection/totals.h"
#include "common/atomicfile.h"
#include "common/inifile.h"
#include "common/version.h"
#include "platform/prompts.h"
#include "reference/formstore.h"
#include "reference/vocabularies.h"
#include "ui/collection/itemgrid.h"
#include "ui/collection/recordeditor.h"
#include "ui/digital/functionkeytable.h"
#include "ui/main/secondarywindows.h"
#include "ui/main/statuspanels.h"
#include "ui/reference/formstorebinding.h"
#include "ui/reference/settingswindow.h"
#include "ui/update/aboutbox.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vm {

namespace {

// The quick-search field beside the list tabs. It asks for a comfortable
// width but needs none: the list panel keeps the minimum width its grid
// needs, and a narrow panel scrolls its tabs instead.
class FindEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Only the width is overridden; the heights come from QLineEdit's own hints, so the field
    // stays one text line tall.
    QSize sizeHint() const override { return {220, QLineEdit::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLineEdit::minimumSizeHint().height()}; }
};

// Both panels' toolbars share this look: fixed in place, icon-only buttons at 22 by 22 pixels.
QToolBar* makeToolBar(const char* name, QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setIconSize(QSize(22, 22));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return bar;
}

// Adds a button for the action and gives it the button's own name.
void addButton(QToolBar* bar, QAction* action, const char* name)
{
    bar->addAction(action);
    // widgetForAction gives null when the bar shows no widget for the action, so naming is skipped
    // then.
    if (QWidget* button = bar->widgetForAction(action)) {
        button->setObjectName(QString::fromLatin1(name));
    }
}

// A wider gap between groups of buttons.
void addGap(QToolBar* bar)
{
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(10);
    bar->addWidget(gap);
}

} // namespace

TFrmMain::TFrmMain(const ProgramPaths& paths, QWidget* parent)
    : QMainWindow(parent)
    , m_paths(paths)
    , m_collection(paths)
    , m_referenceTables(paths.dataFolder())
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(
        QStringLiteral("Velmarotte Version " VM_VERSION_TEXT "   Modellbahn-Verwaltung"));
    setProperty("helpFile", QStringLiteral("Velmarotte.hlp"));

    // The models must exist before buildListPanel, which hands m_models[i] to grid i; each model
    // wraps list i of the collection.
    for (int i = 0; i < kListCount; ++i) {
        m_models[i] = new ItemListModel(m_collection.list(i), this);
    }
    // The editor is created before the right side is built, because buildEditorSide asks it for
    // the info panel and the three model pages.
    m_editor = new RecordEditor(this);
    // createActions must run before both build methods, whose toolbars add the Act... pointers it
    // fills in.
    createActions();

    m_splitter1 = new QSplitter(Qt::Horizontal, this);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_splitter1->addWidget(buildListPanel());
    m_splitter1->addWidget(buildEditorSide());
    // The stretch factors 3:2 share later resizes. The start sizes 700 + 580 add up to the 1280
    // width asked for below.
    m_splitter1->setStretchFactor(0, 3);
    m_splitter1->setStretchFactor(1, 2);
    m_splitter1->setSizes({700, 580});
    // Neither side can be dragged down to nothing.
    m_splitter1->setChildrenCollapsible(false);
    setCentralWidget(m_splitter1);
    connectEditor();
    createMenus();
    bindFormStores();

    // The single-shot 10 ms timer is started from the first showEvent. The startup work therefore
    // runs from the event loop after the window has been shown, not inside the constructor.
    m_startTimer = new QTimer(this);
    m_startTimer->setObjectName(QStringLiteral("StartTimer"));
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(10);
    connect(m_startTimer, &QTimer::timeout, this, &TFrmMain::StartTimerTimer);

    // The first start's size leaves room on a small screen (1024x768).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        resize(defaultWindowSize(QSize(1280, 800), screen->availableGeometry()));
    }

    // FormCreate sets m_suppressShow, so tab changes made before startup finishes are ignored by
    // PgCtrlITEMSChange.
    FormCreate();
}

TFrmMain::~TFrmMain()
{
    // The placements are saved first, while every widget they read still exists.
    m_formStor->saveOnDestroy();
    m_langStor->saveOnDestroy();
    // FormDestroy: release the picture list and the function-name list.
    m_editor->pictures.clear();
    m_referenceTables.functionNames.clear();
    // The grids and their models read the lists, which go before the window's
    // children would: take the views down while the lists still exist.
    delete takeCentralWidget();
    // The models are deleted only after the views that used them, and are set to null so nothing
    // holds a dangling pointer.
    for (ItemListModel*& model : m_models) {
        delete model;
        model = nullptr;
    }
}

void TFrmMain::setFilterWindow(TFrmFilter* window)
{
    m_filterWindow = window;
}

void TFrmMain::createActions()
{
    // Each row creates one action and stores it through the action pointer into its member. A
    // helpTopic of -1 leaves the action without a "helpTopic" property, so F1 on it falls back to
    // the surrounding widget. enabled is only the starting state.
    struct ActionDef {
        QAction** action;
        const char* name;
        const char* text;
        const char* hint;
        const char* icon;
        int helpTopic;
        bool enabled;
    };
    const ActionDef definitions[] = {
        {&ActNewDataSet, "ActNewDataSet", "&Neu", "Neuen Datensatz anlegen und erfassen", "new", 4,
         true},
        {&ActSaveDataSet, "ActSaveDataSet", "&Speichern",
         "Datensätze speichern\n(Art und Artikel-Nr müssen angegeben werden!)", "save", 2, false},
        {&ActDelItem, "ActDelItem", "&Löschen", "Aktuellen Datensatz löschen", "delete", 5, false},
        {&ActCopyItem, "ActCopyItem", "&Kopieren",
         "Aktuellen Datensatz in neuen Datensatz kopieren", "copy", 6, false},
        {&ActSortNum, "ActSortNum", "S&ortieren", "Sortiere aufsteigend nach Nummer #", "sort", 7,
         true},
        {&ActNewNum, "ActNewNum", "Neu n&ummerieren", "Neu nummerieren", "renumber", 12, true},
        {&ActNextDataSet, "ActNextDataSet", "&Nächster Datensatz", "Nächsten Datensatz anzeigen",
         "next", -1, false},
        {&ActPrevDataSet, "ActPrevDataSet", "&Vorheriger Datensatz",
         "Vorherigen Datensatz anzeigen", "prev", -1, false},
        {&ActFilter, "ActFilter", "&Filter", "Nach \"Art\" filtern", "filter", 18, true},
        {&ActPrintItems, "ActPrintItems", "&Drucken", "Alle Datensätze ausdrucken", "print", 3,
         true},
        {&ActPrintPreview, "ActPrintPreview", "Druck&vorschau ...",
         "Druckvorschau der angezeigten Liste", "print", 3, true},
        {&ActExport, "ActExport", "E&xportieren ...",
         "Listen für Tabellenkalkulationen exportieren (CSV, OpenDocument)", "", -1, true},
        {&ActStatistics, "ActStatistics", "S&tatistik",
         "Anzahl und Werte der Sammlung nach Art, Epoche, Hersteller, Bahnverwaltung und Kaufjahr",
         "", -1, true},
        {&ActSellItem, "ActSellItem", "&Verkaufen", "", "", 13, false},
        {&ActBoughtItem, "ActBoughtItem", "&Erworben", "", "", 14, false},
        {&ActNotSaled, "ActNotSaled", "Nicht ver&kauft", "", "", 15, false},
        {&ActSearchCSV, "ActSearchCSV", "&Suche in Datenbank", "Suche in Hersteller-Datenbank",
         "search", 16, true},
        {&ActAddImage, "ActAddImage", "&Hinzufügen", "Bild(er) hinzufügen", "add_image", 8, true},
        {&ActDelImage, "ActDelImage", "&Löschen", "Angezeigtes Bild löschen", "delete_image", 9,
         false},
        {&ActShowImage, "ActShowImage", "&Anzeigen", "", "show_image", -1, false},
        {&ActFindImageWeb, "ActFindImageWeb", "&Internetsuche", "Bild auf Herstellerseite suchen",
         "find_image_web", -1, false},
        {&ActSettings, "ActSettings", "&Einstellungen", "", "settings", 17, true},
        {&ActBackup, "ActBackup", "&Sicherung", "", "backup", 21, true},
        {&ActShowHideItemList, "ActShowHideItemList", "Liste ausblenden",
         "Listenansicht ausblenden/einblenden", "showhide_list", 19, true},
    };
    for (const ActionDef& def : definitions) {
        auto* action = new QAction(QString::fromUtf8(def.text), this);
        // An empty icon name (first character '\0') means the action gets no icon.
        if (*def.icon) {
            action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(def.icon)));
        }
        action->setObjectName(QString::fromLatin1(def.name));
        action->setToolTip(QString::fromUtf8(def.hint));
        // The status bar shows only the first line of the hint. For example, the save hint
        // "Datensätze speichern\n(Art ...)" gives "Datensätze speichern".
        action->setStatusTip(QString::fromUtf8(def.hint).section(u'\n', 0, 0));
        if (def.helpTopic >= 0) {
            action->setProperty("helpTopic", def.helpTopic);
        }
        action->setEnabled(def.enabled);
        // Adding each action to the window lets its shortcut work while the window is active,
        // whether or not a toolbar or menu shows it.
        addAction(action);
        *def.action = action;
    }
    ActSaveDataSet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ActNewDataSet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    ActPrintItems->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    connect(ActNewDataSet, &QAction::triggered, this, [this] { NewRecord(activeList()); });
    connect(ActSaveDataSet, &QAction::triggered, this, [this] {
        if (ActSaveDataSet->isEnabled()) {
            SaveRecord(activeList());
        }
    });
    connect(ActCopyItem, &QAction::triggered, this, [this] { CopyRecord(activeList()); });
    connect(ActDelItem, &QAction::triggered, this, [this] { DeleteRecord(activeList()); });
    connect(ActSortNum, &QAction::triggered, this, [this] { SortByColumn(activeList(), 0, true); });
    connect(ActNewNum, &QAction::triggered, this, [this] { RenumberList(activeList()); });
    connect(ActNextDataSet, &QAction::triggered, this, [this] {
        // Moving the grid's current row shows that record through the currentRowChanged connection
        // made in buildListPanel.
        ItemGrid* grid = m_grids[activeList()];
        grid->selectListRow(grid->currentListRow() + 1);
    });
    connect(ActPrevDataSet, &QAction::triggered, this, [this] {
        ItemGrid* grid = m_grids[activeList()];
        grid->selectListRow(grid->currentListRow() - 1);
    });
    // The filter button stays pressed while the filter hides kinds.
    ActFilter->setCheckable(true);
    // Qt toggles the checked state before triggered fires. ShowListTotals then sets it again from
    // m_hiddenArts, so even a cancelled dialog leaves the button pressed only while the filter
    // hides kinds.
    connect(ActFilter, &QAction::triggered, this, [this] {
        if (m_filterWindow && m_filterWindow->exec() == QDialog::Accepted) {
            ApplyArtFilter(activeList());
        }
        ShowListTotals(activeList());
    });
    connect(ActSellItem, &QAction::triggered, this, [this] {
        const int list = activeList();
        SellCurrentItem(list, kindWord(list));
    });
    connect(ActBoughtItem, &QAction::triggered, this,
            [this] { MoveCurrentItemBack(activeList(), QStringLiteral("wirklich erworben")); });
    connect(ActNotSaled, &QAction::triggered, this, [this] {
        MoveCurrentItemBack(activeList(), QStringLiteral("wirklich nicht verkauft"));
    });
    connect(ActSettings, &QAction::triggered, this, &TFrmMain::ActSettingsExecute);
    connect(ActSearchCSV, &QAction::triggered, this, &TFrmMain::ActSearchCSVExecute);
    connect(ActPrintItems, &QAction::triggered, this, [this] { printShownList(false); });
    connect(ActPrintPreview, &QAction::triggered, this, [this] { printShownList(true); });
    connect(ActExport, &QAction::triggered, this, &TFrmMain::ActExportExecute);
    connect(ActStatistics, &QAction::triggered, this, &TFrmMain::ActStatisticsExecute);
    connect(ActFindImageWeb, &QAction::triggered, this, &TFrmMain::ActFindImageWebExecute);
    connect(ActBackup, &QAction::triggered, this, [this] { ActBackupExecute(); });
    connect(ActShowHideItemList, &QAction::triggered, this, &TFrmMain::ActShowHideItemListExecute);
}

// Builds the left panel from top to bottom: the toolbar, the tab widget with the find field in its
// corner and one grid sheet per list, and a single-panel status bar for the totals.
QWidget* TFrmMain::buildListPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelITEMS"));
    panel->setProperty("tag", 0);
    m_listPanel = panel;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolBar* bar = makeToolBar("SpeedBar1", panel);
    addButton(bar, ActNewDataSet, "BtnNew");
    addButton(bar, ActCopyItem, "BtnCopyRow");
    addButton(bar, ActDelItem, "BtnDelRow");
    addGap(bar);
    addButton(bar, ActSortNum, "SISortNum");
    addButton(bar, ActNewNum, "BtnNewNum");
    addButton(bar, ActFilter, "SpeedItem1");
    addGap(bar);
    addButton(bar, ActPrintItems, "BtnPrint");
    layout->addWidget(bar);

    m_pgCtrlItems = new QTabWidget(panel);
    m_pgCtrlItems->setObjectName(QStringLiteral("PgCtrlITEMS"));
    m_pgCtrlItems->setTabPosition(QTabWidget::North);
    m_pgCtrlItems->setDocumentMode(true);
    // Find as you type, beside the tabs: rows of the list shown that do not hold the text in a
    // column in view are hidden, together with the Art filter.
    m_findEdit = new FindEdit(panel);
    m_findEdit->setObjectName(QStringLiteral("EdtFind"));
    m_findEdit->setPlaceholderText(QStringLiteral("Suchen ..."));
    m_findEdit->setAccessibleName(QStringLiteral("Suchen"));
    m_findEdit->setToolTip(
        QStringLiteral("Zeigt nur Datensätze, die den Text in einer sichtbaren Spalte enthalten "
                       "(Strg+F; Esc leert das Feld)"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->addAction(QIcon(QStringLiteral(":/icons/search.svg")), QLineEdit::LeadingPosition);
    // The filter catches Escape in eventFilter, where it empties the field.
    m_findEdit->installEventFilter(this);
    connect(m_findEdit, &QLineEdit::textChanged, this, &TFrmMain::FindTextChange);
    auto* find = new QAction(QStringLiteral("Suchen"), this);
    find->setObjectName(QStringLiteral("ActFind"));
    find->setShortcut(QKeySequence::Find);
    // QKeySequence::Find works from any widget in this window, not just the list panel.
    find->setShortcutContext(Qt::WindowShortcut);
    addAction(find);
    connect(find, &QAction::triggered, this, [this] {
        m_findEdit->setFocus(Qt::ShortcutFocusReason);
        m_findEdit->selectAll();
    });
    m_pgCtrlItems->setCornerWidget(m_findEdit, Qt::TopRightCorner);
    for (int i = 0; i < kListCount; ++i) {
        const ListInfo& info = listInfo(i);
        auto* sheet = new QWidget(m_pgCtrlItems);
        sheet->setObjectName(QString::fromLatin1(info.sheetName));
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        ItemGrid* grid = new ItemGrid(m_models[i], info.layout, sheet);
        m_grids[i] = grid;
        grid->setObjectName(QString::fromLatin1(info.gridName));
        sheetLayout->addWidget(grid);
        m_pgCtrlItems->addTab(sheet, QString::fromUtf16(info.caption));

        // A change of row (mouse or keyboard) shows the row; so does a click
        // on the row already shown.
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, i] {
            if (i == activeList() && !m_reloading) {
                ShowRecord();
            }
        });
        // A click on the current row fires no currentRowChanged, so the record is shown here.
        // Comparing with rowBeforePress skips clicks that changed the row, which were already
        // shown above.
        connect(grid, &QAbstractItemView::clicked, this, [this, i, grid] {
            if (i == activeList() && grid->rowBeforePress() == grid->currentListRow()) {
                ShowRecord();
            }
        });
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            // The menu is looked up by name each time; if none exists, nothing pops up.
            if (auto* menu = findChild<QMenu*>(QStringLiteral("PopUpItems"))) {
                menu->popup(grid->viewport()->mapToGlobal(at));
            }
        });
        // The header section is mapped to its list column before sorting.
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, i](int section) { SortByColumn(i, ItemListModel::listColumn(section)); });
    }
    // Connected only after the tabs are added, because adding the first tab emits currentChanged.
    connect(m_pgCtrlItems, &QTabWidget::currentChanged, this, &TFrmMain::PgCtrlITEMSChange);
    layout->addWidget(m_pgCtrlItems, 1);

    m_stBarItems = new StatusPanels("StBarItems", 1, panel);
    layout->addWidget(m_stBarItems);
    return panel;
}

QWidget* TFrmMain::buildEditorSide()
{
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("PanelOneLine"));
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QToolBar* bar = makeToolBar("SpeedBarOneLine", side);
    bar->setToolTip(QStringLiteral("Kurz- /Lang-Ansicht"));
    addButton(bar, ActNewDataSet, "BtnNew2");
    addButton(bar, ActSearchCSV, "BtnSearchCSV");
    addButton(bar, ActSaveDataSet, "BtnSave");
    addGap(bar);
    addButton(bar, ActPrevDataSet, "SIPrevDataSet");
    addButton(bar, ActNextDataSet, "SINextDataSet");
    addGap(bar);
    addButton(bar, ActShowHideItemList, "SIShowHideItemList");
    // The entries are the list captions in tab order, so a combo index equals a list index. The
    // combo starts hidden through its toolbar action.
    m_cbShortSel = new QComboBox(bar);
    m_cbShortSel->setObjectName(QStringLiteral("CBShortSel"));
    m_cbShortSel->setToolTip(QStringLiteral("Auswahl Artikelgruppe"));
    for (int i = 0; i < kListCount; ++i) {
        m_cbShortSel->addItem(QString::fromUtf16(listInfo(i).caption));
    }
    connect(m_cbShortSel, &QComboBox::activated, this, &TFrmMain::CBShortSelClick);
    m_cbShortSelAction = bar->addWidget(m_cbShortSel);
    m_cbShortSelAction->setVisible(false);
    layout->addWidget(bar);

    layout->addWidget(m_editor->buildInfoPanel(side));

    m_splitter2 = new QSplitter(Qt::Vertical, side);
    m_splitter2->setObjectName(QStringLiteral("Splitter2"));
    m_pgCtrlModel = new QTabWidget(m_splitter2);
    m_pgCtrlModel->setObjectName(QStringLiteral("PgCtrlModel"));
    m_pgCtrlModel->setTabPosition(QTabWidget::East);
    m_pgCtrlModel->addTab(m_editor->buildModelPage(m_pgCtrlModel), QStringLiteral("Modell"));
    m_pgCtrlModel->addTab(m_editor->buildOriginalPage(m_pgCtrlModel), QStringLiteral("Vorbild"));
    m_pgCtrlModel->addTab(m_editor->buildSparePage(m_pgCtrlModel), QStringLiteral("Ersatzteile"));
    m_splitter2->addWidget(m_pgCtrlModel);
    m_splitter2->addWidget(buildImagePanel(m_splitter2));
    m_splitter2->setStretchFactor(0, 4);
    m_splitter2->setStretchFactor(1, 1);
    m_splitter2->setSizes({440, 240});
    layout->addWidget(m_splitter2, 1);

    // Panel 0 holds the save state and panel 1 the record number, as saveState and recordNumber
    // read them.
    m_stBarOneLine = new StatusPanels("StBarOneLine", 2, side);
    m_stBarOneLine->panel(1)->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_stBarOneLine);
    return side;
}

// Resets the edit session and empties the picture and function-name lists. m_suppressShow stays
// set until StartTimerTimer clears it.
void TFrmMain::FormCreate()
{
    m_suppressShow = true;
    m_session = EditSession();
    m_editor->pictures.clear();
    m_referenceTables.functionNames.clear();
}

void TFrmMain::showEvent(QShowEvent* event)
{
    // Runs on the first show only. The damaged-settings question comes before restoring the
    // placements, so a rewritten file is what gets read.
    if (!m_formsRestored) {
        m_formsRestored = true;
        askAboutDamagedSettingsFile();
        restoreFormStores();
    }
    QMainWindow::showEvent(event);
    // The timer is started only until startup has finished.
    if (!m_startupDone && !m_startTimer->isActive()) {
        m_startTimer->start();
    }
}

void TFrmMain::StartTimerTimer()
{
    readSpareLinks();
    m_startTimer->stop();
    // A later firing only rereads the spare links.
    if (m_startupDone) {
        return;
    }

    // The data folder is created before stray temporary files are removed and any list is read.
    m_collection.createDataFolder();
    // Temporary files of writes that were cut short (a kill, a power cut)
    // are no data: the files they were to replace are complete.
    removeLeftoverTemporaryFiles(m_paths.dataFolder());
    m_editor->fillAddressList();

    // Every list is read, even when an earlier one fails: a list whose file
    // could not be read stays empty and refuses to be written.
    QStringList errors = m_collection.loadAll();
    errors += m_referenceTables.LoadReferenceTables();
    applyReferenceTables();
    for (int i = 0; i < kListCount; ++i) {
        // Each grid starts on list row 1. Row 0 is never a record row: every row loop here starts
        // at 1.
        reloadGrid(i, 1);
        m_grids[i]->applyLayoutWidths();
    }
    // Stored column widths are applied after the layout widths, so they override them.
    applyStoredColumnWidths();
    if (!errors.isEmpty()) {
        // All load errors appear in one message, separated by blank lines.
        Prompts::instance().error(this, errors.join(QStringLiteral("\n\n")));
    }
    askAboutDamagedLists();

    loadPrintColumns();

    // Cleared just before SheetShow, so the first record of the shown list appears now.
    m_suppressShow = false;
    SheetShow(activeList());

    // The settings dialog's section is read and written once, as showing and
    // closing the dialog would, so its options are in force from now on.
    if (m_settingsWindow) {
        // Until its section holds a placement the dialog opens centred on
        // the main window.
        const QRect frame = geometry();
        // Puts the dialog's centre on the window's centre. For example, a frame centred at (640,
        // 400) and a 400 by 300 dialog, whose rect centre is (199, 149), give the position (441,
        // 251).
        m_settingsWindow->move(frame.center() - m_settingsWindow->rect().center());
        QStringList problems;
        // Both calls always run; each failure adds its message.
        for (const Status& status :
             {m_settingsWindow->restoreStore(), m_settingsWindow->saveStore()}) {
            if (!status) {
                problems.append(status.message());
            }
        }
        if (!problems.isEmpty()) {
            Prompts::instance().error(this, problems.join(QStringLiteral("\n\n")));
        }
        m_options = m_settingsWindow->options();
        m_picturePanel->setPreviewEnabled(!m_options.noImagePreview);
    }
    showSparePage();
    // The options are in force now; the first record's spare-part list
    // follows them.
    ShowSpareList();

    m_startupDone = true;
    Q_EMIT startupFinished();
    // findChild may return null when no about box exists.
    startAutomaticUpdateCheck(findChild<TAboutBox*>(QStringLiteral("AboutBox")), m_options);
}

int TFrmMain::activeList() const
{
    // The tab index is the list index, as tabs are added in list order.
    return m_pgCtrlItems->currentIndex();
}

void TFrmMain::setActiveList(int listIndex)
{
    m_pgCtrlItems->setCurrentIndex(listIndex);
}

void TFrmMain::PgCtrlITEMSChange(int index)
{
    // Before startup finishes, tab changes show nothing.
    if (m_suppressShow && !m_startupDone) {
        return;
    }
    SheetShow(index);
    // The quick search follows the list shown.
    if (m_findList != index) {
        const int before = m_findList;
        m_findList = index;
        if (before >= 0 && before < kListCount) {
            applyHiddenRows(before);
        }
        if (!m_findEdit->text().trimmed().isEmpty()) {
            FindTextChange();
        }
    }
    // The pictures follow the fields of the list now shown.
    m_editor->showScaleAndEpochSymbols();
    m_editor->showAddress(m_editor->CBAdr->currentText());
    m_editor->showLightSymbol();
}

void TFrmMain::SheetShow(int index)
{
    // The record of the list shown before is offered for storing before any
    // field changes for the new list.
    AskSaveChanges(m_session.listIndex() >= 0 ? m_session.listIndex() : index);

    // The list kind is set first, so CBArt already holds the new list's kinds when they are passed
    // to the filter window.
    m_editor->setListKind(index);
    if (m_filterWindow) {
        QStringList arts;
        for (int i = 0; i < m_editor->CBArt->count(); ++i) {
            arts.append(m_editor->CBArt->itemText(i));
        }
        m_filterWindow->setArts(arts);
    }

    m_cbShortSel->setCurrentIndex(index);

    ShowRecord();
    ShowListTotals(index);

    updateCommands();
    applySalesDecoderRule();

    // For supplies, the decoder, address, format and light fields are reset with tracking off, so
    // the reset is not counted as an edit. The earlier tracking state is restored afterwards.
    if (index == ListSupplies) {
        const bool tracking = m_session.isTracking();
        m_session.setTracking(false);
        m_editor->CBDecoder->setCurrentIndex(0);
        m_editor->CBAdr->setCurrentIndex(0);
        m_editor->cbDigFmt->setCurrentIndex(0);
        m_editor->CBLight->setCurrentIndex(0);
        // The function values are cleared only once startup has finished.
        if (!m_suppressShow) {
            m_editor->VLEFunction->clearValues(0, 4);
        }
        m_session.setTracking(tracking);
    }
}

void TFrmMain::applySalesDecoderRule()
{
    if (activeList() != ListSales) {
        return;
    }
    const QString art = m_editor->CBArt->currentText();
    // In the sales list, the decoder panel is shown only when Art is a kind from the Lok or Wag
    // vocabulary. An empty Art hides it.
    const bool vehicle = !art.isEmpty() && (artVocabulary(ListLok).contains(art) ||
                                            artVocabulary(ListWag).contains(art));
    m_editor->PanelDecoder->setVisible(vehicle);
}

QString TFrmMain::saveState() const
{
    return m_stBarOneLine->panelText(0);
}

QString TFrmMain::recordNumber() const
{
    return m_stBarOneLine->panelText(1);
}

void TFrmMain::showSessionState()
{
    m_stBarOneLine->setPanelText(0, m_session.isUnsaved() ? QStringLiteral("Nicht gespeichert")
                                                          : QString());
    m_stBarOneLine->setPanelText(1, m_session.number());
}

void TFrmMain::ShowListTotals(int listIndex)
{
    // Totals leave out the rows the grid hides.
    QString text =
        totalsText(computeTotals(m_collection.list(listIndex), hiddenRows(listIndex)), QLocale());
    // An active filter is said where the totals it changes stand.
    if (!m_hiddenArts[listIndex].isEmpty()) {
        text +=
            QStringLiteral("   Filter: ohne ") + m_hiddenArts[listIndex].join(QStringLiteral(", "));
    }
    if (listIndex == m_findList && m_findEdit && !m_findEdit->text().trimmed().isEmpty()) {
        text += QStringLiteral("   Suche: \u201E%1\u201C").arg(m_findEdit->text().trimmed());
    }
    m_stBarItems->setPanelText(0, text);
    // Only the shown list drives the filter button's pressed state.
    if (listIndex == activeList()) {
        ActFilter->setChecked(!m_hiddenArts[listIndex].isEmpty());
    }
}

QList<bool> TFrmMain::hiddenRows(int listIndex) const
{
    ItemGrid* grid = m_grids[listIndex];
    const ItemList& list = m_collection.list(listIndex);
    QList<bool> hidden(list.rowCount(), false);
    // While a list has no hidden rows, the grid is not asked at all and every entry stays false;
    // entry 0 always stays false.
    if (m_rowsHidden[listIndex]) {
        for (int r = 1; r < list.rowCount(); ++r) {
            hidden[r] = grid->isRowHidden(ItemListModel::modelRow(r));
        }
    }
    return hidden;
}

QString TFrmMain::totalsLine() const
{
    return m_stBarItems->panelText(0);
}

void TFrmMain::reloadGrid(int listIndex, int currentRow)
{
    // The earlier flag is restored rather than cleared, so a reload inside another reloading step
    // keeps that step's flag.
    const bool reloading = m_reloading;
    m_reloading = true;
    m_models[listIndex]->reload();
    // The quick-search state is cleared because the list's contents may have changed.
    m_quickFind[listIndex].clear();
    applyHiddenRows(listIndex);
    m_grids[listIndex]->selectListRow(currentRow);
    m_reloading = reloading;
}

void TFrmMain::applyHiddenRows(int listIndex)
{
    // Hidden rows follow their content: the kinds unticked at the list's last
    // filter run, so a sort or a new row keeps them hidden; and, on the list
    // shown, the rows without the text of the quick search.
    const ItemList& list = m_collection.list(listIndex);
    ItemGrid* grid = m_grids[listIndex];
    QList<bool> hidden;
    if (!m_hiddenArts[listIndex].isEmpty()) {
        hidden = rowsHiddenByArtFilter(list, m_hiddenArts[listIndex]);
    }
    if (listIndex == m_findList && m_findEdit && !m_findEdit->text().trimmed().isEmpty()) {
        const QList<bool> withoutText =
            m_quickFind[listIndex].rowsWithout(list, findColumns(listIndex), m_findEdit->text());
        // With both filters active a row is hidden if either hides it. value(r) gives false past
        // the end of withoutText.
        if (hidden.isEmpty()) {
            hidden = withoutText;
        } else {
            for (int r = 1; r < list.rowCount(); ++r) {
                hidden[r] = hidden[r] || withoutText.value(r);
            }
        }
    }
    // With nothing to hide, rows are unhidden only if they were hidden before; otherwise the call
    // returns at once.
    if (hidden.isEmpty()) {
        if (m_rowsHidden[listIndex]) {
            for (int r = 1; r < list.rowCount(); ++r) {
                grid->setRowHidden(ItemListModel::modelRow(r), false);
            }
            m_rowsHidden[listIndex] = false;
        }
        return;
    }
    m_rowsHidden[listIndex] = true;
    // Only rows whose state changes are touched: a keystroke that narrows the
    // quick search hides a few rows more, not all of them again. With the
    // header not painting meanwhile, each row costs the same however long the
    // list is.
    QHeaderView* header = grid->verticalHeader();
    // Header painting is switched off only for the loop, and the previous setting is put back.
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    for (int r = 1; r < list.rowCount(); ++r) {
        const int row = ItemListModel::modelRow(r);
        if (grid->isRowHidden(row) != hidden.value(r)) {
            grid->setRowHidden(row, hidden.value(r));
        }
    }
    header->setUpdatesEnabled(updates);
    // One repaint covers every row that changed.
    grid->viewport()->update();
}

QList<int> TFrmMain::findColumns(int listIndex) const
{
    // The "#" column and every column in view.
    QList<int> columns{0};
    const ItemGrid* grid = m_grids[listIndex];
    const int count = m_collection.list(listIndex).columnCount();
    for (int column = 1; column < count; ++column) {
        if (grid->listColumnWidth(column) > 0) { // hidden columns have the width 0
            columns.append(column);
        }
    }
    return columns;
}

void TFrmMain::showRowInView(int listIndex)
{
    // The editor never goes on showing a record the filter or the search
    // hides: the grid moves to the nearest row in view, which shows it.
    ItemGrid* grid = m_grids[listIndex];
    const ItemList& list = m_collection.list(listIndex);
    const int row = grid->currentListRow();
    // No row (below 1), or a row that is still visible, needs no move.
    if (row < 1 || !grid->isRowHidden(ItemListModel::modelRow(row))) {
        return;
    }
    // Searches outward, below then above at each distance. For example, if row 5 is current and
    // hidden, row 6 is hidden and row 4 is visible, distance 1 tries 6 then 4 and selects 4.
    for (int distance = 1; distance < list.rowCount(); ++distance) {
        for (const int candidate : {row + distance, row - distance}) {
            if (candidate >= 1 && candidate < list.rowCount() &&
                !grid->isRowHidden(ItemListModel::modelRow(candidate))) {
                grid->selectListRow(candidate);
                return;
            }
        }
    }
}

void TFrmMain::FindTextChange()
{
    const int index = activeList();
    m_findList = index;
    const bool reloading = m_reloading;
    // The rows are hidden with m_reloading set, so hiding does not trigger ShowRecord. The flag is
    // restored before showRowInView, so its row move does show a record.
    m_reloading = true;
    applyHiddenRows(index);
    m_reloading = reloading;
    showRowInView(index);
    updateCommands();
    ShowListTotals(index);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is consumed only while the field holds text; on an empty field it passes on to the
    // window.
    if (watched == m_findEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_findEdit->text().isEmpty()) {
        m_findEdit->clear();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::ApplyArtFilter(int listIndex, bool readAgain)
{
    ItemGrid* grid = m_grids[listIndex];
    const int current = grid->currentListRow();
    if (readAgain) {
        // A reload error is reported, but the filter is still applied to what the list holds.
        if (const Status status = m_collection.reload(listIndex); !status) {
            Prompts::instance().error(this, status.message());
        }
    }
    // The check list belongs to the list shown; a store into another list
    // (a move, or the question when the tab changes) keeps that list's own
    // filter.
    if (listIndex == activeList() && m_filterWindow && m_session.listIndex() == listIndex) {
        m_hiddenArts[listIndex] = m_filterWindow->untickedArts();
    }
    const ItemList& list = m_collection.list(listIndex);
    const bool anyRowHidden = anyHidden(rowsHiddenByArtFilter(list, m_hiddenArts[listIndex]));
    // A filter that hides no row is dropped, so the totals line does not name it and the button is
    // not left pressed.
    if (!anyRowHidden) {
        m_hiddenArts[listIndex].clear();
    }
    // The reload keeps the row that was current before.
    reloadGrid(listIndex, current);
    if (anyRowHidden && listIndex == activeList()) {
        showRowInView(listIndex);
    }
    updateCommands();
    ShowListTotals(listIndex);
}

void TFrmMain::setSettingsWindow(TFrmSettings* window)
{
    m_settingsWindow = window;
    if (window) {
        // finished fires on both accept and reject, so the options are reread either way.
        connect(window, &QDialog::finished, this, [this] {
            m_options = m_settingsWindow->options();
            showSparePage();
            readSpareLinks();
            ShowSpareList();
            m_picturePanel->setPreviewEnabled(!m_options.noImagePreview);
        });
    }
}

void TFrmMain::askAboutDamagedSettingsFile()
{
    // A settings file cut short by a NUL is never written over unless the
    // user agrees: then a copy of it is kept and what could be read is
    // written back, so the program's settings work again.
    const QString path = m_paths.settingsFile();
    QByteArray bytes;
    // Returns silently when the file is missing, cannot be read, or is not cut at a NUL.
    if (!QFileInfo(path).isFile() || !readWholeFile(path, bytes) || !contentCutAtNul(bytes)) {
        return;
    }
    if (!Prompts::instance().question(
            this,
            QStringLiteral("Die Einstellungsdatei \"%1\" ist beschädigt: Sie enthält ein "
                           "Nullzeichen, was danach steht, konnte nicht gelesen werden.\n\n"
                           "Ja: Eine Kopie der beschädigten Datei wird daneben abgelegt, und die "
                           "Datei wird mit dem Gelesenen neu geschrieben.\n"
                           "Nein: Die Datei bleibt, wie sie ist; Einstellungen werden nicht "
                           "gespeichert.")
                .arg(QDir::toNativeSeparators(path)),
            QString(), QuestionIcon::Exclamation)) {
        return;
    }
    IniFile ini(path);
    ini.load();
    // The file is rewritten only after the copy of the damaged bytes is kept; if keeping the copy
    // fails, the file is left as it is.
    ini.allowOverwrite();
    Status status = keepDamagedCopy(path, bytes, QDateTime::currentDateTime());
    if (status) {
        status = ini.save();
    }
    if (!status) {
        Prompts::instance().error(this, status.message());
    }
}

void TFrmMain::askAboutDamagedLists()
{
    for (int i = 0; i < kListCount; ++i) {
        const ListFileDamage& damage = m_collection.damage(i);
        // Lists without damage are skipped; each damaged list gets its own question.
        if (!damage.any()) {
            continue;
        }
        const QString file = QDir::toNativeSeparators(m_collection.listFilePath(i));
        const QString question =
            QStringLiteral("Die Datei \"%1\" der Liste \"%2\" ist beschädigt:\n%3\n\n"
                           "Ja: Eine Kopie der beschädigten Datei wird daneben abgelegt, und es "
                           "wird mit dem weitergearbeitet, was gelesen werden konnte.\n"
                           "Nein: Die Liste wird nicht gespeichert, bis die Datei repariert ist.")
                .arg(file, QString::fromUtf16(listInfo(i).caption), damage.describe());
        if (!Prompts::instance().question(this, question, QString(), QuestionIcon::Exclamation)) {
            continue;
        }
        QString copy;
        // The path of the kept copy comes back through copy and is named in the message.
        const Status status = m_collection.keepDamagedCopy(i, QDateTime::currentDateTime(), &copy);
        if (!status) {
            Prompts::instance().error(this, status.message());
        } else {
            Prompts::instance().information(
                this,
                QStringLiteral("Die beschädigte Datei wurde als \"%1\" aufbewahrt.").arg(copy));
        }
    }
}

} // namespace vm
