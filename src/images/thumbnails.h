#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace vm {

// A thumbnail of the picture file at path that fits into box with its
// proportions kept, decoded at reduced size (JPEG decodes at a fraction of its
// size, so a large photograph never sits in memory whole). The picture is
// turned as its EXIF orientation says, so a photograph taken upright shows
// upright. Pictures smaller than box keep their size. A missing or unreadable
// file gives a null image.
QImage loadThumbnail(const QString& path, const QSize& box);

// The whole picture at path, turned by its EXIF orientation when
// autoTransform; a missing or unreadable file gives a null image.
QImage loadPicture(const QString& path, bool autoTransform = true);

// True when image shows a picture: not null and more than a single pixel.
bool holdsPicture(const QImage& image);

} // namespace vm
