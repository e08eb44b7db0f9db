// Update file lists: any bytes read as a list either fail as a whole, with no
// entry, or give one entry per line whose remote name is not empty and whose
// local path, joined to the program folder, stays inside it: every folder and
// file name in it is a plain name (no "..", ".", drive, separator or control
// character). The same bytes read as a version file give a first line that
// begins the bytes and holds no line end or NUL, and comparing version texts
// is a strict order.

#include "fuzzcheck.h"

#include "common/safepath.h"
#include "update/updaterules.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QList<vm::UpdateListEntry> entries{{QStringLiteral("alt"), QStringLiteral("alt")}};
    const vm::Status status = vm::parseUpdateList(bytes, entries);
    if (!status.ok()) {
        VM_FUZZ_CHECK(entries.isEmpty());
        VM_FUZZ_CHECK(!status.message().isEmpty());
    }
    const QString folder = QStringLiteral("/programm/velmarotte");
    for (const vm::UpdateListEntry& entry : entries) {
        VM_FUZZ_CHECK(!entry.remoteName.isEmpty());
        VM_FUZZ_CHECK(!entry.localPath.isEmpty());
        VM_FUZZ_CHECK(!entry.localPath.contains(u'\\'));
        for (const QString& name : entry.localPath.split(u'/')) {
            VM_FUZZ_CHECK(vm::isPlainFileName(name));
        }
        const QString joined = QDir::cleanPath(folder + u'/' + entry.localPath);
        VM_FUZZ_CHECK(joined.startsWith(folder + u'/'));
        VM_FUZZ_CHECK(joined == folder + u'/' + entry.localPath);
    }

    const vm::VersionCheck check = vm::checkVersionFile(bytes, QStringLiteral("3.1.0.0"));
    if (check.hasVersion) {
        VM_FUZZ_CHECK(bytes.startsWith(check.serverVersion));
        VM_FUZZ_CHECK(!check.serverVersion.contains('\r'));
        VM_FUZZ_CHECK(!check.serverVersion.contains('\n'));
        VM_FUZZ_CHECK(!check.serverVersion.contains('\0'));
    } else {
        VM_FUZZ_CHECK(check.serverVersion == "0.0.0.0");
    }
    const QByteArray half = bytes.left(bytes.size() / 2);
    const QByteArray rest = bytes.mid(bytes.size() / 2);
    const bool greater = vm::versionTextGreater(half, rest);
    const bool less = vm::versionTextGreater(rest, half);
    VM_FUZZ_CHECK(!(greater && less));
    VM_FUZZ_CHECK(greater || less || half == rest);
    VM_FUZZ_CHECK(!vm::versionTextGreater(half, half));
    return 0;
}
