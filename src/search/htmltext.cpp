#include "search/htmltext.h"

#include "common/win1252.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
constexpr std::array<Entity, entityCount> makeTable()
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

constexpr std::array<Entity, entityCount> entityTable = makeTable();

// A name of 2 to 6 characters as one number, seven bits a character. Every
// known name is made of ASCII letters and digits, so a name holding any
// other character cannot be known and gets the key 0, which no name has.
constexpr std::uint64_t nameKey(std::u16string_view name)
{
    std::uint64_t key = 0;
    bool foreign = false;
    for (const char16_t c : name) {
        foreign |= unsigned(c) - 1 >= 127; // NUL or beyond ASCII
        key = key << 7 | (c & 127);
    }
    return foreign ? 0 : key;
}

struct Slot {
    std::uint64_t key = 0; // 0: free
    int code = 0;
};

constexpr std::size_t slotCount = 256; // a power of two, well above the 100 names

constexpr std::size_t firstSlot(std::uint64_t key)
{
    return std::size_t((key * 0x9E3779B97F4A7C15ULL) >> 56);
}

// Every name in an open-addressing hash table, built while compiling; a
// lookup costs one multiplication and a short probe.
constexpr std::array<Slot, slotCount> entitySlots = [] {
    std::array<Slot, slotCount> slots{};
    for (const Entity& entity : entityTable) {
        const std::uint64_t key = nameKey(entity.name);
        std::size_t slot = firstSlot(key);
        while (slots[slot].key != 0) {
            slot = (slot + 1) % slotCount;
        }
        slots[slot] = {key, entity.code};
    }
    return slots;
}();

int lookUpEntity(std::u16string_view name)
{
    if (qsizetype(name.size()) < shortestName || qsizetype(name.size()) > longestName) {
        return 0;
    }
    const std::uint64_t key = nameKey(name);
    if (key == 0) {
        return 0;
    }
    // The table has free slots, so every probe ends.
    for (std::size_t slot = firstSlot(key);; slot = (slot + 1) % slotCount) {
        if (entitySlots[slot].key == key) {
            return entitySlots[slot].code;
        }
        if (entitySlots[slot].key == 0) {
            return 0;
        }
    }
}

// Copies the characters from src on to dst up to the first "<" or "&" and
// returns where the copy stopped: at that character, or at end. Whole
// blocks of eight characters are copied and then looked at; this is safe as
// the caller's output buffer is as long as the input and dst never runs
// ahead of src.
const char16_t* copyUpToTagOrReference(const char16_t* src, const char16_t* end, char16_t*& dst)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi16(short(u'<'));
    const __m128i amp = _mm_set1_epi16(short(u'&'));
    while (end - src >= 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), block);
        const auto hits = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(block, open), _mm_cmpeq_epi16(block, amp))));
        if (hits != 0) {
            const int n = std::countr_zero(hits) / 2; // two mask bits a character
            dst += n;
            return src + n;
        }
        src += 8;
        dst += 8;
    }
#endif
    while (src < end && *src != u'<' && *src != u'&') {
        *dst++ = *src++;
    }
    return src;
}

// Where the name of a reference starting at name stops: at the first ";",
// "&", "<" or line break among its first seven characters. When there is
// none, the result lies more than longestName characters after name or is
// end, and the "&" before name starts no reference that can be decoded
// without a tag in between.
const char16_t* nameStop(const char16_t* name, const char16_t* end)
{
    static_assert(longestName + 1 <= 8);
#if defined(__SSE2__)
    if (end - name >= 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16(short(u';'))),
                         _mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'&')))),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'<'))),
                                      _mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'\r')))),
                         _mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'\n')))));
        // Two mask bits a character; the eighth character is not looked at.
        const auto hits = unsigned(_mm_movemask_epi8(stops)) & 0x3FFFU;
        return hits != 0 ? name + std::countr_zero(hits) / 2 : name + longestName + 1;
    }
#endif
    const char16_t* const limit = name + std::min<qsizetype>(end - name, longestName + 1);
    const char16_t* p = name;
    while (p < limit && *p != u';' && *p != u'&' && *p != u'<' && *p != u'\r' && *p != u'\n') {
        ++p;
    }
    return p;
}

// The first ">" from src on, or end when there is none.
const char16_t* findClose(const char16_t* src, const char16_t* end)
{
#if defined(__SSE2__)
    const __m128i close = _mm_set1_epi16(short(u'>'));
    while (end - src >= 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const auto hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(block, close)));
        if (hits != 0) {
            return src + std::countr_zero(hits) / 2;
        }
        src += 8;
    }
#endif
    while (src < end && *src != u'>') {
        ++src;
    }
    return src;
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
    // The text only shrinks, so it is written into a buffer of the input's
    // size. Tags are dropped as they are met, and a reference is recognised
    // in what remains of the text.
    const char16_t* src = html.utf16();
    const char16_t* const end = src + html.size();
    QString out(html.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* dst = begin;
    // The "&" of a reference whose name is split by a tag ("&am<b>p;" is
    // "&"), if any. It is written out at once and its name after it; when
    // the ";" comes, the name is looked up where it was written and, when
    // known, the "&" is overwritten with the character and the name taken
    // back.
    char16_t* amp = nullptr;

    while (src < end) {
        if (amp == nullptr) {
            src = copyUpToTagOrReference(src, end, dst);
            if (src == end) {
                break;
            }
            if (*src == u'&') {
                // Mostly the name and its ";" follow without a tag: looked up
                // in the input, and copied as they are when unknown.
                const char16_t* const name = src + 1;
                const char16_t* const stop = nameStop(name, end);
                const bool inReach = stop != end && stop - name <= longestName;
                if (inReach && *stop == u';') {
                    const auto length = std::size_t(stop - name);
                    if (const int code = lookUpEntity(std::u16string_view(name, length))) {
                        *dst++ = char16_t(code);
                    } else {
                        std::copy(src, stop + 1, dst);
                        dst += length + 2;
                    }
                    src = stop + 1;
                    continue;
                }
                if (inReach && *stop == u'<') {
                    amp = dst;
                }
                // Otherwise a further "&", a line break, the end of the text
                // or a name too long for any known one: the "&" stays and
                // what follows is read as ordinary text.
                *dst++ = u'&';
                ++src;
                continue;
            }
        }
        const char16_t c = *src;
        if (c == u'<') {
            // An unclosed tag takes the rest of the text with it.
            const char16_t* const close = findClose(src + 1, end);
            src = close == end ? end : close + 1;
            continue;
        }
        // From here on a reference split by a tag is being read.
        ++src;
        if (c == u'&') {
            amp = dst; // a further "&" starts a new reference
            *dst++ = c;
            continue;
        }
        if (c == u';') {
            const int code = lookUpEntity(std::u16string_view(amp + 1, std::size_t(dst - amp - 1)));
            if (code != 0) {
                *amp = char16_t(code);
                dst = amp + 1;
            } else {
                *dst++ = c;
            }
            amp = nullptr;
            continue;
        }
        *dst++ = c;
        // A line break ends the name without a ";", and a name longer than
        // any known one can never be decoded.
        if (c == u'\r' || c == u'\n' || dst - amp - 1 > longestName) {
            amp = nullptr;
        }
    }
    out.truncate(dst - begin);
    return out;
}

int EntityChar(QStringView name)
{
    return lookUpEntity(std::u16string_view(name.utf16(), std::size_t(name.size())));
}

QStringList entityNames()
{
    QStringList names;
    names.reserve(entityCount);
    for (const Entity& entity : entityTable) {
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
