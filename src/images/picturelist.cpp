/*
 * Keeps the editor's picture list. Moves exchange neighbours after a bounds check. Deletion takes
 * an entry out and removes its file only when neither the rest of the list nor any other row's
 * Attach cell names it, as pictureNamedElsewhere finds by scanning each list's Attach column.
 */
#include "images/picturelist.h"

#include "collection/attachcell.h"
#include "collection/listfile.h"
#include "common/safepath.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

namespace vm {

// Any index outside 0 to count - 1 gives false, and so does every index when count is 0.
bool canMovePictureLeft(int index, int count)
{
    return index > 0 && index < count;
}

bool canMovePictureRight(int index, int count)
{
    // With count 1, count - 1 is 0, so nothing can move right.
    return index >= 0 && index < count - 1;
}

int movePictureLeft(QStringList& pictures, int index)
{
    if (!canMovePictureLeft(index, int(pictures.size()))) {
        return index;
    }
    pictures.swapItemsAt(index, index - 1);
    return index - 1;
}

int movePictureRight(QStringList& pictures, int index)
{
    if (!canMovePictureRight(index, int(pictures.size()))) {
        return index;
    }
    pictures.swapItemsAt(index, index + 1);
    return index + 1;
}

bool pictureNamedElsewhere(const QString& name, const QList<const ItemList*>& lists,
                           RecordPlace self)
{
    for (int l = 0; l < lists.size(); ++l) {
        const ItemList* list = lists[l];
        if (!list) {
            continue;
        }
        const int column = ColumnByHeader(*list, QStringLiteral("Attach"));
        if (column < 0) {
            continue;
        }
        for (int r = 1; r < list->rowCount(); ++r) {
            // With list -1, as for a record not yet in a list, no row is skipped and every row is
            // searched.
            if (l == self.list && r == self.row) {
                continue;
            }
            const AttachCell attach = readAttachCell(list->cell(r, column));
            if (attach.pictures.contains(name, Qt::CaseInsensitive) ||
                attach.descriptionFile.compare(name, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
    }
    return false;
}

PictureDeletion DeletePictureNumber(QStringList& pictures, int number, const QString& dataFolder,
                                    const QList<const ItemList*>& lists, RecordPlace self)
{
    PictureDeletion deletion;
    if (number < 1 || number > pictures.size()) {
        return deletion;
    }
    // The entry is taken out before the checks, so it goes even when the file stays. Because the
    // check runs against the remaining entries, ["a.jpg", "a.jpg"] with number 2 keeps a.jpg on
    // disk.
    deletion.name = pictures.takeAt(number - 1);
    const QString& name = deletion.name;
    if (isProgramFileName(name) || name.startsWith(QLatin1String("CFG-"), Qt::CaseInsensitive) ||
        pictures.contains(name, Qt::CaseInsensitive) || pictureNamedElsewhere(name, lists, self)) {
        return deletion;
    }
    // A name that joinSafely rejects, or one that names no regular file such as a folder, is left
    // alone with success.
    const std::optional<QString> path = joinSafely(dataFolder, name);
    if (!path || !QFileInfo(*path).isFile()) {
        return deletion;
    }
    QFile file(*path);
    if (file.remove()) {
        deletion.fileDeleted = true;
    } else {
        deletion.status =
            Status::failure(QStringLiteral("Die Bilddatei \"%1\" konnte nicht gelöscht werden: %2")
                                .arg(name, file.errorString()));
    }
    return deletion;
}

} // namespace vm
