// The main window's menus, the picture panel's frame, the compact view and
// the moves between the collection, the wish list and the sales list.

#include "collection/itemlistmodel.h"
#include "collection/listfile.h"
#include "common/safepath.h"
#include "common/version.h"
#include "images/picturefiles.h"
#include "images/pictureformats.h"
#include "images/picturelist.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "printing/printcolumns.h"
#include "reference/columnwidths.h"
#include "reference/vocabularies.h"
#include "reference/windowstores.h"
#include "ui/collection/itemgrid.h"
#include "ui/collection/recordeditor.h"
#include "ui/images/picturepanel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/secondarywindows.h"
#include "ui/main/statuspanels.h"
#include "ui/reference/formstorebinding.h"
#include "ui/reference/settingswindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace vm {

namespace {

// The maker's addresses, in one place. The domain is a reserved example
// domain until the program has a home of its own.
const QString kMakerDomain = QStringLiteral("velmarotte.example");
// The host and the mailbox are built from the one domain, so the web, FAQ and mail entries of the
// help menu stay consistent.
const QString kMakerHost = QStringLiteral("www.") + kMakerDomain;
const QString kSupportMailbox = QStringLiteral("support@") + kMakerDomain;
// The version text goes into the subject of the support mail.
const QString kVersionText = QStringLiteral(VM_VERSION_TEXT);

// The hint of a menu entry; empty when it has none (an action without a tool
// tip of its own reports its caption as tool tip).
QString hintOf(const QAction* action)
{
    // Example: caption "&Drucken" becomes "Drucken"; if the tool tip is also "Drucken", the action
    // had no tip of its own and the result is empty, otherwise the tool tip is returned as it
    // stands.
    QString caption = action->text();
    caption.remove(u'&');
    return action->toolTip() == caption ? QString() : action->toolTip();
}

// A menu entry of its own name and caption that carries out an action and
// follows its enabled state, hint and check mark.
QAction* menuEntry(QMenu* menu, const char* name, const QString& caption, QAction* target)
{
    // A separate action, owned by the menu, rather than the target itself, so the entry gets its
    // own object name and its own shortcut context.
    auto* entry = new QAction(caption, menu);
    entry->setObjectName(QString::fromLatin1(name));
    // The entry shows the command's shortcut; the command itself answers it,
    // the entry only while its menu has the focus.
    entry->setShortcutContext(Qt::WidgetShortcut);
    // Copies the target's state onto the entry. It runs once now and again on every changed signal
    // of the target, so the entry shows the command's current shortcut, enabled state, hints,
    // check mark and help topic.
    const auto follow = [entry, target] {
        entry->setShortcut(target->shortcut());
        entry->setEnabled(target->isEnabled());
        entry->setToolTip(target->toolTip());
        entry->setStatusTip(target->statusTip());
        entry->setCheckable(target->isCheckable());
        entry->setChecked(target->isChecked());
        entry->setProperty("helpTopic", target->property("helpTopic"));
    };
    follow();
    QObject::connect(target, &QAction::changed, entry, follow);
    // Triggering goes through the target, so a checkable target toggles its own check; its changed
    // signal then copies that state back onto the entry through follow.
    QObject::connect(entry, &QAction::triggered, target, [target] { target->trigger(); });
    menu->addAction(entry);
    return entry;
}

QAction* separator(QMenu* menu, const char* name)
{
    // The separator is named so that it can be found and switched by name, as the hidden one in
    // the extras menu is.
    QAction* line = menu->addSeparator();
    line->setObjectName(QString::fromLatin1(name));
    return line;
}

QMenu* topMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // The menu action carries the same name as the menu. A lookup of a QAction by that name, as
    // the language store does for "Datei1", therefore reaches the top menu's caption.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->setToolTipsVisible(true);
    return menu;
}

// The hint serves as both tool tip and status tip; with the empty default both stay empty.
QAction* plainEntry(QMenu* menu, const char* name, const QString& caption, const QString& hint = {})
{
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(QString::fromLatin1(name));
    entry->setToolTip(hint);
    entry->setStatusTip(hint);
    return entry;
}

} // namespace

