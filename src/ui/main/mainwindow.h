#pragma once

#include "collection/collection.h"
#include "collection/editsession.h"
#include "collection/quickfind.h"
#include "common/inifile.h"
#include "common/programpaths.h"
#include "printing/printlayout.h"
#include "reference/referencetables.h"
#include "reference/windowstores.h"
#include "spareparts/spareparts.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;

namespace vm {

class FormStoreBinding;
class ItemGrid;
class ItemListModel;
class RecordEditor;
class PicturePanel;
struct AddPictureResult;
class StatusPanels;
class TFrmFilter;
class TFrmSearchCSV;
class TFrmWebBrowser;
class TFrmSettings;

// The main window: the five item lists on the left, the record editor on the
// right. It owns the lists and the editor state; the real start-up runs from
// the one-shot StartTimer once the window has appeared.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(const ProgramPaths& paths, QWidget* parent = nullptr);
    ~TFrmMain() override;

    void setDisplayWindow(QWidget* window) { m_displayWindow = window; }
    void setFilterWindow(TFrmFilter* window);
    // The options follow the settings dialog each time it is closed.
    void setSettingsWindow(TFrmSettings* window);

    // Opens the settings dialog and puts its options and tables in force.
    void ActSettingsExecute();
    void setSearchWindow(TFrmSearchCSV* window) { m_searchWindow = window; }
    // Writes lists for spreadsheets, or shows the collection's statistics.
    void ActExportExecute();
    void ActStatisticsExecute();
    // Prints the list shown after the printer dialog, or shows its preview.
    void printShownList(bool preview);
    // Stands in for the printer dialog (tests print into a file): sets up
    // the printer and says whether to print.
    void setPrinterChooser(std::function<bool(QPrinter&)> chooser)
    {
        m_printerChooser = std::move(chooser);
    }
    // Looks the editor's article up in the producer's catalogue and on its
    // site, and takes an accepted result over into the editor.
    void ActSearchCSVExecute();
    // Adds the producer's picture of the editor's article to the record.
    void ActFindImageWebExecute();
    // Opens the backup window; before a restore the record in the editor is
    // offered for storing, after it everything from the data folder is read
    // again, so no list still in memory writes over what was restored.
    void ActBackupExecute();
    void ReadDataAgain();

    Collection& collection() { return m_collection; }
    ReferenceTables& referenceTables() { return m_referenceTables; }
    ItemGrid* grid(int listIndex) const { return m_grids[listIndex]; }
    RecordEditor* editor() const { return m_editor; }
    int activeList() const;
    void setActiveList(int listIndex);

    bool suppressShow() const { return m_suppressShow; }
    bool startupDone() const { return m_startupDone; }
    const EditSession& session() const { return m_session; }
    const SettingsOptions& options() const { return m_options; }
    bool isNewRecord() const { return m_session.isNew(); }
    bool trackChanges() const { return m_session.isTracking(); }
    bool dateChanged() const { return m_session.dateChanged(); }
    const QString& descriptionFile() const { return m_session.descriptionFile(); }
    // What the status line shows: "Nicht gespeichert" while the editor holds
    // changes not stored, and the record's number.
    QString saveState() const;
    QString recordNumber() const;

    // Shows the current row of the active list in the editor; does nothing
    // while SuppressShow is set.
    void ShowRecord();
    // Stores the editor into its row of the list and writes the list file.
    bool SaveRecord(int listIndex);
    // Offers to store unsaved changes of a record that can be stored; for
    // one that cannot, asks whether to drop what was typed. False when the
    // user goes on with the record in the editor. With allowCancel (closing
    // the program) the question has "Abbrechen" too, and a failed store keeps
    // the program open.
    bool AskSaveChanges(int listIndex, bool allowCancel = false);
    // Re-evaluates the commands; marks the record unsaved while tracking.
    void UpdateEditorState();
    // Empties the editor for a new record of the list.
    void NewRecord(int listIndex);
    // Copies the current record into a new row (after asking) and stores it.
    void CopyRecord(int listIndex);
    // Deletes the current record and the files only it names (after asking).
    void DeleteRecord(int listIndex);
    // Removes the current row without touching files, writes and shows.
    bool RemoveRow(int listIndex, int row);
    // Sorts by value; without ascending a second click on the same column
    // reverses the order.
    void SortByColumn(int listIndex, int column, std::optional<bool> ascending = std::nullopt);
    void RenumberList(int listIndex);
    // Reads the list afresh and hides the rows of unticked kinds.
    // Reads the list again (unless it was just written) and hides the rows
    // of the kinds unticked in the filter window.
    void ApplyArtFilter(int listIndex, bool readAgain = true);
    // Puts the count and the sums of the rows in view into StBarItems.
    void ShowListTotals(int listIndex);
    QString totalsLine() const;

