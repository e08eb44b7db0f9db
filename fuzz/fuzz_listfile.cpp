// List files: any bytes read as a list give a rectangular table; the list
// written and read again gives the same cells without loss or damage, and
// writing is stable. A
// list written, changed in one cell and written again gives the bytes of the
// changed list written from scratch, so the lines kept from the first write
// are never stale.

#include "fuzzcheck.h"

#include "collection/itemlist.h"
#include "collection/listfile.h"

#include <QByteArray>
#include <QString>

namespace {

bool sameCells(const vm::ItemList& a, const vm::ItemList& b)
{
    if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount()) {
        return false;
    }
    for (int r = 0; r < a.rowCount(); ++r) {
        if (a.row(r) != b.row(r)) {
            return false;
        }
    }
    return true;
}

// A list with the same cells that never was read or written.
vm::ItemList freshCopy(const vm::ItemList& list)
{
    vm::ItemList copy(list.layout());
    copy.setColumnCount(list.columnCount());
    copy.setRowCount(list.rowCount());
    for (int r = 0; r < list.rowCount(); ++r) {
        copy.setRow(r, list.row(r));
    }
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const vm::Layout layout = size % 2 == 0 ? vm::Layout::Vehicle : vm::Layout::Accessory;

    vm::ItemList list(layout);
    vm::readListFileContent(list, content);
    for (int r = 0; r < list.rowCount(); ++r) {
        VM_FUZZ_CHECK(list.row(r).size() == list.columnCount());
    }

    // Whatever was read is written without loss and reads back undamaged.
    bool lossless = false;
    const QByteArray written = vm::listFileContent(list, &lossless);
    VM_FUZZ_CHECK(lossless);
    vm::ItemList again(layout);
    const vm::ListFileDamage damage = vm::readListFileContent(again, written);
    VM_FUZZ_CHECK(!damage.cutAtNul && damage.overlongLines == 0);
    VM_FUZZ_CHECK(sameCells(list, again));
    VM_FUZZ_CHECK(vm::listFileContent(again) == written);
    VM_FUZZ_CHECK(vm::listFileContent(list) == written);

    // Reading the written bytes into the list changes nothing.
    vm::readListFileContent(list, written);
    VM_FUZZ_CHECK(sameCells(list, again));

    // Change one cell (or add one), then write again.
    if (list.rowCount() > 0) {
        const int row = int(size % std::size_t(list.rowCount()));
        const int column = list.columnCount() > 0 ? int(size % std::size_t(list.columnCount())) : 0;
        list.setCell(row, column, list.cell(row, column) + QStringLiteral("ä"));
    } else {
        list.setCell(0, 0, QStringLiteral("#"));
    }
    VM_FUZZ_CHECK(vm::listFileContent(list) == vm::listFileContent(freshCopy(list)));

    // The layout's columns and headers on top of whatever was read.
    vm::ApplyColumnLayout(list);
    VM_FUZZ_CHECK(list.columnCount() == vm::layoutColumnCount(layout));
    for (int r = 0; r < list.rowCount(); ++r) {
        VM_FUZZ_CHECK(list.row(r).size() == list.columnCount());
    }
    VM_FUZZ_CHECK(vm::listFileContent(list) == vm::listFileContent(freshCopy(list)));
    return 0;
}