// Builds the menu bar and the items popup. Most entries mirror an existing action through
// menuEntry. Quit, help, about and the three web entries are plain entries with handlers of their
// own.
void TFrmMain::createMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = topMenu(bar, "Datei1", QStringLiteral("&Datei"));
    menuEntry(file, "Speichern1", QStringLiteral("&Speichern"), ActSaveDataSet);
    menuEntry(file, "Drucken1", QStringLiteral("&Drucken"), ActPrintItems);
    menuEntry(file, "Druckvorschau1", QStringLiteral("Druck&vorschau ..."), ActPrintPreview);
    menuEntry(file, "Exportieren1", QStringLiteral("E&xportieren ..."), ActExport);
    separator(file, "N9");
    QAction* quit = plainEntry(file, "Beenden1", QStringLiteral("&Beenden"),
                               QStringLiteral("Programm beenden"));
    // Ctrl+Q closes the window through QWidget::close, so the normal close handling of the window
    // runs.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Added to the window as well, so the shortcut works while the menu is closed.
    addAction(quit); // the shortcut works with the menu closed
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* record = topMenu(bar, "Datensatz1", QStringLiteral("Daten&satz"));
    menuEntry(record, "Neu1", QStringLiteral("&Neu"), ActNewDataSet);
    menuEntry(record, "SucheinDatenbank1", QStringLiteral("&Suche in Datenbank"), ActSearchCSV);
    separator(record, "N3");
    menuEntry(record, "Lschen1", QStringLiteral("&Löschen"), ActDelItem);
    menuEntry(record, "Kopieren1", QStringLiteral("&Kopieren"), ActCopyItem);
    separator(record, "N6");
    menuEntry(record, "Verkaufen1", QStringLiteral("&Verkaufen"), ActSellItem);
    menuEntry(record, "ActBoughtItem1", QStringLiteral("&Erworben"), ActBoughtItem);
    menuEntry(record, "Nichtverkauft2", QStringLiteral("Nicht ver&kauft"), ActNotSaled);
    separator(record, "N2");
    menuEntry(record, "Sortieren1", QStringLiteral("S&ortieren"), ActSortNum);
    menuEntry(record, "ActNewNum1", QStringLiteral("Neu n&ummerieren"), ActNewNum);
    separator(record, "N8");
    menuEntry(record, "Filter1", QStringLiteral("&Filter"), ActFilter);

    QMenu* picture = topMenu(bar, "Bild1", QStringLiteral("&Bild"));
    menuEntry(picture, "Hinzufgen1", QStringLiteral("&Hinzufügen"), ActAddImage);
    menuEntry(picture, "Lschen2", QStringLiteral("&Löschen"), ActDelImage);

    QMenu* view = topMenu(bar, "Ansicht1", QStringLiteral("&Ansicht"));
    // Made checkable before the menu entry copies its state, so the entry is checkable from the
    // start.
    ActShowHideItemList->setCheckable(true);
    // The view entry is kept in a member; the other entries are reached only through their actions
    // or names.
    m_listeausblenden =
        menuEntry(view, "Listeausblenden", QStringLiteral("Liste ausblenden"), ActShowHideItemList);

    QMenu* extras = topMenu(bar, "Extras1", QStringLiteral("E&xtras"));
    menuEntry(extras, "Einstellungen1", QStringLiteral("&Einstellungen"), ActSettings);
    // The separator exists under its name but stays hidden.
    separator(extras, "Splitter")->setVisible(false);
    menuEntry(extras, "Sicherung1", QStringLiteral("&Sicherung"), ActBackup);
    menuEntry(extras, "Statistik1", QStringLiteral("S&tatistik"), ActStatistics);

    QMenu* help = topMenu(bar, "Hilfe1", QStringLiteral("&Hilfe"));
    QAction* helpEntry =
        plainEntry(help, "Hilfe2", QStringLiteral("&Hilfe"), QStringLiteral("Hilfe"));
    // The help entry carries topic 0, the same number it emits with helpRequested.
    helpEntry->setProperty("helpTopic", 0);
    // F1 is answered by the help routing of every window; the entry shows it.
    helpEntry->setShortcut(QKeySequence(Qt::Key_F1));
    helpEntry->setShortcutContext(Qt::WidgetShortcut);
    connect(helpEntry, &QAction::triggered, this, [this] { Q_EMIT helpRequested(0); });
    QAction* about = plainEntry(help, "About1", QStringLiteral("&Info und Update"),
                                QStringLiteral("Informationen und Programmupdates"));
    about->setProperty("helpTopic", 20);
    connect(about, &QAction::triggered, this, [this] {
        // The about box is found by object name among the window's children; when no such dialog
        // exists, the entry does nothing.
        if (QDialog* box = findChild<QDialog*>(QStringLiteral("AboutBox"))) {
            box->exec();
        }
    });
    separator(help, "N4");
    // The leading "&" makes the host's first letter the entry's mnemonic.
    QAction* web = plainEntry(help, "wwwtulimondcom1", QStringLiteral("&") + kMakerHost);
    connect(web, &QAction::triggered, this,
            [] { openWithDesktop(QUrl(QStringLiteral("https://") + kMakerHost + u'/')); });
    QAction* faq = plainEntry(help, "FAQVelmarotte1", QStringLiteral("Velmarotte &FAQ"));
    connect(faq, &QAction::triggered, this, [] {
        openWithDesktop(
            QUrl(QStringLiteral("https://") + kMakerHost + QStringLiteral("/Velmarotte_FAQ.html")));
    });
    QAction* mail = plainEntry(help, "Mailantulimond1", QStringLiteral("&Email an tulimond"));
    connect(mail, &QAction::triggered, this, [] {
        // The mail opens in the desktop's mail program with the version in the subject and an
        // empty body.
        openWithDesktop(QUrl(QStringLiteral("mailto:") + kSupportMailbox +
                             QStringLiteral("?subject=Velmarotte Version ") + kVersionText +
                             QStringLiteral("&body=")));
    });

    // The items popup is parented to the window but is not stored in a member; it stays reachable
    // only under its object name.
    auto* items = new QMenu(this);
    items->setToolTipsVisible(true);
    items->setObjectName(QStringLiteral("PopUpItems"));
    menuEntry(items, "DelItem", QStringLiteral("&Löschen"), ActDelItem);
    menuEntry(items, "CopyItem", QStringLiteral("&Kopieren"), ActCopyItem);
    items->addSeparator();
    menuEntry(items, "SellItem", QStringLiteral("&Verkaufen"), ActSellItem);
    menuEntry(items, "BoughtItem", QStringLiteral("&Erworben"), ActBoughtItem);
    menuEntry(items, "Nichtverkauft1", QStringLiteral("Nicht ver&kauft"), ActNotSaled);
    items->addSeparator();
    menuEntry(items, "SortierenachNummer1", QStringLiteral("&Sortiere nach Nummer"), ActSortNum);
    menuEntry(items, "Neunummerieren1", QStringLiteral("&Neu nummerieren"), ActNewNum);
    items->addSeparator();
    menuEntry(items, "Filter", QStringLiteral("&Filter"), ActFilter);
}

