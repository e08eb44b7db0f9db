/*
 * Reads picture files with QImageReader. When the reader knows the stored size, loadThumbnail sets
 * a scaled size so the picture is decoded already small. Otherwise it decodes the whole picture
 * and shrinks it afterwards.
 */
#include "images/thumbnails.h"

#include <QImageReader>
#include <algorithm>

namespace vm {

QImage loadThumbnail(const QString& path, const QSize& box)
{
    if (box.isEmpty()) {
        return QImage();
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        // The size is not known before decoding: read it whole and shrink.
        const QImage image = reader.read();
        // A picture that already fits is returned unscaled.
        if (image.isNull() || (image.width() <= box.width() && image.height() <= box.height())) {
            return image;
        }
        return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The scaled size applies to the picture as stored; the turn comes after.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    // Example: stored 4000x3000 with a 90° turn is shown as 3000x4000. Fitted into 200x200 it
    // becomes 150x200, the reader is asked for 200x150, and the turn gives 150x200.
    const QSize shown = turned ? stored.transposed() : stored;
    QSize fitted = shown;
    if (shown.width() > box.width() || shown.height() > box.height()) {
        fitted = shown.scaled(box, Qt::KeepAspectRatio);
        // A very thin picture such as 10000x1 scales to 100x0 in a 100x100 box; the clamp makes it
        // 100x1.
        fitted = QSize(std::max(1, fitted.width()), std::max(1, fitted.height()));
    }
    reader.setScaledSize(turned ? fitted.transposed() : fitted);
    return reader.read();
}

QImage loadPicture(const QString& path, bool autoTransform)
{
    QImageReader reader(path);
    reader.setAutoTransform(autoTransform);
    return reader.read();
}

bool holdsPicture(const QImage& image)
{
    // A 1x1 image counts as no picture.
    return !image.isNull() && (image.width() > 1 || image.height() > 1);
}

} // namespace vm
