#include "common/filetransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vm {

namespace {

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
}

QString systemText(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

Status failure(const QString& path, const QString& reason)
{
    return Status::failure(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n%2")
                               .arg(QDir::toNativeSeparators(path), reason));
}

bool syncToDisk(QFile& file)
{
    if (!file.flush()) {
        return false;
    }
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Writes content to a new file at path, checking every step; a failure
// names target, the file the user knows.
Status writeNewFile(const QString& path, const QByteArray& content, const QString& target)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        return failure(target, file.errorString());
    }
    qint64 done = 0;
    while (done < content.size()) {
        const qint64 n = file.write(content.constData() + done, content.size() - done);
        if (n <= 0) {
            const QString reason = file.errorString();
            file.close();
            QFile::remove(path);
            return failure(target, reason);
        }
        done += n;
    }
    if (!syncToDisk(file)) {
        const QString reason = file.errorString().isEmpty()
                                   ? QString::fromLocal8Bit(strerror(errno))
                                   : file.errorString();
        file.close();
        QFile::remove(path);
        return failure(target, reason);
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        QFile::remove(path);
        return failure(target, reason);
    }
    return Status::success();
}

} // namespace

QString temporaryNameFor(const QString& target)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = target + QStringLiteral(".vmtmp-");
    for (int i = 0; i < 6; ++i) {
        name += QChar::fromLatin1(kLetters[QRandomGenerator::global()->bounded(62)]);
    }
    return name;
}

FileTransaction::~FileTransaction()
{
    removeTemporaryFiles();
}

Status FileTransaction::stage(const QString& path, const QByteArray& content)
{
    if (QFileInfo(path).isSymLink()) {
        m_failed = true;
        return failure(path, QStringLiteral("Die Datei ist eine Verknüpfung; sie wird nicht "
                                            "überschrieben."));
    }
    for (int attempt = 0;; ++attempt) {
        const QString temporary = temporaryNameFor(path);
        if (QFileInfo::exists(temporary) || QFileInfo(temporary).isSymLink()) {
            if (attempt < 10) {
                continue;
            }
        }
        const Status status = writeNewFile(temporary, content, path);
        if (!status) {
            m_failed = true;
            return status;
        }
        Entry entry;
        entry.target = path;
        entry.temporary = temporary;
        m_entries.append(entry);
        return Status::success();
    }
}

Status FileTransaction::commit()
{
    if (m_failed) {
        removeTemporaryFiles();
        return Status::failure(QStringLiteral("Die Dateien wurden nicht geschrieben."));
    }
    for (Entry& entry : m_entries) {
        std::error_code error;
        const QFileInfo info(entry.target);
        entry.existed = info.exists() || info.isSymLink();
        if (entry.existed) {
            // Keep the old content under a second name until all files are in
            // place, so a later failure can put it back.
            entry.backup = temporaryNameFor(entry.target);
            std::filesystem::create_hard_link(fsPath(entry.target), fsPath(entry.backup), error);
            if (error && !QFile::copy(entry.target, entry.backup)) {
                entry.backup.clear();
                const Status status = failure(entry.target, systemText(error));
                restore();
                return status;
            }
        }
        std::filesystem::rename(fsPath(entry.temporary), fsPath(entry.target), error);
        if (error) {
            const Status status = failure(entry.target, systemText(error));
            restore();
            return status;
        }
        entry.placed = true;
    }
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
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        Entry& entry = m_entries[i];
        std::error_code error;
        if (entry.placed) {
            if (entry.existed && !entry.backup.isEmpty()) {
                std::filesystem::rename(fsPath(entry.backup), fsPath(entry.target), error);
                // When the old content cannot be put back, its copy stays
                // where it is rather than being removed with the rest.
                entry.backup.clear();
            } else if (!entry.existed) {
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