QWidget* TFrmMain::buildImagePanel(QWidget* parent)
{
    // The panel receives the four picture actions, so its own controls carry out the same commands
    // as the menus.
    m_picturePanel =
        new PicturePanel(parent, {ActAddImage, ActFindImageWeb, ActDelImage, ActShowImage});
    PicturePanel* panel = m_picturePanel;
    PictureView* viewer = panel->viewer();
    auto* images = new QMenu(this);
    images->setToolTipsVisible(true);
    images->setObjectName(QStringLiteral("PopUpImages"));
    menuEntry(images, "Hinzufgen2", QStringLiteral("&Hinzufügen"), ActAddImage);
    menuEntry(images, "Internetsuche1", QStringLiteral("&Internetsuche"), ActFindImageWeb);
    images->addSeparator();
    menuEntry(images, "Anzeigen1", QStringLiteral("&Anzeigen"), ActShowImage);
    images->addSeparator();
    menuEntry(images, "DelImages", QStringLiteral("&Löschen"), ActDelImage);
    // The popup appears at the clicked point, mapped from viewer coordinates to screen
    // coordinates.
    connect(viewer, &QWidget::customContextMenuRequested, this,
            [viewer, images](const QPoint& at) { images->popup(viewer->mapToGlobal(at)); });
    // Each change in the panel's list is copied into the editor's picture list, and the editor
    // state is updated with it.
    connect(panel, &PicturePanel::picturesChanged, this, [this] {
        m_editor->pictures = m_picturePanel->pictures();
        UpdateEditorState();
    });
    connect(panel, &PicturePanel::enlargeRequested, this, &TFrmMain::ActShowImageExecute);
    connect(panel, &PicturePanel::filesOffered, this, &TFrmMain::addPictureFiles);
    // A pasted image is first written into the data folder, then follows the same path as a
    // picture added from a file.
    connect(panel, &PicturePanel::imageOffered, this, [this](const QImage& image) {
        acceptAddedPicture(AddPastedPicture(m_paths.dataFolder(), image));
    });
    // The handlers hang on the actions, so menu entries, popups and panel buttons all end up here.
    connect(ActAddImage, &QAction::triggered, this, &TFrmMain::ActAddImageClick);
    connect(ActDelImage, &QAction::triggered, this, &TFrmMain::ActDelImageClick);
    connect(ActShowImage, &QAction::triggered, this, &TFrmMain::ActShowImageExecute);

    // Lays out print jobs; never shown.
    auto* print = new QTextEdit(this);
    // The hidden text edit is found by its object name and lays out text in a fixed-width font
    // without wrapping.
    print->setObjectName(QStringLiteral("REPrint"));
    print->setFont(QFont(QStringLiteral("Courier New"), 8));
    print->setLineWrapMode(QTextEdit::NoWrap);
    print->hide();
    return panel;
}

