/*
 * Writes a backup into a ZIP archive and reads one back into a data folder. writeZip builds the
 * archive inside a QSaveFile, adding folder entries first and then streaming each file through
 * addFile. The target only appears once commit succeeds, and every failure cancels the write.
 * extractZipData makes two passes over the archive. The first checks every entry name with
 * safeZipEntryPath and keeps those below "DATA/". The second creates folders and writes each file
 * through writeFileAtomically.
 */
#include "backup/backupzip.h"

#include "common/atomicfile.h"
#include "common/timestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

namespace vm {

namespace {

// Files are copied in pieces of 64 KiB in both directions, so a large file is never held in memory
// whole.
constexpr qint64 kChunk = 64 * 1024;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

Status zipFailure(const QString& zipPath, const QString& detail)
{
    return Status::failure(
        QStringLiteral("Die ZIP-Datei \"%1\" konnte nicht geschrieben werden: %2")
            .arg(native(zipPath), detail));
}

Status unzipFailure(const QString& zipPath, const QString& detail)
{
    return Status::failure(QStringLiteral("Die ZIP-Datei \"%1\" kann nicht gelesen werden: %2")
                               .arg(native(zipPath), detail));
}

// The high 16 bits of the external attributes hold the Unix mode when an archive was made on such
// a system; the entry counts as a link when its file-type field equals kLink.
bool isLinkEntry(const QuaZipFileInfo64& info)
{
    constexpr quint32 kTypeMask = 0170000;
    constexpr quint32 kLink = 0120000;
    return ((info.externalAttr >> 16) & kTypeMask) == kLink;
}

// Copies one file into the open archive under name.
Status addFile(QuaZip& zip, const QString& zipPath, const QString& source, const QString& name)
{
    QFile in(source);
    // A symbolic link is refused here as well as in the listing, so a link that appears after the
    // job was planned is not followed into its target.
    if (QFileInfo(source).isSymLink() || !in.open(QIODevice::ReadOnly)) {
        return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                   .arg(native(source), in.errorString()));
    }
    QuaZipFile out(&zip);
    // QuaZipNewInfo with the source path takes the entry's time stamp from that file.
    if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name, source))) {
        return zipFailure(
            zipPath, QStringLiteral("Eintrag \"%1\" (Fehler %2)").arg(name).arg(out.getZipError()));
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                       .arg(native(source), in.errorString()));
        }
        if (out.write(chunk) != chunk.size()) {
            return zipFailure(zipPath, out.errorString());
        }
    }
    // Closing the entry finishes its sizes and check sum, so the zip error is only meaningful
    // after close.
    out.close();
    if (out.getZipError() != UNZ_OK) {
        return zipFailure(
            zipPath, QStringLiteral("Eintrag \"%1\" (Fehler %2)").arg(name).arg(out.getZipError()));
    }
    return Status::success();
}

} // namespace

QString backupZipName(const QDateTime& now)
{
    return QStringLiteral("Sicherung-") + timeStamp(now) + QStringLiteral(".zip");
}

Status writeZip(const QString& zipPath, const CopyJob& job, const QString& prefix,
                const ZipProgress& progress)
{
    // Tested before QSaveFile is made, because committing over a link would replace the link
    // rather than write through it.
    if (QFileInfo(zipPath).isSymLink()) {
        return zipFailure(zipPath, QStringLiteral("Der Name ist ein Verweis."));
    }
    QSaveFile save(zipPath);
    // Never written in place: a stopped backup must not leave half an archive.
    save.setDirectWriteFallback(false);
    QuaZip zip(&save);
    // With auto-close, closing the archive would also close the save file, and commit needs it
    // still open.
    zip.setAutoClose(false);
    zip.setUtf8Enabled(true);
    // Zip64 lets entries and archives grow past the 4 GiB limit of the plain format.
    zip.setZip64Enabled(true);
    if (!zip.open(QuaZip::mdCreate)) {
        return zipFailure(zipPath, save.errorString());
    }
    // Folder entries, named with a trailing "/", come first so that empty folders also exist in
    // the archive.
    for (const QString& folder : job.folders) {
        QuaZipFile entry(&zip);
        const QString name = prefix + folder + u'/';
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name, job.sourcePath(folder)))) {
            zip.close();
            save.cancelWriting();
            return zipFailure(zipPath, QStringLiteral("Eintrag \"%1\"").arg(name));
        }
        entry.close();
    }
    for (const QString& file : job.files) {
        // The progress callback runs only before files, not folders; a false answer drops the
        // temporary file.
        if (progress && !progress(file)) {
            zip.close();
            save.cancelWriting();
            return Status::failure(QStringLiteral("Abgebrochen."));
        }
        if (const Status status = addFile(zip, zipPath, job.sourcePath(file), prefix + file);
            !status) {
            zip.close();
            save.cancelWriting();
            return status;
        }
    }
    // Closing writes the central directory; an error there means the archive is incomplete, so it
    // is cancelled rather than committed.
    zip.close();
    if (zip.getZipError() != UNZ_OK) {
        save.cancelWriting();
        return zipFailure(zipPath, QStringLiteral("Fehler %1").arg(zip.getZipError()));
    }
    if (!save.commit()) {
        return zipFailure(zipPath, save.errorString());
    }
    return Status::success();
}

