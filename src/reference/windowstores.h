#pragma once

#include "reference/formstore.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

namespace vm {

// The form stores of the windows, the sections they own in the settings file
// (program path with ".INI") and the language file (".GER"), and the keys they
// keep there. Every key text of these files is listed here and nowhere else.

inline constexpr QLatin1StringView kSystemSection{"SYSTEM"};             // main window
inline constexpr QLatin1StringView kSettingsSection{"SETTINGS"};         // settings dialog
inline constexpr QLatin1StringView kSearchWindowSection{"SEARCHWINDOW"}; // producer search
inline constexpr QLatin1StringView kCollectionSection{"COLLECTION"};     // composition window
inline constexpr QLatin1StringView kSpareLinksSection{"SPARE_LINKS"};    // one key per producer
inline constexpr QLatin1StringView kLanguageSection{"LANGUAGE"};         // language file

// Main window: placement, active control, layout properties, column widths.
FormStore mainWindowStore();
// Main window, language file: the captions and hints of the "Datei" menu.
FormStore languageStore();
// Settings dialog: placement of a fixed-border dialog, and its options.
FormStore settingsDialogStore();
// Producer search window: placement only.
FormStore searchWindowStore();
// Composition window: placement, active control and the column-width values.
FormStore collectionWindowStore();

// Main window layout, "SYSTEM", in the order the keys are written.
inline constexpr QLatin1StringView kActiveListPageKey{"PgCtrlITEMS_ActivePage"};
inline constexpr QLatin1StringView kImagePanelHeightKey{"PanelImage_Height"};
inline constexpr QLatin1StringView kSplitterVisibleKey{"Splitter1_Visible"};
inline constexpr QLatin1StringView kListPanelWidthKey{"PanelITEMS_Width"};
inline constexpr QLatin1StringView kListPanelTagKey{"PanelITEMS_Tag"};
inline constexpr QLatin1StringView kListHiddenCheckedKey{"Listeausblenden_Checked"};
inline constexpr QLatin1StringView kShortSelVisibleKey{"CBShortSel_Visible"};
inline constexpr QLatin1StringView kDecoderPanelVisibleKey{"PanelDecoder_Visible"};
inline constexpr QLatin1StringView kActiveEditorPageKey{"PgCtrlModel_ActivePage"};

// The tab pages the two active-page properties can name.
QStringList
listPageNames(); // "SheetLOK", "SheetWAGON", "SheetSUPPLIES", "SheetWANTED", "SheetSALES"
QStringList editorPageNames(); // "ShModel", "ShOriginal", "ShSpare"

// The state of the main window's areas that survives a restart. An empty page
// name means no page.
struct MainWindowLayout {
    QString activeListPage;
    int imagePanelHeight = 0;
    bool splitterVisible = true;
    int listPanelWidth = 0;
    int listPanelTag = 0; // the list panel's width while the compact view hides it
    bool listHiddenChecked = false;
    bool shortSelVisible = false;
    bool decoderPanelVisible = true;
    QString activeEditorPage;

    friend bool operator==(const MainWindowLayout&, const MainWindowLayout&) = default;
};

QList<StoredProperty> mainWindowProperties(const MainWindowLayout& layout);
// The layout from restored properties; keys that are missing keep base's value.
MainWindowLayout mainWindowLayout(const QList<StoredProperty>& properties,
                                  const MainWindowLayout& base = MainWindowLayout());

// The column widths of four grids kept as scrambled values, index 0 to 3:
// GridLOK, GridWAG, GridWANTED, GridSALES (GridSUPPLIES keeps none). The main
// window and the composition window use the same names and key texts.
inline constexpr int kColumnWidthValueCount = 4;
struct ScrambledValueName {
    QLatin1StringView name;
    QLatin1StringView keyText;
};
inline constexpr ScrambledValueName kColumnWidthValues[kColumnWidthValueCount] = {
    {QLatin1StringView("WidthsLOK"), QLatin1StringView("Lokschuppen")},
    {QLatin1StringView("WidthsWAG"), QLatin1StringView("Gueterwagen")},
    {QLatin1StringView("WidthsWANTED"), QLatin1StringView("Weihnachtsbaum")},
    {QLatin1StringView("WidthsSALES"), QLatin1StringView("Verkaufspreis")},
};
// The four values with the given texts (a missing text is empty).
QList<StoredValue> columnWidthValues(const QStringList& texts = QStringList());

// Language file, "LANGUAGE": caption and hint of the menu "Datei" and of its
// entries "&Drucken" and "&Speichern", in the order they are written.
inline constexpr QLatin1StringView kFileMenuCaptionKey{"Datei1_Caption"};
inline constexpr QLatin1StringView kFileMenuHintKey{"Datei1_Hint"};
inline constexpr QLatin1StringView kPrintEntryCaptionKey{"Drucken1_Caption"};
inline constexpr QLatin1StringView kPrintEntryHintKey{"Drucken1_Hint"};
inline constexpr QLatin1StringView kSaveEntryCaptionKey{"Speichern1_Caption"};
inline constexpr QLatin1StringView kSaveEntryHintKey{"Speichern1_Hint"};

struct MenuCaptions {
    QString fileCaption;
    QString fileHint;
    QString printCaption;
    QString printHint;
    QString saveCaption;
    QString saveHint;

    friend bool operator==(const MenuCaptions&, const MenuCaptions&) = default;
};

QList<StoredProperty> languageProperties(const MenuCaptions& captions);
MenuCaptions menuCaptions(const QList<StoredProperty>& properties,
                          const MenuCaptions& base = MenuCaptions());

// Settings dialog options, "SETTINGS", beside the dialog's placement. Each key
// is the control's name and the property it keeps, in the form of the other
// stored properties: the two default boxes keep their text (the default scale
// is the chosen item's text, empty for none), each tick box "True" or "False".
// A missing key leaves the option off or empty.
inline constexpr QLatin1StringView kDefaultDecoderKey{"CBDecoder_Text"};
inline constexpr QLatin1StringView kDefaultScaleKey{"CBNenngr_Text"};
inline constexpr QLatin1StringView kSearchNetKey{"ChBSearchNet_Checked"};
inline constexpr QLatin1StringView kAutoSaveKey{"ChBAutoSave_Checked"};
inline constexpr QLatin1StringView kOverwriteKey{"ChBOverwrite_Checked"};
inline constexpr QLatin1StringView kNoImagePreviewKey{"ChBNoImgPre_Checked"};
inline constexpr QLatin1StringView kNoSpareListKey{"ChBNoSpareList_Checked"};
inline constexpr QLatin1StringView kAutoUpdateKey{"ChBAutoUpdate_Checked"};

struct SettingsOptions {
    QString defaultDecoder;
    QString defaultScale;
    bool searchNet = false;
    bool autoSave = false;
    bool overwrite = false;
    bool noImagePreview = false;
    bool noSpareList = false;
    bool autoUpdate = false;

    friend bool operator==(const SettingsOptions&, const SettingsOptions&) = default;
};

QList<StoredProperty> settingsProperties(const SettingsOptions& options);
SettingsOptions settingsOptions(const QList<StoredProperty>& properties,
                                const SettingsOptions& base = SettingsOptions());

} // namespace vm