void TFrmMain::ActAddImageClick()
{
    // An empty file name means the dialog was cancelled, and nothing is added.
    const QString file = Prompts::instance().openFileName(
        this, QString::fromUtf16(kPictureOpenTitle), QDir::homePath(), pictureOpenFilter());
    if (!file.isEmpty()) {
        addPictureFiles({file});
    }
}

void TFrmMain::addPictureFiles(const QStringList& paths)
{
    // Each file is added on its own; a failing file shows its message and the remaining files are
    // still tried.
    for (const QString& path : paths) {
        acceptAddedPicture(AddPictureFile(m_paths.dataFolder(), path));
    }
}

void TFrmMain::acceptAddedPicture(const AddPictureResult& result)
{
    // A file that is not a picture is reported before any other failure; only a full success
    // reaches the panel.
    if (result.notAPicture) {
        Prompts::instance().error(this, QString::fromUtf16(kInvalidPictureMessage),
                                  QString::fromUtf16(kInvalidPictureCaption));
        return;
    }
    if (!result.status) {
        Prompts::instance().error(this, result.status.message());
        return;
    }
    // The picture is in the data folder; it belongs to the record once the
    // record is stored.
    m_picturePanel->appendPicture(result.name);
    // The editor's picture list is copied from the panel, so both always hold the same names in
    // the same order.
    m_editor->pictures = m_picturePanel->pictures();
    UpdateEditorState();
}

void TFrmMain::ActDelImageClick()
{
    // Pictures are numbered from 1; a number outside 1 to the picture count means no picture is
    // selected, and nothing happens, not even the store below.
    const int number = m_picturePanel->currentNumber();
    const int list = activeList();
    if (number < 1 || number > m_picturePanel->pictures().size()) {
        return;
    }
    if (Prompts::instance().question(this,
                                     QStringLiteral("Bild Nr.%1 wirklich löschen?").arg(number),
                                     QStringLiteral("Bild löschen?"))) {
        // A file that a row of any list names stays; so does one another
        // picture entry of this record names.
        QList<const ItemList*> lists;
        for (int i = 0; i < kListCount; ++i) {
            lists.append(&m_collection.list(i));
        }
        QStringList pictures = m_picturePanel->pictures();
        // A new record has no place in any list yet, which is given as -1 for both list and row.
        const RecordPlace self{m_session.isNew() ? -1 : m_session.listIndex(),
                               m_session.isNew() ? -1 : m_session.rowIn(m_collection.list(list))};
        const PictureDeletion deletion =
            DeletePictureNumber(pictures, number, m_paths.dataFolder(), lists, self);
        // The picture leaves the panel even when deleting its file fails; that failure is only
        // reported afterwards.
        m_picturePanel->removePicture(number);
        m_editor->pictures = m_picturePanel->pictures();
        UpdateEditorState();
        if (!deletion.status) {
            Prompts::instance().error(this, deletion.status.message());
        }
    }
    // The record is stored whatever the answer, so the Attach cell follows.
    if (canSave()) {
        SaveRecord(list);
    }
}

void TFrmMain::ActShowImageExecute()
{
    const int number = m_picturePanel->currentNumber();
    // The panel numbers pictures from 1, so picture n is list entry n-1 below.
    if (number <= 0 || number > m_picturePanel->pictures().size()) {
        return;
    }
    const std::optional<QString> path =
        joinSafely(m_paths.dataFolder(), m_picturePanel->pictures().value(number - 1));
    auto* display = qobject_cast<TFrmWebBrowser*>(m_displayWindow);
    // Nothing is shown when joinSafely yields no path or when the display window is not a
    // TFrmWebBrowser.
    if (!path || !display) {
        return;
    }
    // The display window now shows a picture rather than the spare page.
    m_displayShowsSpare = false;
    display->display(QStringLiteral("Anzeige Bild %1").arg(number), *path);
}

void TFrmMain::CBShortSelClick(int index)
{
    setActiveList(index);
}

bool TFrmMain::isCompactView() const
{
    // The compact view means exactly that the list panel is hidden.
    return m_listPanel->isHidden();
}

