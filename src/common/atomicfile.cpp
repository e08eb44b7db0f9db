#include "common/atomicfile.h"

#include "common/timestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vm {

namespace {

const QLatin1StringView kTemporaryMarker(".vmtmp-");
constexpr qsizetype kRandomLength = 6;

Status writeFailure(const QString& path, const QString& reason)
{
    return Status::failure(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n%2")
                               .arg(QDir::toNativeSeparators(path), reason));
}

Status readFailure(const QString& path, const QString& reason)
{
    return Status::failure(QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden.\n%2")
                               .arg(QDir::toNativeSeparators(path), reason));
}

QString notRegularFile()
{
    return QStringLiteral("Sie ist keine gewöhnliche Datei, sondern ein Ordner, ein Gerät oder "
                          "eine Pipe.");
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// True when name ends in six ASCII letters or digits that follow position at.
bool hasRandomSuffix(QStringView name, qsizetype at)
{
    if (name.size() - at != kRandomLength) {
        return false;
    }
    for (qsizetype i = at; i < name.size(); ++i) {
        if (!isAsciiLetterOrDigit(name[i])) {
            return false;
        }
    }
    return true;
}

bool syncToDisk(QFile& file)
{
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// The device a writer writes into: collects small writes into pieces of
// kPieceSize bytes, passes them on to the target device and remembers the
// first write that failed, so that a writer that ignores what write returns
// cannot hide a full disk. A short write is followed by a write of the rest,
// whose failure carries the system's error text.
class CheckedDevice final : public QIODevice {
public:
    static constexpr qsizetype kPieceSize = 64 * 1024;

    explicit CheckedDevice(QIODevice& target)
        : m_target(target)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }

    // Passes on what is still collected; false when any write failed.
    bool finish() { return passCollected() && !m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override
    {
        if (m_failed) {
            return -1;
        }
        if (m_collected.size() + length > kPieceSize && !passCollected()) {
            return -1;
        }
        if (length >= kPieceSize) {
            return pass(data, length) ? length : -1;
        }
        m_collected.append(data, length);
        return length;
    }

private:
    bool passCollected()
    {
        const bool passed = m_failed || pass(m_collected.constData(), m_collected.size());
        m_collected.clear();
        return passed && !m_failed;
    }

    bool pass(const char* data, qint64 length)
    {
        qint64 done = 0;
        while (done < length) {
            const qint64 n = m_target.write(data + done, length - done);
            if (n <= 0) {
                m_failed = true;
                setErrorString(n < 0 ? m_target.errorString()
                                     : QStringLiteral("Es konnte nichts geschrieben werden."));
                return false;
            }
            done += n;
        }
        return true;
    }

    QIODevice& m_target;
    QByteArray m_collected;
    bool m_failed = false;
};

// Closes and removes a temporary file that will not be put in place.
void discard(QFile& file)
{
    file.close();
    QFile::remove(file.fileName());
}

} // namespace

Status writeChecked(QIODevice& device, const std::function<bool(QIODevice&)>& writer)
{
    CheckedDevice checked(device);
    const bool produced = writer(checked) && checked.finish();
    if (checked.failed()) {
        return Status::failure(checked.errorString());
    }
    if (!produced) {
        return Status::failure(QStringLiteral("Der Inhalt konnte nicht erzeugt werden."));
    }
    return Status::success();
}

QString temporaryNameFor(const QString& target)
{
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = target + kTemporaryMarker;
    for (qsizetype i = 0; i < kRandomLength; ++i) {
        name += QChar::fromLatin1(kChars[QRandomGenerator::global()->bounded(62)]);
    }
    return name;
}

std::filesystem::path toFilesystemPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

Status writeTemporaryFile(const QString& path, const std::function<bool(QIODevice&)>& writer,
                          QString& temporary)
{
    const QFileInfo target(path);
    QFile file;
    for (int attempt = 0;; ++attempt) {
        file.setFileName(temporaryNameFor(path));
        // Unbuffered: CheckedDevice collects small writes itself. A write the
        // file kept in its own buffer would fail only in a later flush, and a
        // short write there loses the system's error text.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            break;
        }
        const QFileInfo taken(file.fileName());
        if (attempt < 16 && (taken.exists() || taken.isSymLink())) {
            continue;
        }
        return writeFailure(path, file.errorString());
    }
    if (target.exists()) {
        file.setPermissions(target.permissions());
    }

    if (const Status written = writeChecked(file, writer); !written) {
        discard(file);
        return writeFailure(path, written.message());
    }
    if (!syncToDisk(file)) {
        const QString reason = qt_error_string(errno);
        discard(file);
        return writeFailure(path, reason);
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        QFile::remove(file.fileName());
        return writeFailure(path, reason);
    }
    temporary = file.fileName();
    return Status::success();
}

Status writeTemporaryFile(const QString& path, const QByteArray& content, QString& temporary)
{
    return writeTemporaryFile(
        path, [&content](QIODevice& device) { return device.write(content) == content.size(); },
        temporary);
}

Status writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer)
{
    const QFileInfo target(path);
    if (target.isSymLink()) {
        // Renaming over the link would replace it, writing through it could
        // reach a file outside the data folder; neither is what the user has.
        return writeFailure(path, QStringLiteral("Sie ist eine symbolische Verknüpfung und wird "
                                                 "nicht überschrieben."));
    }
    if (target.exists() && !target.isFile()) {
        return writeFailure(path, notRegularFile());
    }
    QString temporary;
    if (const Status status = writeTemporaryFile(path, writer, temporary); !status) {
        return status;
    }
    std::error_code error;
    std::filesystem::rename(toFilesystemPath(temporary), toFilesystemPath(path), error);
    if (error) {
        QFile::remove(temporary);
        return writeFailure(path, QString::fromLocal8Bit(error.message()));
    }
    return Status::success();
}

