/*
 * Classifies file names and file heads for a record's attachments, and reads and writes the Attach
 * cell. The cell is comma text: an optional description file first, then pictures, then an "@"
 * item for the spare-part path. writeAttachCell lays items out so that readAttachCell puts each
 * back in the same field.
 */
#include "collection/attachcell.h"

#include "common/commatext.h"

namespace vm {

namespace {

QString extensionOf(const QString& name)
{
    // For "a.b.JPG" this gives "jpg"; a name without a dot gives empty text, which matches none of
    // the lists.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

} // namespace

bool isProgramFileName(const QString& name)
{
    static const QStringList kExtensions = {
        QStringLiteral("csv"), QStringLiteral("ini"), QStringLiteral("ger"),
        QStringLiteral("exe"), QStringLiteral("dll"), QStringLiteral("html"),
        QStringLiteral("htm"), QStringLiteral("bat"), QStringLiteral("cmd"),
    };
    return kExtensions.contains(extensionOf(name.trimmed()));
}

bool isPictureFileName(const QString& name)
{
    static const QStringList kExtensions = {
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),
        QStringLiteral("png"),  QStringLiteral("bmp"),  QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("tif"),  QStringLiteral("tiff"),
        QStringLiteral("ico"),  QStringLiteral("svg"),  QStringLiteral("emf"),
        QStringLiteral("wmf"),
    };
    return kExtensions.contains(extensionOf(name.trimmed()));
}

bool canBeDescriptionName(const QString& name)
{
    return !name.trimmed().isEmpty() && !isProgramFileName(name) && !isPictureFileName(name) &&
           !name.startsWith(QLatin1String("CFG-"), Qt::CaseInsensitive);
}

bool looksLikeDescriptionContent(const QByteArray& head)
{
    // Pictures and documents that carry no NUL byte in their first bytes;
    // every other binary format is recognised by its NUL bytes.
    static const QByteArray kSignatures[] = {
        QByteArray("\xFF\xD8\xFF"), QByteArray("\x89PNG"), QByteArray("GIF87a"),
        QByteArray("GIF89a"),       QByteArray("%PDF-"),   QByteArray("PK\x03\x04"),
    };
    // Signatures are tested before the byte order mark, so a known binary head is refused even
    // when it has no NUL byte.
    for (const QByteArray& signature : kSignatures) {
        if (head.startsWith(signature)) {
            return false;
        }
    }
    const bool utf16 = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    return utf16 || !head.contains('\0');
}

AttachCell readAttachCell(const QString& cell)
{
    AttachCell attach;
    const QStringList items = readCommaText(cell);
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        // Any item holding "@" is the spare-part path, even the first one; a later such item
        // overwrites an earlier one.
        if (item.contains(u'@')) {
            attach.sparePartPath = QString(item).remove(u'@');
        } else if (i == 0 && canBeDescriptionName(item)) {
            attach.descriptionFile = item;
        } else if (!item.isEmpty()) {
            attach.pictures.append(item);
        }
    }
    return attach;
}

QString writeAttachCell(const AttachCell& attach)
{
    // The description and its comma are always written, even when empty. The comma after an empty
    // description keeps the first picture out of the first position, where it could be read as the
    // description.
    QString cell = quoteCommaItem(attach.descriptionFile) + u',';
    for (const QString& picture : attach.pictures) {
        cell += quoteCommaItem(picture) + u',';
    }
    if (!attach.sparePartPath.isEmpty()) {
        // The extra comma puts an empty item before "@", which is skipped on reading: "d.txt",
        // "p.jpg" and "x" give "d.txt,p.jpg,,@x".
        cell += u',' + quoteCommaItem(u'@' + attach.sparePartPath);
    }
    return cell;
}

} // namespace vm
