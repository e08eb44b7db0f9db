// Comma text: the items read from any text are written and read back as the
// same items; so are any items without a NUL (a NUL ends comma text).

#include "fuzzcheck.h"

#include "common/commatext.h"
#include "common/win1252.h"

#include <QString>
#include <QStringList>

namespace {

void checkWrittenItemsReadBack(const QStringList& items)
{
    const QString written = vm::writeCommaText(items);
    VM_FUZZ_CHECK(vm::readCommaText(written) == items);
    QString joined;
    for (qsizetype k = 0; k < items.size(); ++k) {
        joined += (k > 0 ? QStringLiteral(",") : QString()) + vm::quoteCommaItem(items[k]);
    }
    if (items.size() != 1 || !items.first().isEmpty()) {
        VM_FUZZ_CHECK(joined == written);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text =
        vm::decodeWindows1252(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));

    // The input as comma text, the way Attach cells and column lists are read.
    const QStringList items = vm::readCommaText(text);
    for (const QString& item : items) {
        VM_FUZZ_CHECK(!item.contains(QChar(u'\0')));
    }
    checkWrittenItemsReadBack(items);

    // The input as items of its own: one per line, NULs taken out.
    QString withoutNul = text;
    withoutNul.remove(QChar(u'\0'));
    checkWrittenItemsReadBack(withoutNul.split(u'\n'));
    return 0;
}
