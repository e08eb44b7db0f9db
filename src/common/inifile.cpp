/*
 * Keeps an INI file as a list of its text lines, so an edit changes only the lines it touches, and
 * comments, blank lines and spelling survive a save. load decodes the bytes as Windows-1252 and
 * splits them into lines. Lookups go through findSection, which spans the first section whose name
 * matches without regard to letter case, and findKey, which searches that span. setValue,
 * removeKey and removeSection edit m_lines in place. save writes the lines with CRLF through
 * writeFileAtomically, unless load found the file unreadable or cut at a NUL.
 */
#include "common/inifile.h"

#include "common/atomicfile.h"
#include "common/textlines.h"
#include "common/win1252.h"

#include <QDir>
#include <QFileInfo>

namespace vm {

namespace {

bool isBlank(QChar c)
{
    // Only space and tab count as blanks; trimmed() would also strip other white space.
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b])) {
        ++b;
    }
    while (e > b && isBlank(s[e - 1])) {
        --e;
    }
    return s.sliced(b, e - b);
}

// The name of a "[section]" line, or a null view for other lines.
QStringView sectionName(QStringView line)
{
    const QStringView t = trimBlanks(line);
    // Any line whose trimmed text starts with "[" is a header. Text after "]" is ignored, and a
    // missing "]" takes the rest, so "[Farben" names "Farben".
    if (!t.startsWith(u'[')) {
        return {};
    }
    const qsizetype close = t.indexOf(u']');
    const QStringView name = close < 0 ? t.sliced(1) : t.sliced(1, close - 1);
    // A null view means the line is not a section, so an empty name is returned as a non-null
    // empty view.
    return name.isNull() ? QStringView(u"") : trimBlanks(name);
}

bool isComment(QStringView line)
{
    const QStringView t = trimBlanks(line);
    return t.startsWith(u';');
}

// The key of a "key=value" line, or a null view for other lines.
QStringView keyOf(QStringView line)
{
    if (isComment(line)) {
        return {};
    }
    // The first "=" splits the line, so a value may itself contain "=".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        return {};
    }
    const QStringView key = trimBlanks(line.left(eq));
    // A line such as "=x" yields an empty but non-null key, so it is still treated as a key line.
    return key.isNull() ? QStringView(u"") : key;
}

bool sameName(QStringView a, QStringView b)
{
    // Section and key names match without regard to letter case.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value ends at a line break. It also ends at a NUL: reading the file stops
// at a NUL, so one written into a value would lose every line after it.
QString singleLine(const QString& value)
{
    qsizetype end = value.size();
    for (qsizetype i = 0; i < value.size(); ++i) {
        // For example, "a\nb" is stored as "a".
        if (value[i] == u'\r' || value[i] == u'\n' || value[i] == u'\0') {
            end = i;
            break;
        }
    }
    return value.left(end);
}

// A section name that a "[section]" line gives back as it was written.
bool isStorableSection(const QString& section)
{
    // Blanks at the edges would be trimmed away when the name is read back, and a "]" would end
    // the name early.
    if (!section.isEmpty() && (isBlank(section.front()) || isBlank(section.back()))) {
        return false;
    }
    for (QChar c : section) {
        if (c == u']' || c == u'\r' || c == u'\n' || c == u'\0') {
            return false;
        }
    }
    return true;
}

} // namespace

IniFile::IniFile(const QString& path)
    : m_path(path)
{}

Status IniFile::load()
{
    // The state is reset first so that a failed load leaves no lines from an earlier one.
    m_lines.clear();
    m_keepFile = false;
    // A missing file counts as empty and may be written.
    if (!QFileInfo::exists(m_path)) {
        return Status::success();
    }
    QByteArray bytes;
    const Status status = readWholeFile(m_path, bytes);
    if (!status) {
        // m_keepFile makes save refuse, so a file that could not be read is not replaced.
        m_keepFile = true;
        return status;
    }
    // The lines before the NUL are kept, so their values can still be read.
    m_lines = splitLines(decodeWindows1252(bytes));
    if (contentCutAtNul(bytes)) {
        m_keepFile = true;
        return Status::failure(
            QStringLiteral("Die Datei \"%1\" ist beschädigt: Sie enthält ein NUL-Zeichen. Nur "
                           "was davor steht, konnte gelesen werden.")
                .arg(QDir::toNativeSeparators(m_path)));
    }
    return Status::success();
}

Status IniFile::save() const
{
    if (m_keepFile) {
        return Status::failure(
            QStringLiteral("Die Datei \"%1\" wird nicht überschrieben, weil sie beschädigt ist "
                           "oder nicht gelesen werden konnte; ihr Inhalt ginge sonst verloren.")
                .arg(QDir::toNativeSeparators(m_path)));
    }
    QByteArray bytes;
    for (const QString& line : m_lines) {
        appendWindows1252(bytes, line);
        bytes.append("\r\n", 2);
    }
    return writeFileAtomically(m_path, bytes);
}

void IniFile::setText(const QString& text)
{
    m_lines = splitLines(text);
}

