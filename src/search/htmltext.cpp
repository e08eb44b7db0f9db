#include "search/htmltext.h"

#include "common/win1252.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <string_view>

namespace vm {

namespace {

struct Entity {
    std::u16string_view name;
    int code;
};

// The Latin-1 names in code order, starting at 160 ("nbsp").
constexpr std::array<std::u16string_view, 96> latin1Names = {
    u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",
    u"uml",    u"copy",   u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",
    u"deg",    u"plusmn", u"sup2",   u"sup3",   u"acute",  u"micro",  u"para",   u"middot",
    u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12", u"frac34", u"iquest",
    u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil",
    u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",
    u"ETH",    u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",
    u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",   u"Yacute", u"THORN",  u"szlig",
    u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig",  u"ccedil",
    u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",
    u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide",
    u"oslash", u"ugrave", u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
};

constexpr int entityCount = int(latin1Names.size()) + 4;
constexpr qsizetype shortestName = 2;
constexpr qsizetype longestName = 6;

// The whole table in table order: the Latin-1 names, then the four names of
// the characters HTML itself uses. A non-breaking space is taken as a plain
// blank.
std::array<Entity, entityCount> makeTable()
{
    std::array<Entity, entityCount> table{};
    for (std::size_t k = 0; k < latin1Names.size(); ++k) {
        table[k] = {latin1Names[k], 160 + int(k)};
    }
    table[0].code = 32;
    table[96] = {u"quot", 34};
    table[97] = {u"amp", 38};
    table[98] = {u"lt", 60};
    table[99] = {u"gt", 62};
    return table;
}

const std::array<Entity, entityCount>& entityTable()
{
    static const std::array<Entity, entityCount> table = makeTable();
    return table;
}

// The same entries sorted by name, for a binary search.
const std::array<Entity, entityCount>& entitiesByName()
{
    static const std::array<Entity, entityCount> sorted = [] {
        std::array<Entity, entityCount> table = entityTable();
        std::sort(table.begin(), table.end(),
                  [](const Entity& a, const Entity& b) { return a.name < b.name; });
        return table;
    }();
    return sorted;
}

// Pass one: every tag dropped, the text between tags kept as it is.
QString withoutTags(QStringView html)
{
    QString out;
    out.reserve(html.size());
    qsizetype pos = 0;
    while (pos < html.size()) {
        const qsizetype open = html.indexOf(u'<', pos);
        if (open < 0) {
            out += html.mid(pos);
            break;
        }
        out += html.mid(pos, open - pos);
        const qsizetype close = html.indexOf(u'>', open + 1);
        if (close < 0) {
            break; // an unclosed tag takes the rest of the text with it
        }
        pos = close + 1;
    }
    return out;
}

// Pass two: the known named references replaced by their characters.
QString withReferencesDecoded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype amp = text.indexOf(u'&', pos);
        if (amp < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, amp - pos);
        // The name runs to a ";" that comes before any line break or further
        // "&". The scan stops once the name is longer than any known name:
        // such a reference is copied unchanged, and copying it character by
        // character from the "&" on gives the same text, so the work per
        // "&" stays bounded.
        qsizetype end = amp + 1;
        while (end < text.size() && end - amp - 1 <= longestName) {
            const QChar c = text[end];
            if (c == u';' || c == u'&' || c == u'\r' || c == u'\n') {
                break;
            }
            ++end;
        }
        if (end < text.size() && text[end] == u';') {
            const int code = EntityChar(text.mid(amp + 1, end - amp - 1));
            if (code != 0) {
                out += QChar(char16_t(code));
                pos = end + 1;
                continue;
            }
        }
        out += u'&';
        pos = amp + 1;
    }
    return out;
}

bool isKeptInForm(unsigned char byte)
{
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9')) {
        return true;
    }
    switch (byte) {
    case '!':
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '-':
    case '.':
    case '@':
    case '_':
        return true;
    default:
        return false;
    }
}

} // namespace

QString HtmlToText(QStringView html)
{
    if (html.isEmpty()) {
        return QString();
    }
    return withReferencesDecoded(withoutTags(html));
}

int EntityChar(QStringView name)
{
    if (name.size() < shortestName || name.size() > longestName) {
        return 0;
    }
    const std::u16string_view key(name.utf16(), std::size_t(name.size()));
    const auto& table = entitiesByName();
    const auto it =
        std::lower_bound(table.begin(), table.end(), key,
                         [](const Entity& e, std::u16string_view k) { return e.name < k; });
    return it != table.end() && it->name == key ? it->code : 0;
}

QStringList entityNames()
{
    QStringList names;
    names.reserve(entityCount);
    for (const Entity& entity : entityTable()) {
        names.append(QString::fromUtf16(entity.name.data(), qsizetype(entity.name.size())));
    }
    return names;
}

QString FormUrlEncode(QStringView text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    const QByteArray bytes = encodeWindows1252(text);
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (isKeptInForm(byte)) {
            out += ch;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hexDigits[byte >> 4];
            out += hexDigits[byte & 0x0F];
        }
    }
    return QString::fromLatin1(out);
}

} // namespace vm
