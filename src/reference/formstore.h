#pragma once

#include "common/inifile.h"
#include "common/status.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace vm {

// A window's state as a form store keeps it in one section of an INI file:
// its placement, the control that has the focus, listed properties of its
// controls ("component_property" keys) and named values the window hands in.
// Everything here is plain values; the windows move them to and from their
// widgets.

enum class PropertyType { Integer, Boolean, Enumeration, Text, ComponentReference };

// A property's value with its type, written and read back by the type's form:
// a whole number in decimal, a yes/no value as "True" or "False", an
// enumeration by its name, a text with blanks at both ends removed, a
// reference to a component by the component's name or "(null)" for none.
class PropertyValue {
public:
    PropertyValue() = default; // an empty text

    static PropertyValue integer(int value);
    static PropertyValue boolean(bool value);
    // names: the names the property can take; reading accepts only these.
    static PropertyValue enumeration(const QString& name, const QStringList& names);
    static PropertyValue text(const QString& text);
    // name: the component referred to, empty for none; components: the names
    // that reading may find.
    static PropertyValue component(const QString& name, const QStringList& components);

    PropertyType type() const { return m_type; }
    int toInt() const { return m_number; }
    bool toBool() const { return m_number != 0; }
    // The text, the enumeration name or the component name (empty for none).
    const QString& name() const { return m_text; }
    const QStringList& choices() const { return m_choices; }

    // The value as it is written into the section.
    QString storedText() const;
    // The value read back from stored text, converted by this value's type;
    // no value when the text names no enumeration value or component (the
    // property then keeps its value). A whole number that does not read as
    // one gives 0.
    std::optional<PropertyValue> fromStoredText(const QString& text) const;

    friend bool operator==(const PropertyValue&, const PropertyValue&) = default;

private:
    PropertyType m_type = PropertyType::Text;
    int m_number = 0;
    QString m_text;
    QStringList m_choices;
};

struct StoredProperty {
    QString key; // component name + "_" + property name
    PropertyValue value;

    friend bool operator==(const StoredProperty&, const StoredProperty&) = default;
};

// A value the window hands to its store under a name of its own; with a key
// text the value is kept scrambled.
struct StoredValue {
    QString name;
    QString text;
    QString keyText; // empty: kept as it is

    friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

// The placement record of a window: the placement flags, the show state
// (1 normal, 2 minimised, 3 maximised), the minimised and maximised
// positions and the normal (not maximised) rectangle. The rectangle is the
// window's outer frame, title bar and border included; right and bottom lie
// just past it (right - left is the frame's width).
struct WindowPlacement {
    int flags = 0;
    int showCmd = 1;
    int minX = -1;
    int minY = -1;
    int maxX = -1;
    int maxY = -1;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

enum class WindowState { Normal, Minimized, Maximized };

// Show state 3 is maximised; 2, 6 and 7 minimised; everything else normal.
WindowState windowStateFromShowCmd(int showCmd);

// What a window hands to its store when saving, and its current state (the
// defaults) when restoring.
struct FormSnapshot {
    int version = 0; // the store's version, "FormVersion"
    WindowPlacement placement;
    int pixelsPerInch = 96;
    int screenWidth = 0;
    int screenHeight = 0;
    // Written as "Visible": true when the save happens while the window is
    // being destroyed.
    bool visible = false;
    QString activeControl; // the focused control's name; empty when none has the focus
    QList<StoredProperty> properties;
    QList<StoredValue> values;
};

// What a restore tells the window to do.
struct FormRestore {
    // False when the section was written by an older store version: then
    // nothing at all is restored and the rest stays at the current state.
    bool accepted = false;
    // True when the placement is to be set: same pixel density, at least one
    // stored rectangle, stored left less than stored right. A fixed-border
    // window keeps its size: only left and top come from the section.
    bool placementApplies = false;
    // The placement to set; when it does not apply, the current one with the
    // "ShowCmd" read.
    WindowPlacement placement;
    // The window state from "ShowCmd"; none for a store without placement.
    std::optional<WindowState> state;
    // The control to focus (when it exists and can take the focus); empty for none.
    QString activeControl;
    // The properties and values in the order given, with what was read; those
    // missing from the section or that did not convert keep their value.
    QList<StoredProperty> properties;
    QList<StoredValue> values;
};

// A form store: the section it owns and what it keeps there.
struct FormStore {
    static constexpr int kVersion = 0;

    QString section;
    bool keepsPlacement = true;
    bool keepsActiveControl = false;
    bool fixedBorder = false; // the window cannot be sized

    // Writes the section's keys in their fixed order into ini. Entries that
    // exist are updated in place, so this order holds where the section is new.
    void save(IniFile& ini, const FormSnapshot& form) const;
    // Reads the section back against the window's current state.
    FormRestore restore(const IniFile& ini, const FormSnapshot& current) const;

    // The same on a file. Saving reads the file first and writes nothing when
    // it cannot be read, so the other sections are never lost; a missing file
    // restores the current state.
    Status saveToFile(const QString& path, const FormSnapshot& form) const;
    Status restoreFromFile(const QString& path, const FormSnapshot& current,
                           FormRestore& result) const;
};

// When a store saves: at every close once it has restored, and when its window
// is destroyed only if it has not saved since the last restore. A store that
// has not restored yet never saves.
class FormStoreSchedule {
public:
    void restored()
    {
        m_restored = true;
        m_savedSinceRestore = false;
    }
    void saved() { m_savedSinceRestore = true; }
    bool savesOnClose() const { return m_restored; }
    bool savesOnDestroy() const { return m_restored && !m_savedSinceRestore; }

private:
    bool m_restored = false;
    bool m_savedSinceRestore = false;
};

// A window's outer frame moved, and shrunk where it must be, so that it lies
// wholly within available (the part of its screen that windows may cover).
// A frame larger than the area takes the area's size in that direction; a
// frame partly or wholly outside is moved in by the least distance. An empty
// available area leaves the frame as it is.
QRect fitOntoScreen(const QRect& frame, const QRect& available);

// The room kept free around a window that takes its default size, for its
// frame and title bar and for the parts of the desktop beside it.
inline constexpr int kScreenMargin = 32;

// A window's default size: the size it wants, at most the available area less
// kScreenMargin on each side (on a very small area, at most the area itself).
// An empty available area leaves the wanted size.
QSize defaultWindowSize(const QSize& wanted, const QRect& available);

// Scrambling of stored values: byte i of the text (Windows-1252) combined by
// exclusive-or with byte i mod key length of the key text, each result as two
// lower-case hexadecimal digits. Unscrambling reads the value two characters
// at a time (a pair that is not hexadecimal counts as 32, a blank) and ends
// after the last whole pair, so an odd last character is dropped. An empty key
// text leaves the text as it is.
QString scrambleValue(const QString& text, const QString& keyText);
QString unscrambleValue(const QString& value, const QString& keyText);

// A value as the store writes it: one that begins and ends with a double quote,
// or begins and ends with a single quote, goes inside one extra pair of double
// quotes, because reading removes one enclosing pair.
QString quoteStoredValue(const QString& value);

} // namespace vm