std::optional<QString> safeZipEntryPath(const QString& entryName)
{
    // For example, "DATA\\sub\\" becomes "DATA/sub" and is accepted, while "DATA/../x" or "C:x"
    // gives nothing.
    QString name = entryName;
    name.replace(u'\\', u'/');
    if (name.endsWith(u'/')) {
        name.chop(1);
    }
    if (name.isEmpty() || name.startsWith(u'/')) {
        return std::nullopt;
    }
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch()) {
        return std::nullopt;
    }
    const QStringList parts = name.split(u'/');
    for (const QString& part : parts) {
        // An empty part comes from "//" inside the name and is refused like "." and "..".
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..")) {
            return std::nullopt;
        }
        for (const QChar c : part) {
            if (c.unicode() < 32 || c.unicode() == 127) {
                return std::nullopt;
            }
        }
    }
    return name;
}

Status extractZipData(const QString& zipPath, const QString& folder, const ZipProgress& progress)
{
    QuaZip zip(zipPath);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip)) {
        return unzipFailure(zipPath, QStringLiteral("Keine gültige ZIP-Datei."));
    }
    // First every name: a single one leading outside stops everything before
    // a file is written.
    struct Entry {
        QString name;     // as stored
        QString relative; // below DATA
        // Decided from the stored name, because the checked path has already lost its trailing
        // separator.
        bool folder = false;
    };
    QList<Entry> entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            return unzipFailure(zipPath, QStringLiteral("Fehler %1").arg(zip.getZipError()));
        }
        const std::optional<QString> path = safeZipEntryPath(info.name);
        if (!path) {
            return Status::failure(
                QStringLiteral("Die ZIP-Datei \"%1\" enthält den Eintrag \"%2\", der aus dem "
                               "Zielverzeichnis herausführt. Es wurde nichts wiederhergestellt.")
                    .arg(native(zipPath), info.name));
        }
        // The name check above runs first, so even an entry that is left out here stops the
        // extraction when it leads outside. "DATA/" is matched in exact letter case, and an entry
        // named just "DATA" is skipped.
        if (isLinkEntry(info) || !path->startsWith(QStringLiteral("DATA/"))) {
            continue;
        }
        entries.append(
            {info.name, path->mid(5), info.name.endsWith(u'/') || info.name.endsWith(u'\\')});
    }
    // The loop also ends on a read error, so this tells a damaged directory apart from its normal
    // end.
    if (zip.getZipError() != UNZ_OK) {
        return unzipFailure(zipPath, QStringLiteral("Fehler %1").arg(zip.getZipError()));
    }
    // Reached when no usable entry lies below "DATA", before any folder is made.
    if (entries.isEmpty()) {
        return Status::failure(QStringLiteral("Die ZIP-Datei \"%1\" enthält keinen Ordner DATA.")
                                   .arg(native(zipPath)));
    }

    const QDir target(folder);
    if (!QDir().mkpath(folder)) {
        return Status::failure(QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.")
                                   .arg(native(folder)));
    }
    for (const Entry& entry : entries) {
        const QString path = target.filePath(entry.relative);
        if (entry.folder) {
            if (!QDir().mkpath(path)) {
                return Status::failure(
                    QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.")
                        .arg(native(path)));
            }
            continue;
        }
        if (progress && !progress(entry.relative)) {
            return Status::failure(QStringLiteral("Abgebrochen."));
        }
        // Each file's parent folder is made here, because an archive need not hold folder entries.
        if (!QDir().mkpath(QFileInfo(path).path())) {
            return Status::failure(
                QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.")
                    .arg(native(QFileInfo(path).path())));
        }
        // The entry is found again by its stored name, case-sensitively, so names that differ only
        // in letter case each reach their own data.
        if (!zip.setCurrentFile(entry.name, QuaZip::csSensitive)) {
            return unzipFailure(zipPath, entry.name);
        }
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) {
            return unzipFailure(zipPath, entry.name);
        }
        // The check sum is tested when the entry is closed: a damaged entry
        // makes the writer fail, so its file is never put in place.
        const Status written = writeFileAtomically(path, [&in](QIODevice& out) {
            while (!in.atEnd()) {
                const QByteArray chunk = in.read(kChunk);
                // An empty piece without an error just continues; only a zip error ends the copy
                // and leaves the target untouched.
                if (chunk.isEmpty() && in.getZipError() != UNZ_OK) {
                    return false;
                }
                if (out.write(chunk) != chunk.size()) {
                    return false;
                }
            }
            in.close();
            return in.getZipError() == UNZ_OK;
        });
        if (!written) {
            return Status::failure(
                QStringLiteral("Der Eintrag \"%1\" der ZIP-Datei \"%2\" kann nicht "
                               "entpackt werden: %3")
                    .arg(entry.name, native(zipPath), written.message()));
        }
    }
    return Status::success();
}

} // namespace vm