void TFrmMain::ActShowHideItemListExecute()
{
    // Example with a handle of 5: a frame at x=100 with width 1200 and a list panel of width 400
    // becomes x=505, width 795 when the panel is hidden; showing it again turns x=505, width 795
    // back into x=100, width 1200.
    const int handle = m_splitter1->handleWidth();
    // A maximised window keeps filling the screen; only the panel changes.
    const bool keepFrame = isMaximized() || isFullScreen();
    if (!isCompactView()) {
        const int width = m_listPanel->width();
        // The tag keeps the panel's width while it is hidden; it is reset to 0 once the panel is
        // shown again, and bindFormStores reads it the same way.
        m_listPanel->setProperty("tag", width);
        const QRect frame = geometry();
        m_listPanel->hide();
        // The smaller minimum width must be known before the window shrinks.
        m_splitter1->updateGeometry();
        // Without recomputing the layout, the window's old minimum width would keep setGeometry
        // from shrinking it.
        layout()->invalidate();
        layout()->activate();
        // The editor side stays where it was on the screen.
        if (!keepFrame) {
            setGeometry(frame.x() + width + handle, frame.y(), frame.width() - width - handle,
                        frame.height());
        }
        m_cbShortSelAction->setVisible(true);
    } else {
        const int width = m_listPanel->property("tag").toInt();
        const QRect frame = geometry();
        if (!keepFrame) {
            setGeometry(frame.x() - width - handle, frame.y(), frame.width() + width + handle,
                        frame.height());
        }
        m_listPanel->show();
        // In a maximised or full-screen frame, the editor gets what is left of the splitter;
        // otherwise it keeps the frame's former width. qMax keeps the size above zero.
        const int editorWidth = keepFrame ? m_splitter1->width() - width - handle : frame.width();
        m_splitter1->setSizes({width, qMax(1, editorWidth)});
        m_listPanel->setProperty("tag", 0);
        m_cbShortSelAction->setVisible(false);
    }
    // The check mark is set from the panel's real state, not toggled.
    ActShowHideItemList->setChecked(isCompactView());
}

// Every index other than ListLok and ListWag gives the accessory word.
QString TFrmMain::kindWord(int listIndex)
{
    switch (listIndex) {
    case ListLok:
        return QStringLiteral("Lokomotive");
    case ListWag:
        return QStringLiteral("Waggon");
    default:
        return QStringLiteral("Zubehör");
    }
}

// The vocabularies are checked in order, so an art found in both gives ListLok and an art found in
// neither gives ListSupplies.
int TFrmMain::collectionListOf(const QString& art)
{
    if (artVocabulary(ListLok).contains(art)) {
        return ListLok;
    }
    if (artVocabulary(ListWag).contains(art)) {
        return ListWag;
    }
    return ListSupplies;
}

bool TFrmMain::holdsRecordToMove(int listIndex) const
{
    // A list without records shows one empty row: there is nothing to move,
    // and storing it would put an empty record into the target list.
    if (m_session.isNew()) {
        // A new record has no row; the record in the editor is itself what moves.
        return true;
    }
    const ItemList& source = m_collection.list(listIndex);
    const int row = rowOfShownRecord(listIndex);
    // Row 0 holds the headers, so record rows run from 1 to rowCount - 1.
    if (row < 1 || row >= source.rowCount()) {
        return false;
    }
    const QStringList cells = source.row(row);
    // A row counts as a record when at least one cell holds text other than blanks.
    return std::any_of(cells.cbegin(), cells.cend(),
                       [](const QString& cell) { return !cell.trimmed().isEmpty(); });
}

bool TFrmMain::storeMovedRecord(int target)
{
    // The record stays where it was when the store fails: the session goes
    // back to its own number and state, so a later store finds its row again
    // instead of writing over the record that holds the target list's number.
    const EditSession before = m_session;
    m_session.prepareMove(m_collection, target);
    if (SaveRecord(target)) {
        return true;
    }
    m_session = before;
    // The window is redrawn to show the restored session.
    showSessionState();
    return false;
}

bool TFrmMain::SellCurrentItem(int listIndex, const QString& kindWord)
{
    // A sale always moves the record to ListSales; %1 in the question is filled with the record's
    // number.
    return moveShownRecord(listIndex, ListSales,
                           kindWord + QStringLiteral(" Nr.%1 wirklich verkaufen?"),
                           kindWord + QStringLiteral(" verkaufen?"));
}

