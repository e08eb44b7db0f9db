/*
 * Saves and restores a window's state in one section of an INI file: its version, screen
 * placement, active control, typed properties and key-scrambled values. PropertyValue keeps a
 * property's type together with its allowed names, so storedText writes it and fromStoredText
 * reads it back against the same choices. FormStore::save writes a FormSnapshot. restore starts
 * from the current snapshot and overlays only what the file holds and what parses, and it takes
 * nothing when the stored version is below kVersion. The file variants load the existing INI
 * before saving into it or restoring from it. fitOntoScreen and defaultWindowSize keep geometry
 * within the available screen area.
 */
#include "reference/formstore.h"

#include "common/win1252.h"

using namespace Qt::StringLiterals;

namespace vm {

namespace {

const QString kFormVersion = u"FormVersion"_s;
const QString kFlags = u"Flags"_s;
const QString kShowCmd = u"ShowCmd"_s;
const QString kPixelsPerInch = u"PixelsPerInch"_s;
const QString kMinMaxPos = u"MinMaxPos"_s;
const QString kNormPos = u"NormPos"_s;
const QString kVisible = u"Visible"_s;
const QString kActiveControl = u"ActiveControl"_s;
const QString kNull = u"(null)"_s;

// The name in names equal to text without regard to case, or none.
std::optional<QString> findName(const QStringList& names, const QString& text)
{
    for (const QString& name : names) {
        if (name.compare(text, Qt::CaseInsensitive) == 0) {
            // Returns the spelling from names, not from text, so "true" read from a file becomes
            // "True".
            return name;
        }
    }
    return std::nullopt;
}

QString screenKey(const QString& key, int width, int height)
{
    // For example, key NormPos on a 1920 by 1080 screen gives "NormPos(1920x1080)".
    return QString::asprintf("%s(%dx%d)", qPrintable(key), width, height);
}

QString fourNumbers(int a, int b, int c, int d)
{
    return QString::asprintf("%d,%d,%d,%d", a, b, c, d);
}

// "a,b,c,d" into the four numbers; a part that is missing or not a number
// keeps the value it has.
void readFourNumbers(const QString& text, int* a, int* b, int* c, int* d)
{
    const QStringList parts = text.split(u',');
    int* targets[] = {a, b, c, d};
    // For example, "10,x,30" sets a to 10 and c to 30 and leaves b and d as they were. Parts after
    // the fourth are ignored.
    for (qsizetype i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts[i].trimmed().toInt(&ok);
        if (ok) {
            *targets[i] = v;
        }
    }
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    // Any character that is not a hex digit gives -1, which unscrambleValue checks for.
    return -1;
}

} // namespace

PropertyValue PropertyValue::integer(int value)
{
    PropertyValue v;
    v.m_type = PropertyType::Integer;
    v.m_number = value;
    return v;
}

PropertyValue PropertyValue::boolean(bool value)
{
    PropertyValue v;
    v.m_type = PropertyType::Boolean;
    // A boolean shares the number field with integers, as 0 or 1.
    v.m_number = value ? 1 : 0;
    return v;
}

PropertyValue PropertyValue::enumeration(const QString& name, const QStringList& names)
{
    PropertyValue v;
    v.m_type = PropertyType::Enumeration;
    v.m_text = name;
    // The allowed names are kept so that fromStoredText can match the file's text against them.
    v.m_choices = names;
    return v;
}

PropertyValue PropertyValue::text(const QString& text)
{
    PropertyValue v;
    v.m_type = PropertyType::Text;
    v.m_text = text;
    return v;
}

PropertyValue PropertyValue::component(const QString& name, const QStringList& components)
{
    PropertyValue v;
    v.m_type = PropertyType::ComponentReference;
    v.m_text = name;
    // The component names serve as choices, like an enumeration's names.
    v.m_choices = components;
    return v;
}

QString PropertyValue::storedText() const
{
    switch (m_type) {
    case PropertyType::Integer:
        return QString::number(m_number);
    case PropertyType::Boolean:
        return m_number != 0 ? u"True"_s : u"False"_s;
    case PropertyType::Enumeration:
        return m_text;
    case PropertyType::Text:
        // A text value is stored trimmed, and it is read back trimmed as well.
        return m_text.trimmed();
    case PropertyType::ComponentReference:
        // An empty reference is written as "(null)", which fromStoredText turns back into an empty
        // name.
        return m_text.isEmpty() ? kNull : m_text;
    }
    return QString();
}

std::optional<PropertyValue> PropertyValue::fromStoredText(const QString& stored) const
{
    const QString text = stored.trimmed();
    // The copy carries over the type and the choices, so only the value itself changes.
    PropertyValue v = *this;
    switch (m_type) {
    case PropertyType::Integer: {
        bool ok = false;
        const int n = text.toInt(&ok);
        // An integer never fails to read: text that is not a number gives 0.
        v.m_number = ok ? n : 0;
        return v;
    }
    case PropertyType::Boolean: {
        const std::optional<QString> name = findName({u"False"_s, u"True"_s}, text);
        if (!name) {
            return std::nullopt;
        }
        // Case-insensitive: "TRUE" or "true" give 1, and anything other than the two names is
        // refused.
        v.m_number = *name == u"True"_s ? 1 : 0;
        return v;
    }
    case PropertyType::Enumeration: {
        const std::optional<QString> name = findName(m_choices, text);
        if (!name) {
            return std::nullopt;
        }
        v.m_text = *name;
        return v;
    }
    case PropertyType::Text:
        v.m_text = text;
        return v;
    case PropertyType::ComponentReference: {
        // The check for "(null)" ignores case and comes before the choices, so a component with
        // that name can never be chosen.
        if (text.compare(kNull, Qt::CaseInsensitive) == 0) {
            v.m_text.clear();
            return v;
        }
        const std::optional<QString> name = findName(m_choices, text);
        if (!name) {
            return std::nullopt;
        }
        v.m_text = *name;
        return v;
    }
    }
    return std::nullopt;
}

WindowState windowStateFromShowCmd(int showCmd)
{
    switch (showCmd) {
    case 3:
        return WindowState::Maximized;
    case 2:
    case 6:
    case 7:
        return WindowState::Minimized;
    default:
        return WindowState::Normal;
    }
}

void FormStore::save(IniFile& ini, const FormSnapshot& form) const
{
    auto put = [&](const QString& key, const QString& value) {
        // Every value passes through quoteStoredValue, including numbers and scrambled values.
        ini.setValue(section, key, quoteStoredValue(value));
    };
    put(kFormVersion, QString::number(form.version));
    if (keepsPlacement) {
        const WindowPlacement& p = form.placement;
        const QString minMax = fourNumbers(p.minX, p.minY, p.maxX, p.maxY);
        const QString normal = fourNumbers(p.left, p.top, p.right, p.bottom);
        put(kFlags, QString::number(p.flags));
        put(kShowCmd, QString::number(p.showCmd));
        put(kPixelsPerInch, QString::number(form.pixelsPerInch));
        put(screenKey(kMinMaxPos, form.screenWidth, form.screenHeight), minMax);
        // Each rectangle is written under both the screen-size key and the plain key. A later
        // restore on a screen of another size falls back to the plain one.
        put(kMinMaxPos, minMax);
        put(screenKey(kNormPos, form.screenWidth, form.screenHeight), normal);
        put(kNormPos, normal);
        // Written as "1" or "0"; restore does not read it back.
        put(kVisible, form.visible ? u"1"_s : u"0"_s);
    }
    if (keepsActiveControl && !form.activeControl.isEmpty()) {
        put(kActiveControl, form.activeControl);
    }
    for (const StoredProperty& property : form.properties) {
        const QString text = property.value.storedText();
        // An empty enumeration or integer text is left out, so the file keeps its earlier value
        // for that key. An empty text property is still written.
        if (text.isEmpty() && property.value.type() != PropertyType::Text) {
            continue;
        }
        put(property.key, text);
    }
    for (const StoredValue& value : form.values) {
        // The value is scrambled with its own key text; an empty key stores the text unchanged.
        put(value.name, scrambleValue(value.text, value.keyText));
    }
}

FormRestore FormStore::restore(const IniFile& ini, const FormSnapshot& current) const
{
    FormRestore result;
    // Everything starts as the current state, so any key that is missing or cannot be read keeps
    // its current value.
    result.placement = current.placement;
    result.properties = current.properties;
    result.values = current.values;
    // A missing version reads as 0, so a file without one is refused whenever kVersion is above 0.
    if (ini.intValue(section, kFormVersion, 0) < kVersion) {
        return result;
    }
    result.accepted = true;

    if (keepsPlacement) {
        WindowPlacement& p = result.placement;
        p.flags = ini.intValue(section, kFlags, p.flags);
        auto rectangle = [&](const QString& key) {
            const QString text =
                ini.value(section, screenKey(key, current.screenWidth, current.screenHeight));
            // The rectangle for this screen size is preferred; otherwise the plain key is used.
            return text.isEmpty() ? ini.value(section, key) : text;
        };
        bool found = false;
        const QString minMax = rectangle(kMinMaxPos);
        if (!minMax.isEmpty()) {
            found = true;
            readFourNumbers(minMax, &p.minX, &p.minY, &p.maxX, &p.maxY);
        }
        const QString normal = rectangle(kNormPos);
        if (!normal.isEmpty()) {
            found = true;
            readFourNumbers(normal, &p.left, &p.top, &p.right, &p.bottom);
        }
        // A missing PixelsPerInch defaults to the current density and so counts as the same.
        const bool sameDensity =
            ini.intValue(section, kPixelsPerInch, current.pixelsPerInch) == current.pixelsPerInch;
        // Needs a stored rectangle, the same density and a normal rectangle of positive width. For
        // example, left 100 with right 100 does not apply.
        result.placementApplies = found && sameDensity && p.left < p.right;
        if (fixedBorder) {
            const WindowPlacement& now = current.placement;
            // A window of fixed size keeps its current width and height; only its stored left and
            // top are taken.
            p.right = p.left + (now.right - now.left);
            p.bottom = p.top + (now.bottom - now.top);
        }
        // The show command is read whether or not the placement applies, so a maximised state
        // still comes back.
        p.showCmd = ini.intValue(section, kShowCmd, current.placement.showCmd);
        result.state = windowStateFromShowCmd(p.showCmd);
        if (!result.placementApplies) {
            const int showCmd = p.showCmd;
            // The current placement returns, but the stored show command is kept.
            p = current.placement;
            p.showCmd = showCmd;
        }
    }

    if (keepsActiveControl) {
        result.activeControl = ini.value(section, kActiveControl);
    }

    for (StoredProperty& property : result.properties) {
        if (!ini.contains(section, property.key)) {
            continue;
        }
        const std::optional<PropertyValue> read =
            property.value.fromStoredText(ini.value(section, property.key));
        if (read) {
            // A stored text that does not parse, such as an unknown enumeration name, leaves the
            // current value.
            property.value = *read;
        }
    }
    for (StoredValue& value : result.values) {
        if (ini.contains(section, value.name)) {
            value.text = unscrambleValue(ini.value(section, value.name), value.keyText);
        }
    }
    return result;
}

Status FormStore::saveToFile(const QString& path, const FormSnapshot& form) const
{
    IniFile ini(path);
    const Status status = ini.load();
    // A file that cannot be loaded is not written at all.
    if (!status) {
        return status;
    }
    save(ini, form);
    return ini.save();
}

Status FormStore::restoreFromFile(const QString& path, const FormSnapshot& current,
                                  FormRestore& result) const
{
    IniFile ini(path);
    const Status status = ini.load();
    // The result is filled even when loading failed, so the caller gets a restore and the failure
    // together.
    result = restore(ini, current);
    return status;
}

QRect fitOntoScreen(const QRect& frame, const QRect& available)
{
    // An empty area gives no limit, and the frame is returned unchanged.
    if (available.isEmpty()) {
        return frame;
    }
    // A frame larger than the area shrinks to the area first, so lastLeft and lastTop never fall
    // below its origin.
    const int width = qMin(frame.width(), available.width());
    const int height = qMin(frame.height(), available.height());
    // The last left and top at which the frame still ends inside the area.
    const int lastLeft = available.x() + available.width() - width;
    const int lastTop = available.y() + available.height() - height;
    // For example, with an area of (0,0) 1920x1080 and a frame at x 1800, 400 wide, lastLeft is
    // 1520, so the frame moves to 1520.
    const int left = qBound(available.x(), frame.x(), lastLeft);
    const int top = qBound(available.y(), frame.y(), lastTop);
    return QRect(left, top, width, height);
}

QSize defaultWindowSize(const QSize& wanted, const QRect& available)
{
    if (available.isEmpty()) {
        return wanted;
    }
    auto room = [](int extent) {
        // A margin is left on each side only when the extent is more than four margins. A smaller
        // extent is used whole.
        return extent > 4 * kScreenMargin ? extent - 2 * kScreenMargin : extent;
    };
    return QSize(qMin(wanted.width(), room(available.width())),
                 qMin(wanted.height(), room(available.height())));
}

QString scrambleValue(const QString& text, const QString& keyText)
{
    if (keyText.isEmpty()) {
        return text;
    }
    const QByteArray bytes = encodeWindows1252(text);
    const QByteArray key = encodeWindows1252(keyText);
    QString out;
    out.reserve(bytes.size() * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The key repeats: byte i is XORed with key byte i modulo the key length. Each result is
        // written as two lowercase hex digits, so three text bytes give six digits.
        const auto b = static_cast<unsigned char>(bytes[i] ^ key[i % key.size()]);
        out += QString::asprintf("%02x", b);
    }
    return out;
}

QString unscrambleValue(const QString& value, const QString& keyText)
{
    if (keyText.isEmpty()) {
        return value;
    }
    const QByteArray key = encodeWindows1252(keyText);
    QByteArray bytes;
    bytes.reserve(value.size() / 2);
    // The digits are read in pairs, and a last digit without a partner is dropped.
    for (qsizetype i = 0; i + 1 < value.size(); i += 2) {
        const int high = hexDigit(value[i]);
        const int low = hexDigit(value[i + 1]);
        // A pair that is not two hex digits counts as byte 32 before the XOR.
        const int b = high >= 0 && low >= 0 ? high * 16 + low : 32;
        // The key index i / 2 is the byte index, matching scrambleValue.
        bytes.append(char(b ^ static_cast<unsigned char>(key[(i / 2) % key.size()])));
    }
    return decodeWindows1252(bytes);
}

QString quoteStoredValue(const QString& value)
{
    // A value that starts and ends with the same quote character, " or ', is wrapped in one more
    // pair of double quotes. For example, 'abc' becomes "'abc'". A single quote character alone
    // also qualifies, since its front and back are equal.
    if (!value.isEmpty() && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\'')) {
        return u'"' + value + u'"';
    }
    return value;
}

} // namespace vm