Status writeFileAtomically(const QString& path, const QByteArray& content)
{
    return writeFileAtomically(
        path, [&content](QIODevice& device) { return device.write(content) == content.size(); });
}

int removeLeftoverTemporaryFiles(const QString& folder)
{
    const QDir dir(folder);
    int removed = 0;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile()) {
            continue;
        }
        const QString name = entry.fileName();
        const qsizetype random = name.size() - kRandomLength;

        const qsizetype marker = random - kTemporaryMarker.size();
        // Only our own pattern counts: a name such as "LISTE.CSV.Backup" may
        // be the user's own copy.
        const bool leftover = marker > 0 &&
                              QStringView(name).sliced(marker).startsWith(kTemporaryMarker) &&
                              hasRandomSuffix(name, random);
        if (leftover && QFile::remove(entry.filePath())) {
            ++removed;
        }
    }
    return removed;
}

Status keepDamagedCopy(const QString& path, const QByteArray& bytes, const QDateTime& now,
                       QString* copyName)
{
    const QFileInfo info(path);
    QDateTime when = now;
    QString name;
    for (;;) {
        name = info.completeBaseName() + QStringLiteral("_beschädigt_") + timeStamp(when) + u'.' +
               info.suffix();
        if (!QFileInfo::exists(info.dir().filePath(name))) {
            break;
        }
        when = when.addSecs(1);
    }
    if (const Status status = writeFileAtomically(info.dir().filePath(name), bytes); !status) {
        return status;
    }
    if (copyName) {
        *copyName = name;
    }
    return Status::success();
}

Status readWholeFile(const QString& path, QByteArray& content)
{
    // Checked before opening: opening a FIFO waits for a writer, and reading a
    // device may never end.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        return readFailure(path, notRegularFile());
    }

    QFile file;
#ifdef Q_OS_WIN
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return readFailure(path, file.errorString());
    }
#else
    // Opened without blocking and checked again, in case the file was replaced
    // in between.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return readFailure(path, qt_error_string(errno));
    }
    struct CloseHandle {
        int fd;
        ~CloseHandle() { ::close(fd); }
    } closeHandle{fd};
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        return readFailure(path, qt_error_string(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return readFailure(path, notRegularFile());
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        return readFailure(path, file.errorString());
    }
#endif
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return readFailure(path, file.errorString());
    }
    file.close();
    content = std::move(data);
    return Status::success();
}

bool contentCutAtNul(const QByteArray& content)
{
    return content.contains('\0');
}

} // namespace vm