    QAction* ActNewDataSet = nullptr;
    QAction* ActSaveDataSet = nullptr;
    QAction* ActCopyItem = nullptr;
    QAction* ActDelItem = nullptr;
    QAction* ActSortNum = nullptr;
    QAction* ActNewNum = nullptr;
    QAction* ActNextDataSet = nullptr;
    QAction* ActPrevDataSet = nullptr;
    QAction* ActFilter = nullptr;
    QAction* ActPrintItems = nullptr;
    QAction* ActPrintPreview = nullptr;
    QAction* ActExport = nullptr;
    QAction* ActStatistics = nullptr;
    QAction* ActSellItem = nullptr;
    QAction* ActBoughtItem = nullptr;
    QAction* ActNotSaled = nullptr;
    QAction* ActSearchCSV = nullptr;
    QAction* ActAddImage = nullptr;
    QAction* ActDelImage = nullptr;
    QAction* ActShowImage = nullptr;
    QAction* ActFindImageWeb = nullptr;
    QAction* ActSettings = nullptr;
    QAction* ActBackup = nullptr;
    QAction* ActShowHideItemList = nullptr;

    // Moves between the collection, the wish list and the sales list.
    bool SellCurrentItem(int listIndex, const QString& kindWord);
    bool MoveCurrentItemBack(int listIndex, const QString& questionWord);
    // "Lokomotive", "Waggon" or "Zubehör" for a collection list.
    static QString kindWord(int listIndex);
    // The collection list a record of that Art belongs to.
    static int collectionListOf(const QString& art);

    // Hides or shows the list panel; the editor stays where it is on screen.
    void ActShowHideItemListExecute();
    bool isCompactView() const;

Q_SIGNALS:
    void startupFinished();
    // The user asked for the help file at a topic.
    void helpRequested(int topic);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks for each list whose file was found damaged whether to keep a copy
    // and go on with what was read, or leave the list unsaved.
    void askAboutDamagedLists();
    // Asks whether a settings file cut by a NUL is to be kept as a copy and
    // written again with what could be read.
    void askAboutDamagedSettingsFile();
    void FormCreate();
    void StartTimerTimer();
    bool FormClose();
    void PgCtrlITEMSChange(int index);
    void SheetShow(int index);

    void createActions();
    void bindFormStores();
    void restoreFormStores();
    void saveFormStores();
    void applyStoredColumnWidths();
    void createMenus();
    QWidget* buildImagePanel(QWidget* parent);
    // Shows the picture in the number box enlarged in the display window.
    void ActShowImageExecute();
    // Adds a picture chosen in the open dialog, dropped or pasted.
    void ActAddImageClick();
    void addPictureFiles(const QStringList& paths);
    void acceptAddedPicture(const AddPictureResult& result);
    // Asks, takes the picture shown out of the record (its file only when
    // nothing else names it) and stores the record.
    void ActDelImageClick();
    void CBShortSelClick(int index);
    QWidget* buildListPanel();
    QWidget* buildEditorSide();
    void connectEditor();

    // Change handlers of the editor fields.
    void SomethingChanged();
    void CBDecoderChange();
    void CBAdrChange();
    void CBLightChange();
    void LightToF0();
    void UpdateDecoderPanel();
    void applySalesDecoderRule();