QString IniFile::text() const
{
    QString text;
    for (const QString& line : m_lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

IniFile::Span IniFile::findSection(const QString& section) const
{
    Span span;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QStringView name = sectionName(m_lines[i]);
        if (name.isNull()) {
            continue;
        }
        // The section ends at the next header of any name; a later section with the same name is
        // never reached.
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (sameName(name, section)) {
            span.header = i;
        }
    }
    if (span.header >= 0) {
        // The last section runs to the end of the file.
        span.end = int(m_lines.size());
    }
    return span;
}

int IniFile::findKey(const Span& span, const QString& key) const
{
    if (span.header < 0) {
        return -1;
    }
    for (int i = span.header + 1; i < span.end; ++i) {
        const QStringView k = keyOf(m_lines[i]);
        if (!k.isNull() && sameName(k, key)) {
            return i;
        }
    }
    return -1;
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue,
                       int maxLength) const
{
    const int line = findKey(findSection(section), key);
    if (line < 0) {
        return defaultValue;
    }
    const QString& text = m_lines[line];
    // The line contains "=" because findKey returns only key lines.
    QStringView v = trimBlanks(QStringView(text).sliced(text.indexOf(u'=') + 1));
    // A single pair of matching quotes is removed, so 'a' gives a, while a lone leading quote
    // stays. maxLength is applied afterwards.
    if (v.size() >= 2 &&
        ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\''))) {
        v = v.sliced(1, v.size() - 2);
    }
    return v.left(maxLength).toString();
}

int IniFile::intValue(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // An empty or non-numeric value, as well as a missing key, gives defaultValue.
    const int v = value(section, key).toInt(&ok);
    return ok ? v : defaultValue;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findKey(findSection(section), key) >= 0;
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section).header >= 0;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const QString& line : m_lines) {
        const QStringView name = sectionName(line);
        if (!name.isNull()) {
            names.append(name.toString());
        }
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    const Span span = findSection(section);
    // The loop does not run when the section is missing, because header is then -1.
    for (int i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        const QStringView k = keyOf(m_lines[i]);
        if (!k.isNull()) {
            names.append(k.toString());
        }
    }
    return names;
}

bool IniFile::isStorableKey(const QString& key)
{
    // A key starting with "[" would read back as a section and one starting with ";" as a comment,
    // and an "=" in it would split the key.
    if (key.isEmpty() || key.startsWith(u'[') || key.startsWith(u';') || isBlank(key.front()) ||
        isBlank(key.back())) {
        return false;
    }
    for (QChar c : key) {
        if (c == u'=' || c == u'\r' || c == u'\n' || c == u'\0') {
            return false;
        }
    }
    return true;
}

Status IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    if (!isStorableKey(key)) {
        return Status::failure(
            QStringLiteral(
                "Der Schlüssel \"%1\" kann nicht gespeichert werden: Ein Schlüssel darf "
                "nicht leer sein, nicht mit \"[\" oder \";\" beginnen, keine Leerzeichen "
                "am Rand und kein \"=\" oder Zeilenende enthalten.")
                .arg(key));
    }
    if (!isStorableSection(section)) {
        return Status::failure(
            QStringLiteral("Der Abschnitt \"%1\" kann nicht gespeichert werden: Ein Abschnitt darf "
                           "keine Leerzeichen am Rand und kein \"]\" oder Zeilenende enthalten.")
                .arg(section));
    }
    const QString entry = key + u'=' + singleLine(value);
    Span span = findSection(section);
    if (span.header < 0) {
        // A new section is appended at the end of the file, with no blank line before it.
        m_lines.append(u'[' + section + u']');
        m_lines.append(entry);
        return Status::success();
    }
    const int line = findKey(span, key);
    if (line >= 0) {
        // Keep the key as the file spells it.
        const QString& old = m_lines[line];
        // Blanks around the key are dropped and the whole value is replaced, so "  Farbe = rot"
        // set to "blau" becomes "Farbe=blau".
        m_lines[line] = trimBlanks(QStringView(old).left(old.indexOf(u'='))).toString() + u'=' +
                        singleLine(value);
        return Status::success();
    }
    int insertAt = span.end;
    // The new key goes after the section's last non-blank line. With a header at 0, "a=1" at 1, an
    // empty line at 2 and the next header at 3, end is 3, insertAt steps back to 2, and the entry
    // goes in at index 2.
    while (insertAt > span.header + 1 && trimBlanks(m_lines[insertAt - 1]).isEmpty()) {
        --insertAt;
    }
    m_lines.insert(insertAt, entry);
    return Status::success();
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    const int line = findKey(findSection(section), key);
    if (line >= 0) {
        // Only the first matching key line is removed.
        m_lines.removeAt(line);
    }
}

void IniFile::removeSection(const QString& section)
{
    const Span span = findSection(section);
    if (span.header >= 0) {
        // Everything from the header up to the next header goes, including comments and blank
        // lines.
        m_lines.remove(span.header, span.end - span.header);
    }
}

} // namespace vm