bool TFrmMain::MoveCurrentItemBack(int listIndex, const QString& questionWord)
{
    // The target list follows the art chosen in the editor. Example: an art from the wagon
    // vocabulary gives ListWag, the question "Waggon Nr.%1 " followed by questionWord and "?", and
    // the caption "Waggon".
    const int target = collectionListOf(m_editor->CBArt->currentText());
    const QString word = kindWord(target);
    return moveShownRecord(listIndex, target,
                           word + QStringLiteral(" Nr.%1 ") + questionWord + u'?', word);
}

bool TFrmMain::moveShownRecord(int listIndex, int target, const QString& question,
                               const QString& caption)
{
    if (!holdsRecordToMove(listIndex)) {
        return false;
    }
    // The question names the record in the editor; a new one has no row yet.
    const bool isNew = m_session.isNew();
    // The row and the number are read before storing, because storing changes the session and
    // rereads the list.
    const int row = isNew ? -1 : rowOfShownRecord(listIndex);
    const QString number = m_session.number();
    if (!Prompts::instance().question(this, question.arg(number), caption)) {
        return false;
    }
    // Set only for the duration of the store and cleared again whatever its result.
    m_suppressShow = true;
    const bool stored = storeMovedRecord(target);
    m_suppressShow = false;
    if (!stored) {
        return false;
    }
    // The row leaves its list only once the record is stored in the target:
    // found again by its number, since storing read the list again.
    int leaving = -1;
    if (!isNew) {
        const ItemList& source = m_collection.list(listIndex);
        leaving = rowWithNumber(source, number);
        // When no row carries the number and the number is empty, the row noted before storing is
        // used, provided it still lies within the list.
        if (leaving < 0 && row >= 1 && row < source.rowCount() && number.isEmpty()) {
            leaving = row;
        }
    }
    // Without a row to remove, either because the record was new or because none was found, the
    // editor is shown afresh instead.
    if (leaving >= 1) {
        RemoveRow(listIndex, leaving);
    } else {
        ShowRecord();
    }
    // The source list's totals are updated after the record has left it.
    ShowListTotals(listIndex);
    return true;
}

} // namespace vm