    bool holdsRecordToMove(int listIndex) const;
    // Stores the record in the editor as a new record of target after the
    // user agreed, then takes its row out of listIndex.
    bool moveShownRecord(int listIndex, int target, const QString& question,
                         const QString& caption);
    // The row of the record in the editor in a list, by its number.
    int rowOfShownRecord(int listIndex) const;
    // Enables the commands by the list shown, the record and the filter.
    void updateCommands();
    // The status line shows the session's state and number.
    void showSessionState();
    bool storeMovedRecord(int target);
    void loadPrintColumns();
    void savePrintColumns();
    void applyReferenceTables();
    void showSparePage();
    void reloadGrid(int listIndex, int currentRow);
    void applyHiddenRows(int listIndex);
    QList<bool> hiddenRows(int listIndex) const;
    bool canSave() const;
    void showRowInEditor(int listIndex, int row);
    // The quick search: hides the rows of the list shown without its text.
    void FindTextChange();
    // Moves the grid off a row the filter or the search hides.
    void showRowInView(int listIndex);
    QList<int> findColumns(int listIndex) const;
    PrintLayout shownListLayout(const QString& title) const;
    // The columns ticked for printing (all but "Attach" before any choice).
    QList<bool> printColumnSelection() const;
    // The record rows of a list in view, in the order shown.
    QList<int> rowsInView(int listIndex) const;
    bool choosePrinter(QPrinter& printer);

    // The spare-part list of the record in the editor.
    void connectSparePage();
    void readSpareLinks();
    void EdtSpareLocalChange();
    void ShowSpareList();
    void clearSpareList();
    bool sparePageShown() const;
    void loadSparePage();
    void showSpareNotice(const QString& text);
    QString spareCaption() const;
    void BtnSparePartWindowClick();
    void showSpareInDisplay(TFrmWebBrowser& display);
    void WebBrowser1NavigateComplete2();
    // Copies the search window's fields into the editor (the empty ones, or
    // all found ones with the overwrite option), attaches its picture and
    // stores a new record when the user asked for that.
    void ApplySearchResult();

    ProgramPaths m_paths;
    Collection m_collection;
    ReferenceTables m_referenceTables;
    std::array<ItemListModel*, kListCount> m_models{};
    std::array<ItemGrid*, kListCount> m_grids{};
    // The kinds unticked at each list's last filter run.
    std::array<QStringList, kListCount> m_hiddenArts{};
    std::array<bool, kListCount> m_rowsHidden{};

    QSplitter* m_splitter1 = nullptr;
    QSplitter* m_splitter2 = nullptr;
    QTabWidget* m_pgCtrlItems = nullptr;
    QTabWidget* m_pgCtrlModel = nullptr;
    StatusPanels* m_stBarItems = nullptr;
    StatusPanels* m_stBarOneLine = nullptr;
    QTimer* m_startTimer = nullptr;
    QWidget* m_displayWindow = nullptr;
    TFrmFilter* m_filterWindow = nullptr;
    TFrmSettings* m_settingsWindow = nullptr;
    TFrmSearchCSV* m_searchWindow = nullptr;
    QLineEdit* m_findEdit = nullptr;
    std::array<QuickFind, kListCount> m_quickFind{};
    int m_findList = 0; // the list the quick search's text applies to
    // What the spare-part page shows, the templates of the settings file,
    // and whether the display window was opened for a spare-part list.
    SpareListView m_spareView;
    IniFile m_spareLinks;
    bool m_displayShowsSpare = false;
    std::function<bool(QPrinter&)> m_printerChooser;
    QWidget* m_listPanel = nullptr;
    QComboBox* m_cbShortSel = nullptr;
    QAction* m_cbShortSelAction = nullptr;
    QAction* m_listeausblenden = nullptr;
    RecordEditor* m_editor = nullptr;
    PicturePanel* m_picturePanel = nullptr;
    std::unique_ptr<FormStoreBinding> m_formStor;
    std::unique_ptr<FormStoreBinding> m_langStor;
    QStringList m_storedColumnWidths; // restored texts, applied once the lists are read
    bool m_formsRestored = false;

    // Editor state.
    bool m_suppressShow = false;
    bool m_inCoupling = false;
    bool m_reloading = false;
    // The record in the editor and its state.
    EditSession m_session;
    // The options in force, as the settings dialog was last closed with.
    SettingsOptions m_options;

    bool m_startupDone = false;
};

} // namespace vm
