/*
 * Turns the format names QImageReader reports into the name filter of the picture open dialog.
 * readablePictureFormats gives the names sorted. pictureOpenFilter lower-cases and de-duplicates
 * them, then walks the knownFormats table so that aliases of one format end up in a single entry.
 * Names left over get an entry of their own. It puts one combined "Alle Bilddateien" entry first,
 * then "Alle Dateien", then the format entries sorted case-insensitively, all joined by ";;".
 */
#include "images/pictureformats.h"

#include <QImageReader>
#include <QStringList>
#include <algorithm>

namespace vm {

namespace {

// formats and extensions can differ in order: JPEG's reader names start with "jpeg", but its
// extensions start with "jpg", so "*.jpg" leads its patterns.
struct FormatEntry {
    const char* description;
    QList<const char*> formats;    // QImageReader's names that belong to the entry
    QList<const char*> extensions; // the file name extensions offered
};

// Formats known by name, with the extensions their files carry. A format
// not listed here is offered under its own name as extension.
const QList<FormatEntry>& knownFormats()
{
    static const QList<FormatEntry> kFormats = {
        {"Windows-Bitmap", {"bmp", "dib"}, {"bmp", "dib"}},
        {"Windows-Mauszeiger", {"cur"}, {"cur"}},
        {"GIF-Bild", {"gif"}, {"gif"}},
        {"Apple-Symbol", {"icns"}, {"icns"}},
        {"Windows-Symbol", {"ico"}, {"ico"}},
        {"JPEG-Bild", {"jpeg", "jpg", "jpe", "jfif"}, {"jpg", "jpeg", "jpe", "jfif"}},
        {"MNG-Animation", {"mng"}, {"mng"}},
        {"Portable Bitmap", {"pbm"}, {"pbm"}},
        {"Portable Graymap", {"pgm"}, {"pgm"}},
        {"PNG-Bild", {"png"}, {"png"}},
        {"Portable Pixmap", {"ppm"}, {"ppm"}},
        {"SVG-Grafik", {"svg", "svgz"}, {"svg", "svgz"}},
        {"TGA-Bild", {"tga"}, {"tga"}},
        {"TIFF-Bild", {"tif", "tiff"}, {"tif", "tiff"}},
        {"WAP-Bitmap", {"wbmp"}, {"wbmp"}},
        {"WebP-Bild", {"webp"}, {"webp"}},
        {"X11-Bitmap", {"xbm"}, {"xbm"}},
        {"X11-Pixmap", {"xpm"}, {"xpm"}},
    };
    return kFormats;
}

QString patterns(const QStringList& extensions)
{
    QStringList lower;
    QStringList upper;
    for (const QString& extension : extensions) {
        lower << QStringLiteral("*.") + extension.toLower();
        upper << QStringLiteral("*.") + extension.toUpper();
    }
    return (lower + upper).join(u' ');
}

} // namespace

QList<QByteArray> readablePictureFormats()
{
    QList<QByteArray> formats = QImageReader::supportedImageFormats();
    // QByteArray sorts by byte value, so upper-case names would come before lower-case ones.
    std::sort(formats.begin(), formats.end());
    return formats;
}

QString pictureOpenFilter(const QList<QByteArray>& formats)
{
    // Empty names are dropped, and "JPEG" and "jpeg" become one name, so no format is offered
    // twice.
    QList<QByteArray> remaining;
    for (const QByteArray& format : formats) {
        const QByteArray lower = format.toLower();
        if (!lower.isEmpty() && !remaining.contains(lower)) {
            remaining << lower;
        }
    }
    std::sort(remaining.begin(), remaining.end());

    QStringList entries;
    QStringList all;
    for (const FormatEntry& known : knownFormats()) {
        // One reader name is enough to offer the whole entry: if only "jpg" is reported, all four
        // JPEG extensions are still offered.
        const bool readable = std::any_of(known.formats.begin(), known.formats.end(),
                                          [&](const char* f) { return remaining.contains(f); });
        if (!readable) {
            continue;
        }
        QStringList extensions;
        for (const char* extension : known.extensions) {
            extensions << QString::fromLatin1(extension);
        }
        // Every alias is taken out of remaining, so that "jfif", for example, does not come back
        // as an entry of its own in the loop below.
        for (const char* format : known.formats) {
            remaining.removeAll(QByteArray(format));
        }
        all << extensions;
        entries << QString::fromUtf8(known.description) + QStringLiteral(" (") +
                       patterns(extensions) + u')';
    }
    // A format missing from the table uses its name as extension and description: "xyz" gives
    // "XYZ-Bild (*.xyz *.XYZ)".
    for (const QByteArray& format : remaining) {
        const QString extension = QString::fromLatin1(format);
        all << extension;
        entries << extension.toUpper() + QStringLiteral("-Bild (") + patterns({extension}) + u')';
    }
    std::sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringList filter;
    // With no formats at all, the filter is just "Alle Dateien (*.*)".
    if (!all.isEmpty()) {
        filter << QStringLiteral("Alle Bilddateien (") + patterns(all) + u')';
    }
    filter << QStringLiteral("Alle Dateien (*.*)");
    filter << entries;
    return filter.join(QStringLiteral(";;"));
}

QString pictureOpenFilter()
{
    return pictureOpenFilter(readablePictureFormats());
}

} // namespace vm
