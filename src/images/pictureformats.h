#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vm {

// The title of the dialog in which the user picks a picture to add.
inline constexpr char16_t kPictureOpenTitle[] = u"Bild laden";

// The picture formats this program can read (QImageReader's names, such as
// "jpeg", "png", "webp"), sorted.
QList<QByteArray> readablePictureFormats();

// The name filter of the picture open dialog for formats: all readable
// picture files together first, then "Alle Dateien (*.*)", then one entry
// per format (aliases such as "jpg" and "jpeg" in one entry), entries
// separated by ";;". Each pattern is given in lower and upper case, so that
// "FOTO.JPG" is offered where names are case-sensitive.
QString pictureOpenFilter(const QList<QByteArray>& formats);
QString pictureOpenFilter();

} // namespace vm
