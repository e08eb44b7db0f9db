/*
 * Defines the form stores of the program's windows and converts each window's layout structure to
 * and from the stored-property list a FormStore saves and restores. Each window has a pair of
 * functions. One builds the property list from its structure for saving. The other lays a restored
 * list over a base structure, so a key that is absent keeps the base's field. The take helpers do
 * that lookup by case-insensitive key, and the target's type decides which form of the value is
 * taken. Column widths go as named values, each paired with its key text from a table.
 */
#include "reference/windowstores.h"

using namespace Qt::StringLiterals;

namespace vm {

namespace {

// The value of key among properties, or none.
const PropertyValue* find(const QList<StoredProperty>& properties, QLatin1StringView key)
{
    // With duplicate keys the first match wins. The pointer refers into properties and stays valid
    // only while that list lives unchanged.
    for (const StoredProperty& property : properties) {
        if (property.key.compare(key, Qt::CaseInsensitive) == 0) {
            return &property.value;
        }
    }
    return nullptr;
}

void take(const QList<StoredProperty>& properties, QLatin1StringView key, QString& target)
{
    if (const PropertyValue* v = find(properties, key)) {
        // name() gives the text, the enumeration name or the component name; a reference to no
        // component gives an empty text.
        target = v->name();
    }
}

void take(const QList<StoredProperty>& properties, QLatin1StringView key, int& target)
{
    if (const PropertyValue* v = find(properties, key)) {
        target = v->toInt();
    }
}

void take(const QList<StoredProperty>& properties, QLatin1StringView key, bool& target)
{
    if (const PropertyValue* v = find(properties, key)) {
        // Any nonzero number reads as true.
        target = v->toBool();
    }
}

} // namespace

FormStore mainWindowStore()
{
    // fixedBorder stays false, so a restore may set both position and size.
    return FormStore{.section = kSystemSection, .keepsPlacement = true, .keepsActiveControl = true};
}

FormStore languageStore()
{
    // Without placement, a restore yields no window state and only the properties and values
    // apply.
    return FormStore{.section = kLanguageSection, .keepsPlacement = false};
}

FormStore settingsDialogStore()
{
    // A fixed border means a restore takes only left and top from the section and keeps the
    // dialog's size.
    return FormStore{.section = kSettingsSection, .keepsPlacement = true, .fixedBorder = true};
}

FormStore searchWindowStore()
{
    return FormStore{.section = kSearchWindowSection, .keepsPlacement = true};
}

FormStore collectionWindowStore()
{
    return FormStore{
        .section = kCollectionSection, .keepsPlacement = true, .keepsActiveControl = true};
}

QStringList listPageNames()
{
    // These are the only names a stored active list page may take when read; any other stored name
    // leaves the page as it was.
    return {u"SheetLOK"_s, u"SheetWAGON"_s, u"SheetSUPPLIES"_s, u"SheetWANTED"_s, u"SheetSALES"_s};
}

QStringList editorPageNames()
{
    return {u"ShModel"_s, u"ShOriginal"_s, u"ShSpare"_s};
}

QList<StoredProperty> mainWindowProperties(const MainWindowLayout& layout)
{
    // The order of this list is the order in which a new section receives these keys.
    return {
        {kActiveListPageKey, PropertyValue::component(layout.activeListPage, listPageNames())},
        {kImagePanelHeightKey, PropertyValue::integer(layout.imagePanelHeight)},
        {kSplitterVisibleKey, PropertyValue::boolean(layout.splitterVisible)},
        {kListPanelWidthKey, PropertyValue::integer(layout.listPanelWidth)},
        {kListPanelTagKey, PropertyValue::integer(layout.listPanelTag)},
        {kListHiddenCheckedKey, PropertyValue::boolean(layout.listHiddenChecked)},
        {kShortSelVisibleKey, PropertyValue::boolean(layout.shortSelVisible)},
        {kDecoderPanelVisibleKey, PropertyValue::boolean(layout.decoderPanelVisible)},
        {kActiveEditorPageKey,
         PropertyValue::component(layout.activeEditorPage, editorPageNames())},
    };
}

MainWindowLayout mainWindowLayout(const QList<StoredProperty>& properties,
                                  const MainWindowLayout& base)
{
    // base is the window's current layout; only the keys found in properties override it.
    MainWindowLayout layout = base;
    take(properties, kActiveListPageKey, layout.activeListPage);
    take(properties, kImagePanelHeightKey, layout.imagePanelHeight);
    take(properties, kSplitterVisibleKey, layout.splitterVisible);
    take(properties, kListPanelWidthKey, layout.listPanelWidth);
    take(properties, kListPanelTagKey, layout.listPanelTag);
    take(properties, kListHiddenCheckedKey, layout.listHiddenChecked);
    take(properties, kShortSelVisibleKey, layout.shortSelVisible);
    take(properties, kDecoderPanelVisibleKey, layout.decoderPanelVisible);
    take(properties, kActiveEditorPageKey, layout.activeEditorPage);
    return layout;
}

QList<StoredValue> columnWidthValues(const QStringList& texts)
{
    QList<StoredValue> values;
    for (int i = 0; i < kColumnWidthValueCount; ++i) {
        // texts.value(i) gives an empty text past the end, so fewer texts still yield
        // kColumnWidthValueCount values. A non-empty key text makes the value stored scrambled.
        values.append({kColumnWidthValues[i].name, texts.value(i), kColumnWidthValues[i].keyText});
    }
    return values;
}

QList<StoredProperty> languageProperties(const MenuCaptions& captions)
{
    // Each caption and hint is stored as text, so blanks at both ends are removed when it is
    // written.
    return {
        {kFileMenuCaptionKey, PropertyValue::text(captions.fileCaption)},
        {kFileMenuHintKey, PropertyValue::text(captions.fileHint)},
        {kPrintEntryCaptionKey, PropertyValue::text(captions.printCaption)},
        {kPrintEntryHintKey, PropertyValue::text(captions.printHint)},
        {kSaveEntryCaptionKey, PropertyValue::text(captions.saveCaption)},
        {kSaveEntryHintKey, PropertyValue::text(captions.saveHint)},
    };
}

MenuCaptions menuCaptions(const QList<StoredProperty>& properties, const MenuCaptions& base)
{
    // Captions absent from properties keep the base's text.
    MenuCaptions captions = base;
    take(properties, kFileMenuCaptionKey, captions.fileCaption);
    take(properties, kFileMenuHintKey, captions.fileHint);
    take(properties, kPrintEntryCaptionKey, captions.printCaption);
    take(properties, kPrintEntryHintKey, captions.printHint);
    take(properties, kSaveEntryCaptionKey, captions.saveCaption);
    take(properties, kSaveEntryHintKey, captions.saveHint);
    return captions;
}

QList<StoredProperty> settingsProperties(const SettingsOptions& options)
{
    // The default decoder and scale are free texts, not references, so any stored text is accepted
    // when read.
    return {
        {kDefaultDecoderKey, PropertyValue::text(options.defaultDecoder)},
        {kDefaultScaleKey, PropertyValue::text(options.defaultScale)},
        {kSearchNetKey, PropertyValue::boolean(options.searchNet)},
        {kAutoSaveKey, PropertyValue::boolean(options.autoSave)},
        {kOverwriteKey, PropertyValue::boolean(options.overwrite)},
        {kNoImagePreviewKey, PropertyValue::boolean(options.noImagePreview)},
        {kNoSpareListKey, PropertyValue::boolean(options.noSpareList)},
        {kAutoUpdateKey, PropertyValue::boolean(options.autoUpdate)},
    };
}

SettingsOptions settingsOptions(const QList<StoredProperty>& properties,
                                const SettingsOptions& base)
{
    // As with the other windows, options missing from the section keep the values of base.
    SettingsOptions options = base;
    take(properties, kDefaultDecoderKey, options.defaultDecoder);
    take(properties, kDefaultScaleKey, options.defaultScale);
    take(properties, kSearchNetKey, options.searchNet);
    take(properties, kAutoSaveKey, options.autoSave);
    take(properties, kOverwriteKey, options.overwrite);
    take(properties, kNoImagePreviewKey, options.noImagePreview);
    take(properties, kNoSpareListKey, options.noSpareList);
    take(properties, kAutoUpdateKey, options.autoUpdate);
    return options;
}

} // namespace vm
