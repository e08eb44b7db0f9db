// RTF: any bytes read as RTF give a document whose RTF is 7-bit ASCII and
// reads back as the same document, so writing it again gives the same
// bytes; any plain text written as RTF reads back as the same text.
// Needs a QGuiApplication (fonts): run it on the offscreen platform.

#include "fuzzcheck.h"

#include "common/richtext.h"

#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <QTextDocument>

#include <cstring>

namespace {

void setUp(QTextDocument& doc)
{
    // A fixed default font, so that the written RTF does not depend on the
    // fonts of the machine.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(12);
    doc.setDefaultFont(font);
}

bool isSevenBit(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// RTF as the program writes it for doc; it must read back as a document
// that is written the same way.
QByteArray checkWrittenReadsBack(const QTextDocument& doc)
{
    const QByteArray rtf = vm::writeRtf(doc);
    VM_FUZZ_CHECK(vm::looksLikeRtf(rtf));
    VM_FUZZ_CHECK(isSevenBit(rtf));
    QTextDocument again;
    setUp(again);
    vm::readRtf(rtf, again);
    VM_FUZZ_CHECK(vm::writeRtf(again) == rtf);
    return rtf;
}

// Text whose characters RTF carries as they are: no control characters but
// TAB and line ends, no object placeholders, no lone surrogates.
bool isCarriedText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0x7F || c == 0xFFFC) {
            return false;
        }
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()) {
                return false;
            }
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    static int argc = 1;
    static char name[] = "fuzz_richtext";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The input as a description file.
    QTextDocument doc;
    setUp(doc);
    vm::readRtf(bytes, doc);
    checkWrittenReadsBack(doc);

    // The input as UTF-16 text typed into the editor.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);
    QTextDocument typed;
    setUp(typed);
    typed.setPlainText(text);
    const QByteArray rtf = checkWrittenReadsBack(typed);
    if (isCarriedText(text)) {
        QTextDocument read;
        setUp(read);
        vm::readRtf(rtf, read);
        VM_FUZZ_CHECK(read.toRawText() == typed.toRawText());
    }
    return 0;
}
