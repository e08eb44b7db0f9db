// HTML-to-text: the result of any text is the one a plain reading of the
// rules gives (tags dropped first, then each "&name;" looked up, the scan for
// ";" ending at a line break or the next "&"); it is never longer than the
// input, and text without "<" and "&" comes back unchanged. Form URL
// encoding: the result holds only the kept characters, "+" and "%xx", and
// decodes back to the Windows-1252 bytes of the text.

#include "fuzzcheck.h"

#include "common/win1252.h"
#include "search/htmltext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace {

// A direct reading of the rules, without the shortcuts of the real routine;
// quadratic at worst, so it is only run on inputs of moderate size.
QString plainHtmlToText(const QString& html)
{
    QString withoutTags;
    bool inTag = false;
    for (const QChar c : html) {
        if (inTag) {
            inTag = c != u'>';
        } else if (c == u'<') {
            inTag = true;
        } else {
            withoutTags += c;
        }
    }
    QString out;
    qsizetype i = 0;
    while (i < withoutTags.size()) {
        const QChar c = withoutTags[i];
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < withoutTags.size() && withoutTags[j] != u';' && withoutTags[j] != u'&' &&
               withoutTags[j] != u'\r' && withoutTags[j] != u'\n') {
            ++j;
        }
        if (j < withoutTags.size() && withoutTags[j] == u';') {
            const QString name = withoutTags.mid(i + 1, j - i - 1);
            const int code = vm::EntityChar(name);
            out += code != 0 ? QString(QChar(char16_t(code))) : withoutTags.mid(i, j - i + 1);
            i = j + 1;
        } else {
            out += u'&';
            ++i;
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1; // upper-case digits are never written
}

bool isKeptInForm(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           QByteArray("!$'()*-.@_").contains(c);
}

void checkFormUrlEncode(const QString& text)
{
    const QString encoded = vm::FormUrlEncode(text);
    const QByteArray ascii = encoded.toLatin1();
    VM_FUZZ_CHECK(QString::fromLatin1(ascii) == encoded);
    QByteArray decoded;
    for (qsizetype k = 0; k < ascii.size(); ++k) {
        const char c = ascii[k];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%') {
            VM_FUZZ_CHECK(k + 2 < ascii.size());
            const int high = hexValue(ascii[k + 1]);
            const int low = hexValue(ascii[k + 2]);
            VM_FUZZ_CHECK(high >= 0 && low >= 0);
            const char byte = char(high * 16 + low);
            // A byte that may stand for itself is never escaped.
            VM_FUZZ_CHECK(!isKeptInForm(byte) && byte != ' ');
            decoded += byte;
            k += 2;
        } else {
            VM_FUZZ_CHECK(isKeptInForm(c));
            decoded += c;
        }
    }
    VM_FUZZ_CHECK(decoded == vm::encodeWindows1252(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString html =
        vm::decodeWindows1252(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));

    const QString text = vm::HtmlToText(html);
    VM_FUZZ_CHECK(text.size() <= html.size());
    if (!html.contains(u'<') && !html.contains(u'&')) {
        VM_FUZZ_CHECK(text == html);
    }
    if (!html.contains(u'&')) {
        // Without references no "<" can come back after the tags are gone.
        VM_FUZZ_CHECK(!text.contains(u'<'));
    }
    if (html.size() <= 64 * 1024) {
        VM_FUZZ_CHECK(text == plainHtmlToText(html));
    }

    // The input as a reference name.
    const int code = vm::EntityChar(html);
    VM_FUZZ_CHECK(code >= 0 && code <= 255);
    VM_FUZZ_CHECK((code != 0) == vm::entityNames().contains(html));

    checkFormUrlEncode(html);
    return 0;
}