namespace vm {

namespace {

// The grids whose column widths are kept, in the order of the stored values.
constexpr int kWidthGrids[kColumnWidthValueCount] = {ListLok, ListWag, ListWanted, ListSales};

} // namespace

// Binds two stores: the window layout and the grids' column widths go to the settings file, and
// the captions of three menu entries go to the language file. Each store gets callbacks that read
// the current state and callbacks that apply stored values.
void TFrmMain::bindFormStores()
{
    m_formStor =
        std::make_unique<FormStoreBinding>(this, mainWindowStore(), m_paths.settingsFile());
    m_formStor->properties = [this] {
        MainWindowLayout layout;
        layout.activeListPage = listPageNames().value(activeList());
        layout.imagePanelHeight = findChild<QWidget*>(QStringLiteral("PanelImage"))->height();
        layout.splitterVisible = !isCompactView();
        // In the compact view the width is stored as 0; the tag then holds the width to come back
        // to.
        layout.listPanelWidth = isCompactView() ? 0 : m_listPanel->width();
        layout.listPanelTag = m_listPanel->property("tag").toInt();
        layout.listHiddenChecked = ActShowHideItemList->isChecked();
        layout.shortSelVisible = m_cbShortSelAction->isVisible();
        layout.decoderPanelVisible = !m_editor->PanelDecoder->isHidden();
        layout.activeEditorPage = editorPageNames().value(m_pgCtrlModel->currentIndex());
        return mainWindowProperties(layout);
    };
    m_formStor->applyProperties = [this](const QList<StoredProperty>& properties) {
        // The default layout stands in for any property that is not stored.
        const MainWindowLayout layout = mainWindowLayout(properties, MainWindowLayout());
        // An unknown page name gives -1 and leaves the current page as it is.
        const int list = listPageNames().indexOf(layout.activeListPage);
        if (list >= 0) {
            setActiveList(list);
        }
        const int page = editorPageNames().indexOf(layout.activeEditorPage);
        if (page >= 0) {
            m_pgCtrlModel->setCurrentIndex(page);
        }
        if (layout.imagePanelHeight > 0) {
            const QList<int> sizes = m_splitter2->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            // Example: with sizes {500, 200} and a stored height of 250, the result is {450, 250};
            // qMax keeps the upper part from going below 0.
            m_splitter2->setSizes(
                {qMax(0, total - layout.imagePanelHeight), layout.imagePanelHeight});
        }
        // Compact means the splitter was stored hidden or the width as 0. The panel is hidden only
        // when a positive tag gives a width to restore later; compact with a tag of 0 leaves the
        // panel as it is.
        const bool compact = !layout.splitterVisible || layout.listPanelWidth == 0;
        if (compact && layout.listPanelTag > 0) {
            m_listPanel->setProperty("tag", layout.listPanelTag);
            m_listPanel->hide();
        } else if (!compact) {
            m_listPanel->show();
            m_listPanel->setProperty("tag", 0);
            const QList<int> sizes = m_splitter1->sizes();
            // Example: with sizes {300, 900} and a stored width of 400, the result is {400, 800};
            // the editor side never drops below 100.
            m_splitter1->setSizes(
                {layout.listPanelWidth,
                 qMax(100, sizes.value(0) + sizes.value(1) - layout.listPanelWidth)});
        }
        // The short selection and the check mark follow the panel's resulting state, whichever
        // branch ran.
        m_cbShortSelAction->setVisible(isCompactView());
        ActShowHideItemList->setChecked(isCompactView());
        m_editor->PanelDecoder->setVisible(layout.decoderPanelVisible);
    };
    m_formStor->values = [this] {
        QStringList texts;
        // One text per grid in kWidthGrids, in that same order, built from the widths shown now.
        for (int list : kWidthGrids) {
            ItemGrid* grid = m_grids[list];
            QList<int> widths;
            for (int c = 0; c < m_collection.list(list).columnCount(); ++c) {
                widths.append(grid->listColumnWidth(c));
            }
            texts.append(writeColumnWidths(widths));
        }
        return columnWidthValues(texts);
    };
    m_formStor->applyValues = [this](const QList<StoredValue>& values) {
        // The stored texts replace the previous ones. Before the startup is done they wait in
        // m_storedColumnWidths until applyStoredColumnWidths runs.
        m_storedColumnWidths.clear();
        for (const StoredValue& value : values) {
            m_storedColumnWidths.append(value.text);
        }
        if (m_startupDone) {
            applyStoredColumnWidths();
        }
    };

    // The caption store is inactive until the window exists.
    m_langStor = std::make_unique<FormStoreBinding>(this, languageStore(), m_paths.languageFile());
    // The store stays inactive while its callbacks are being set and is switched on at the end.
    m_langStor->setActive(false);
    const auto entry = [this](const char* name) {
        // Actions are looked up by object name on every call; "Datei1" finds the top menu's
        // action.
        return findChild<QAction*>(QString::fromLatin1(name));
    };
    m_langStor->properties = [entry] {
        MenuCaptions captions;
        captions.fileCaption = entry("Datei1")->text();
        captions.fileHint = hintOf(entry("Datei1"));
        captions.printCaption = entry("Drucken1")->text();
        captions.printHint = hintOf(entry("Drucken1"));
        captions.saveCaption = entry("Speichern1")->text();
        captions.saveHint = hintOf(entry("Speichern1"));
        return languageProperties(captions);
    };
    m_langStor->applyProperties = [entry](const QList<StoredProperty>& properties) {
        // The current captions serve as the base, so any value that is not stored keeps what the
        // menu shows.
        MenuCaptions base;
        base.fileCaption = entry("Datei1")->text();
        base.fileHint = hintOf(entry("Datei1"));
        base.printCaption = entry("Drucken1")->text();
        base.printHint = hintOf(entry("Drucken1"));
        base.saveCaption = entry("Speichern1")->text();
        base.saveHint = hintOf(entry("Speichern1"));
        const MenuCaptions captions = menuCaptions(properties, base);
        entry("Datei1")->setText(captions.fileCaption);
        entry("Datei1")->setToolTip(captions.fileHint);
        entry("Drucken1")->setText(captions.printCaption);
        entry("Drucken1")->setToolTip(captions.printHint);
        entry("Speichern1")->setText(captions.saveCaption);
        entry("Speichern1")->setToolTip(captions.saveHint);
    };
    m_langStor->setActive(true);
}

void TFrmMain::restoreFormStores()
{
    QStringList errors;
    // Both stores are tried even if the first fails; their errors are shown together, separated by
    // a blank line.
    for (FormStoreBinding* store : {m_formStor.get(), m_langStor.get()}) {
        if (const Status status = store->restore(); !status) {
            errors.append(status.message());
        }
    }
    if (!errors.isEmpty()) {
        Prompts::instance().error(this, errors.join(QStringLiteral("\n\n")));
    }
}

void TFrmMain::saveFormStores()
{
    QStringList errors;
    for (FormStoreBinding* store : {m_formStor.get(), m_langStor.get()}) {
        // Both stores are written even if the first fails, and their errors are collected into one
        // message.
        if (const Status status = store->saveOnClose(); !status) {
            errors.append(status.message());
        }
    }
    if (!errors.isEmpty()) {
        Prompts::instance().error(this, errors.join(QStringLiteral("\n\n")));
    }
}

void TFrmMain::applyStoredColumnWidths()
{
    // The loop ends at the shorter of the two counts, so grids without a stored text keep their
    // widths.
    for (int i = 0; i < kColumnWidthValueCount && i < m_storedColumnWidths.size(); ++i) {
        ItemGrid* grid = m_grids[kWidthGrids[i]];
        const int columns = m_collection.list(kWidthGrids[i]).columnCount();
        QList<int> old;
        for (int c = 0; c < columns; ++c) {
            old.append(grid->listColumnWidth(c));
        }
        // The widths shown now are passed as the old values for readColumnWidths to work from.
        const QList<int> widths = readColumnWidths(m_storedColumnWidths[i], old);
        // Column 0 is the row header, which sizes itself to the numbers.
        for (int c = 1; c < columns && c < widths.size(); ++c) {
            if (widths[c] != old[c]) {
                // Only widths that differ are set, and the list column is mapped to its model
                // column first.
                grid->setColumnWidth(ItemListModel::modelColumn(c), widths[c]);
            }
        }
    }
}

} // namespace vm

