/*
 * Copies a picture file or a pasted image into the data folder under a new, time-stamped name.
 * AddPictureFile reads the source bytes and checks them with QImageReader, while AddPastedPicture
 * encodes the image as PNG in memory. Both hand the bytes to storeUnderFreeName. It tries the name
 * for each second in turn until one is free, writes the file atomically and checks its size. The
 * result carries a Status, the chosen name on success, and notAPicture when the input was no
 * image.
 */
#include "images/picturefiles.h"

#include "common/atomicfile.h"
#include "common/safepath.h"
#include "common/timestamp.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <functional>
#include <optional>

namespace vm {

namespace {

QString plainNamePart(QString text)
{
    for (QChar& c : text) {
        // Each unit is swapped one for one, so the length is kept: "a/b:c" becomes "a_b_c".
        if (c.unicode() < 32 || c == u'/' || c == u'\\' || c == u':' || c == u'@') {
            c = u'_';
        }
    }
    return text;
}

// The path of name in the data folder when nothing of that name exists there
// yet (a dangling link counts as something).
std::optional<QString> freePath(const QString& dataFolder, const QString& name)
{
    const std::optional<QString> path = joinSafely(dataFolder, name);
    if (!path) {
        return std::nullopt;
    }
    const QFileInfo info(*path);
    // QFileInfo::exists follows links, so a dangling link reports false, and isSymLink is what
    // catches it.
    if (info.exists() || info.isSymLink()) {
        return std::nullopt;
    }
    return path;
}

// Writes content under the first free name that nameAt gives for when, when
// plus a second, and so on.
AddPictureResult storeUnderFreeName(const QString& dataFolder, const QByteArray& content,
                                    const QDateTime& when,
                                    const std::function<QString(const QDateTime&)>& nameAt,
                                    const QString& shownName)
{
    AddPictureResult result;
    if (!QFileInfo(dataFolder).isDir()) {
        result.status = Status::failure(
            QStringLiteral("Das Bild \"%1\" konnte nicht übernommen werden: Der Datenordner "
                           "\"%2\" fehlt.")
                .arg(shownName, QDir::toNativeSeparators(dataFolder)));
        return result;
    }
    QDateTime at = when;
    std::optional<QString> target;
    QString name;
    // A day of taken names is far more than any folder holds; the bound only
    // keeps a name that can never be joined from looping for ever.
    for (int attempt = 0; attempt < 86400 && !target; ++attempt) {
        name = nameAt(at);
        // A name that is not a plain file name ends the search at once, and the failure message
        // then shows that name.
        if (!isPlainFileName(name)) {
            break;
        }
        target = freePath(dataFolder, name);
        // Each try moves on by one second, so a clash at T is retried with the name for T+1s.
        at = at.addSecs(1);
    }
    if (!target) {
        result.status = Status::failure(
            QStringLiteral("Das Bild \"%1\" konnte nicht übernommen werden: Im Datenordner ist "
                           "kein freier Dateiname \"%2\" zu finden.")
                .arg(shownName, name));
        return result;
    }
    if (const Status written = writeFileAtomically(*target, content); !written) {
        result.status =
            Status::failure(QStringLiteral("Das Bild \"%1\" konnte nicht übernommen werden: %2")
                                .arg(shownName, written.message()));
        return result;
    }
    // On a size mismatch the written file is removed, so no partial picture is left under the new
    // name.
    if (QFileInfo(*target).size() != content.size()) {
        QFile::remove(*target);
        result.status = Status::failure(
            QStringLiteral("Das Bild \"%1\" konnte nicht vollständig übernommen werden.")
                .arg(shownName));
        return result;
    }
    result.name = name;
    return result;
}

} // namespace

QString pictureFileName(const QString& sourcePath, const QDateTime& when)
{
    const QFileInfo info(sourcePath);
    const QString fileName = info.fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A leading dot (".jpg") is part of the name, as for any hidden file.
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    QString name = plainNamePart(base) + u'_' + timeStamp(when) + plainNamePart(extension);
    // Trailing dots and blanks are chopped, so "a." ends as "a_" plus the stamp, without the dot.
    while (name.endsWith(u'.') || name.endsWith(u' ')) {
        name.chop(1);
    }
    return name;
}

AddPictureResult AddPictureFile(const QString& dataFolder, const QString& sourcePath,
                                const QDateTime& now)
{
    const QString shownName = QDir::toNativeSeparators(sourcePath);
    QByteArray content;
    if (const Status read = readWholeFile(sourcePath, content); !read) {
        AddPictureResult result;
        result.status =
            Status::failure(QStringLiteral("Das Bild \"%1\" konnte nicht übernommen werden: %2")
                                .arg(shownName, read.message()));
        return result;
    }
    // Judged by the bytes read, so the file checked is the file copied.
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The check reads the buffer of bytes, and notAPicture tells this case apart from read or
    // write failures.
    if (!reader.canRead()) {
        AddPictureResult result;
        result.status = Status::failure(QString::fromUtf16(kInvalidPictureMessage));
        result.notAPicture = true;
        return result;
    }
    return storeUnderFreeName(
        dataFolder, content, now,
        [&](const QDateTime& at) { return pictureFileName(sourcePath, at); }, shownName);
}

AddPictureResult AddPastedPicture(const QString& dataFolder, const QImage& image,
                                  const QDateTime& now)
{
    AddPictureResult result;
    if (image.isNull()) {
        result.status = Status::failure(QStringLiteral("Es ist kein Bild zum Einfügen da."));
        result.notAPicture = true;
        return result;
    }
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    // The pasted image is encoded as PNG into content, and that in-memory PNG is what
    // storeUnderFreeName writes to disk.
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        result.status = Status::failure(
            QStringLiteral("Das eingefügte Bild konnte nicht als PNG gespeichert werden: %1")
                .arg(writer.errorString()));
        return result;
    }
    return storeUnderFreeName(
        dataFolder, content, now,
        [](const QDateTime& at) {
            // Pasted pictures are named "Bild_" plus the stamp plus ".png", and the stamp moves on
            // a second per taken name.
            return QStringLiteral("Bild_") + timeStamp(at) + QStringLiteral(".png");
        },
        QStringLiteral("Eingefügtes Bild"));
}

} // namespace vm
