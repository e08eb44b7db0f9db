/*
 * Puts several staged files in place as a group. stage writes each content to a temporary file and
 * records an Entry. commit then handles the entries in stage order: it keeps each old file under a
 * backup name and renames the temporary file over the target. On any failure, restore walks back
 * in reverse order, renaming the backups into place and removing files that are new. A single
 * failed stage sets m_failed, which makes commit refuse. The destructor and rollback remove
 * whatever temporary and backup files are left.
 */
#include "common/filetransaction.h"

#include "common/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace vm {

namespace {

Status failure(const QString& path, const QString& reason)
{
    return Status::failure(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n%2")
                               .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

FileTransaction::~FileTransaction()
{
    removeTemporaryFiles();
}

Status FileTransaction::stage(const QString& path, const QByteArray& content)
{
    if (QFileInfo(path).isSymLink()) {
        // m_failed is never reset, so later successful stages cannot make the transaction
        // committable again.
        m_failed = true;
        return failure(path, QStringLiteral("Die Datei ist eine Verknüpfung; sie wird nicht "
                                            "überschrieben."));
    }
    Entry entry;
    entry.target = path;
    // A failed writeTemporaryFile leaves no file behind, so no Entry is recorded.
    if (const Status status = writeTemporaryFile(path, content, entry.temporary); !status) {
        m_failed = true;
        return status;
    }
    m_entries.append(entry);
    return Status::success();
}

Status FileTransaction::commit()
{
    if (m_failed) {
        // The temporary files of the stages that succeeded are dropped as well.
        removeTemporaryFiles();
        return Status::failure(QStringLiteral("Die Dateien wurden nicht geschrieben."));
    }
    for (Entry& entry : m_entries) {
        std::error_code error;
        const QFileInfo info(entry.target);
        // isSymLink also catches a dangling link, for which exists() is false.
        entry.existed = info.exists() || info.isSymLink();
        if (entry.existed) {
            // Keep the old content under a second name until all files are in
            // place, so a later failure can put it back.
            entry.backup = temporaryNameFor(entry.target);
            // The hard link keeps the old content reachable after the rename replaces the name;
            // only when linking fails is a full copy made.
            std::filesystem::create_hard_link(toFilesystemPath(entry.target),
                                              toFilesystemPath(entry.backup), error);
            if (error && !QFile::copy(entry.target, entry.backup)) {
                entry.backup.clear();
                const Status status =
                    failure(entry.target, QString::fromLocal8Bit(error.message()));
                restore();
                return status;
            }
        }
        // This rename clears error on success, so an error left from a failed link that the copy
        // made up for does not carry over.
        std::filesystem::rename(toFilesystemPath(entry.temporary), toFilesystemPath(entry.target),
                                error);
        if (error) {
            const Status status = failure(entry.target, QString::fromLocal8Bit(error.message()));
            restore();
            return status;
        }
        // placed tells restore that this target must be undone, and tells removeTemporaryFiles
        // that the temporary name no longer exists.
        entry.placed = true;
    }
    // Backups are deleted only after every rename has succeeded.
    for (Entry& entry : m_entries) {
        if (!entry.backup.isEmpty()) {
            QFile::remove(entry.backup);
        }
    }
    m_entries.clear();
    return Status::success();
}

void FileTransaction::rollback()
{
    removeTemporaryFiles();
}

void FileTransaction::restore()
{
    // Entries are undone in reverse order, mirroring the order in which they were placed.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        Entry& entry = m_entries[i];
        std::error_code error;
        if (entry.placed) {
            if (entry.existed && !entry.backup.isEmpty()) {
                std::filesystem::rename(toFilesystemPath(entry.backup),
                                        toFilesystemPath(entry.target), error);
                // When the old content cannot be put back, its copy stays
                // where it is rather than being removed with the rest.
                entry.backup.clear();
            } else if (!entry.existed) {
                // A target that did not exist before the commit is removed again.
                QFile::remove(entry.target);
            }
            entry.placed = false;
        }
    }
    removeTemporaryFiles();
}

void FileTransaction::removeTemporaryFiles()
{
    for (const Entry& entry : m_entries) {
        if (!entry.placed) {
            QFile::remove(entry.temporary);
        }
        if (!entry.backup.isEmpty()) {
            QFile::remove(entry.backup);
        }
    }
    m_entries.clear();
}

} // namespace vm
