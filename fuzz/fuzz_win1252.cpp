// Windows-1252: every byte decodes to one character and encodes back to the
// same byte; any text encodes to one byte per character and the bytes decode
// to the text wherever the code page holds its characters.

#include "fuzzcheck.h"

#include "common/win1252.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cstring>

namespace {

const QSet<char16_t>& codePageCharacters()
{
    static const QSet<char16_t> characters = [] {
        QSet<char16_t> set;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            set.insert(vm::decodeWindows1252(QByteArrayView(&byte, 1)).at(0).unicode());
        }
        return set;
    }();
    return characters;
}

void checkBytes(QByteArrayView bytes)
{
    const QString text = vm::decodeWindows1252(bytes);
    VM_FUZZ_CHECK(text.size() == bytes.size());
    VM_FUZZ_CHECK(vm::encodeWindows1252(text) == bytes);
}

void checkText(const QString& text)
{
    const QByteArray encoded = vm::encodeWindows1252(text);
    QByteArray appended("vorher");
    vm::appendWindows1252(appended, text);
    VM_FUZZ_CHECK(appended == "vorher" + encoded);

    // Walk the text and the decoded bytes side by side: a surrogate pair is
    // one "?", a character the code page lacks is "?", any other character
    // comes back as it was.
    const QString decoded = vm::decodeWindows1252(encoded);
    qsizetype j = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++j) {
        VM_FUZZ_CHECK(j < decoded.size());
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            VM_FUZZ_CHECK(decoded[j] == u'?');
            ++i;
        } else if (codePageCharacters().contains(c)) {
            VM_FUZZ_CHECK(decoded[j].unicode() == c);
        } else {
            VM_FUZZ_CHECK(decoded[j] == u'?');
        }
    }
    VM_FUZZ_CHECK(j == decoded.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));

    // The same bytes as UTF-16 text, as the program holds any text.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    checkText(text);
    return 0;
}