namespace vm {

void TFrmMain::loadPrintColumns()
{
    if (!m_settingsWindow) {
        return;
    }
    // The headers come from row 0 of ListLok. The settings window gets the headers and ticks even
    // when loading failed, and the error is shown afterwards.
    const QStringList headers = m_collection.list(ListLok).row(0);
    QList<bool> ticks;
    const Status status = LoadPrintColumnSelection(m_paths.dataFolder(), headers, ticks);
    m_settingsWindow->setPrintColumns(headers, ticks);
    if (!status) {
        Prompts::instance().error(this, status.message());
    }
}

void TFrmMain::savePrintColumns()
{
    if (!m_settingsWindow) {
        return;
    }
    // The ticks are saved as the settings window holds them, whether the dialog was accepted or
    // not.
    if (const Status status =
            SavePrintColumnSelection(m_paths.dataFolder(), m_settingsWindow->printColumnTicks());
        !status) {
        Prompts::instance().error(this, status.message());
    }
}

void TFrmMain::applyReferenceTables()
{
    // The editor's choice boxes are refilled from the reference tables held in memory.
    m_editor->setProducers(m_referenceTables.producers);
    m_editor->setRailCompanies(m_referenceTables.railCompanies);
    m_editor->setDecoders(m_referenceTables.decoders);
    m_editor->setFunctionNames(m_referenceTables.functionNames);
}

void TFrmMain::showSparePage()
{
    const bool hide = m_options.noSpareList;
    // Every page is checked, so each tab named "ShSpare" is hidden or shown according to the
    // option.
    for (int page = 0; page < m_pgCtrlModel->count(); ++page) {
        if (m_pgCtrlModel->widget(page)->objectName() == u"ShSpare") {
            m_pgCtrlModel->setTabVisible(page, !hide);
        }
    }
}

void TFrmMain::ActSettingsExecute()
{
    if (!m_settingsWindow) {
        return;
    }
    // Missing reference files are created before the dialog opens; failures are reported but do
    // not stop the dialog.
    QStringList errors = m_referenceTables.EnsureReferenceFiles();
    if (!errors.isEmpty()) {
        Prompts::instance().error(this, errors.join(QStringLiteral("\n\n")));
    }
    loadPrintColumns();
    QStringList decoders;
    for (int i = 0; i < m_editor->CBDecoder->count(); ++i) {
        decoders.append(m_editor->CBDecoder->itemText(i));
    }
    m_settingsWindow->setDecoderChoices(decoders);
    m_settingsWindow->exec();
    // The tables are read again after the dialog closes, since the dialog may have changed their
    // files; errors now holds only these new errors.
    errors = m_referenceTables.ReloadReferenceTables();
    {
        // Refilling the boxes is no change by the user.
        const bool tracking = m_session.isTracking();
        // Tracking is switched off only around the refill, and its earlier state is restored
        // afterwards.
        m_session.setTracking(false);
        applyReferenceTables();
        m_session.setTracking(tracking);
    }
    if (!errors.isEmpty()) {
        Prompts::instance().error(this, errors.join(QStringLiteral("\n\n")));
    }
    // The print column ticks are saved last, after the refreshed tables have been applied.
    savePrintColumns();
}

} // namespace vm
