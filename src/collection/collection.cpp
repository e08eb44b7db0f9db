/*
 * Holds the five item lists and connects each to its file in the data folder through a fixed table
 * of names and layouts. It loads, reloads and saves lists by tab index. For each list it tracks
 * the damage found at the last read and offers one way to lift the write block that damage causes.
 */
#include "collection/collection.h"

#include "common/atomicfile.h"

#include "collection/listfile.h"

#include <QDir>
#include <QFileInfo>

namespace vm {

namespace {

// The order must match ListIndex, since the tab index picks the entry.
constexpr std::array<ListInfo, kListCount> kLists = {{
    {u"Lokomotiven", u"LOCOMOTIVES.CSV", "SheetLOK", "GridLOK", Layout::Vehicle},
    {u"Waggons", u"WAGGONS.CSV", "SheetWAGON", "GridWAG", Layout::Vehicle},
    {u"Zubehör", u"SUPPLIES.CSV", "SheetSUPPLIES", "GridSUPPLIES", Layout::Accessory},
    {u"Wunschliste", u"WANTED.CSV", "SheetWANTED", "GridWANTED", Layout::Vehicle},
    {u"Verkäufe", u"SALES.CSV", "SheetSALES", "GridSALES", Layout::Vehicle},
}};

} // namespace

const ListInfo& listInfo(int index)
{
    // An out-of-range index is clamped: -1 gives the first list and 7 the last.
    return kLists[qBound(0, index, kListCount - 1)];
}

Collection::Collection(const ProgramPaths& paths)
    : m_paths(paths)
{
    for (int i = 0; i < kListCount; ++i) {
        // Each list starts empty with its layout, so a list without a file still has its columns.
        m_lists[i] = ItemList::empty(kLists[i].layout);
    }
}

QString Collection::listFilePath(int index) const
{
    return m_paths.dataFile(QString::fromUtf16(listInfo(index).fileName));
}

void Collection::createDataFolder() const
{
    QDir().mkpath(m_paths.dataFolder());
}

Status Collection::reload(int index)
{
    ItemList& list = m_lists[index];
    Status status = Status::success();
    const QString path = listFilePath(index);
    // Cleared before reading, so a list whose file was removed or mended loses its old damage.
    m_damage[index] = ListFileDamage();
    // A dangling link does not exist but is still handed to the loader, so it is reported instead
    // of silently giving an empty list.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        status = LoadListFile(list, path, &m_damage[index]);
    }
    ApplyColumnLayout(list);
    return status;
}

QStringList Collection::loadAll()
{
    QStringList errors;
    for (int i = 0; i < kListCount; ++i) {
        const Status status = reload(i);
        if (!status) {
            errors.append(status.message());
        }
    }
    return errors;
}

Status Collection::keepDamagedCopy(int index, const QDateTime& now, QString* copyName)
{
    const QString path = listFilePath(index);
    QByteArray bytes;
    if (const Status status = readWholeFile(path, bytes); !status) {
        return status;
    }
    // The copy is made before anything is written, so a failed copy leaves the damaged file
    // untouched.
    if (const Status status = vm::keepDamagedCopy(path, bytes, now, copyName); !status) {
        return status;
    }
    ItemList& list = m_lists[index];
    const QString reason = list.writeBlockReason();
    // The block is lifted only for this save; if writing fails, the old reason is put back and the
    // damage is kept.
    list.allowWrites();
    if (const Status status = SaveListFile(list, path); !status) {
        list.blockWrites(reason);
        return status;
    }
    m_damage[index] = ListFileDamage();
    return Status::success();
}

Status Collection::save(int index) const
{
    return SaveListFile(m_lists[index], listFilePath(index));
}

} // namespace vm
