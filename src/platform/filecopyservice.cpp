/*
 * Copies files between folders with a progress dialog and user questions. copy() first makes the
 * folders, then for each file steps the dialog, checks that the target stays inside the
 * destination, asks before replacing, and calls copyFile. copyFile streams the file in 256 KiB
 * pieces into writeFileAtomically. m_cancelled is set by the dialog's Cancel button or a Cancel
 * answer. It is polled between files and, through processEvents, between pieces. fail closes the
 * dialog, shows the message and marks the result Failed.
 */
#include "platform/filecopyservice.h"

#include "common/atomicfile.h"
#include "common/safepath.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>

namespace vm {

namespace {

// keepGoing is asked once per piece, so a stop takes effect within one piece of this size.
constexpr qint64 kChunk = 256 * 1024;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

FileCopyService::FileCopyService(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
{}

FileCopyService::~FileCopyService()
{
    endProgress();
}

Status FileCopyService::copyFile(const QString& source, const QString& target,
                                 const std::function<bool()>& keepGoing)
{
    QFile in(source);
    // The link check comes before opening, so a link is refused even when its target is readable.
    if (QFileInfo(source).isSymLink()) {
        return Status::failure(
            QStringLiteral("\"%1\" ist ein Verweis und wird nicht kopiert.").arg(native(source)));
    }
    if (!in.open(QIODevice::ReadOnly)) {
        return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                   .arg(native(source), in.errorString()));
    }
    bool readFailed = false;
    bool stopped = false;
    // stopped and readFailed are set inside the writer so that the cause can be told apart
    // afterwards. Their messages take the place of the status writeFileAtomically gives.
    const Status written = writeFileAtomically(target, [&](QIODevice& out) {
        while (!in.atEnd()) {
            if (keepGoing && !keepGoing()) {
                stopped = true;
                return false;
            }
            const QByteArray chunk = in.read(kChunk);
            // An empty piece without an error is only the end of the file; the loop then ends
            // through atEnd.
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
                readFailed = true;
                return false;
            }
            // A short write ends the writer, and the result is then what writeFileAtomically
            // returns.
            if (out.write(chunk) != chunk.size()) {
                return false;
            }
        }
        return true;
    });
    // A stop is reported before a read failure, so a cancelled copy says "Abgebrochen.".
    if (stopped) {
        return Status::failure(QStringLiteral("Abgebrochen."));
    }
    if (readFailed) {
        return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                   .arg(native(source), in.errorString()));
    }
    return written;
}

void FileCopyService::beginProgress(const QString& title, int total)
{
    // An open dialog from earlier work is closed first, and an earlier cancel is forgotten, so it
    // cannot stop the new work.
    endProgress();
    m_cancelled = false;
    m_done = 0;
    m_progress = new QProgressDialog(m_owner);
    m_progress->setObjectName(QStringLiteral("FileCopyProgress"));
    m_progress->setWindowTitle(title);
    m_progress->setCancelButtonText(QStringLiteral("Abbrechen"));
    m_progress->setWindowModality(Qt::WindowModal);
    // Without these two settings, reaching the maximum would hide or reset the dialog before
    // endProgress.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(300);
    // With no steps the range is 0 to 1, not 0 to 0.
    m_progress->setRange(0, qMax(1, total));
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, &FileCopyService::cancel);
}

bool FileCopyService::step(const QString& name)
{
    if (m_progress) {
        m_progress->setLabelText(QStringLiteral("Kopiere \"%1\" ...").arg(native(name)));
        // The value counts steps begun before this one: with total 3, the third step shows 2.
        // Extra steps stay at the maximum.
        m_progress->setValue(qMin(m_done, m_progress->maximum()));
    }
    ++m_done;
    // processEvents lets a click on "Abbrechen" reach cancel() before the answer is returned.
    QCoreApplication::processEvents();
    return !m_cancelled;
}

void FileCopyService::endProgress()
{
    if (m_progress) {
        m_progress->hide();
        // deleteLater is used because this can run from within the dialog's own signal.
        m_progress->deleteLater();
        m_progress = nullptr;
    }
}

FileCopyService::Result FileCopyService::fail(Result result, const QString& message)
{
    endProgress();
    result.outcome = Outcome::Failed;
    result.message = message;
    Prompts::instance().error(m_owner, message);
    return result;
}

FileCopyService::Result FileCopyService::copy(const QString& sourceFolder,
                                              const QString& destinationFolder,
                                              const QStringList& folders, const QStringList& files)
{
    Result result;
    beginProgress(QStringLiteral("Kopieren"), files.size());
    const QDir source(sourceFolder);
    const QDir destination(destinationFolder);

    // A folder is made only where it stays inside the destination: a link
    // among the existing folders could lead anywhere.
    QStringList made{QString()};
    made += folders;
    // made starts with an empty entry that stands for the destination itself. That entry is
    // created without the link check. For folders {"a", "a/b"}, it makes the destination, then
    // "a", then "a/b".
    for (const QString& folder : made) {
        const QString path = folder.isEmpty() ? destinationFolder : destination.filePath(folder);
        if (!folder.isEmpty() && leadsOutside(destinationFolder, path)) {
            return fail(result,
                        QStringLiteral("Das Verzeichnis \"%1\" führt über einen Verweis aus "
                                       "\"%2\" hinaus; es wird nicht beschrieben.")
                            .arg(native(path), native(destinationFolder)));
        }
        if (!QDir().mkpath(path)) {
            return fail(result, QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.")
                                    .arg(native(path)));
        }
    }

    bool replaceAll = false;
    for (const QString& file : files) {
        if (!step(file)) {
            break;
        }
        Q_EMIT fileStarted(file);
        // Checked again because a receiver of fileStarted may call cancel().
        if (m_cancelled) {
            break;
        }
        const QString from = source.filePath(file);
        const QString to = destination.filePath(file);
        // The target's folder is checked, since it may be a link made earlier.
        if (leadsOutside(destinationFolder, QFileInfo(to).path())) {
            return fail(result,
                        QStringLiteral("Die Datei \"%1\" kann nicht nach \"%2\" kopiert werden: "
                                       "das Ziel führt über einen Verweis aus \"%3\" hinaus.")
                            .arg(native(from), native(to), native(destinationFolder)));
        }
        if (!QDir().mkpath(QFileInfo(to).path())) {
            return fail(result, QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.")
                                    .arg(native(QFileInfo(to).path())));
        }
        const QFileInfo existing(to);
        // isSymLink catches a dangling link, for which QFileInfo::exists() is false.
        if (!replaceAll && (existing.exists() || existing.isSymLink())) {
            // The question is parented on the progress dialog while it is shown, so it stands
            // above it.
            const Prompts::OverwriteAnswer answer = Prompts::instance().askOverwrite(
                m_progress ? static_cast<QWidget*>(m_progress.data()) : m_owner,
                QStringLiteral("Die Datei \"%1\" ist bereits vorhanden.\n\nSoll sie durch \"%2\" "
                               "ersetzt werden?")
                    .arg(native(to), native(from)),
                QStringLiteral("Datei ersetzen"));
            if (answer == Prompts::OverwriteAnswer::Cancel) {
                m_cancelled = true;
                break;
            }
            if (answer == Prompts::OverwriteAnswer::No) {
                ++result.skipped;
                continue;
            }
            // Only "Ja, alle" stops further questions; "Ja" asks again for the next existing file.
            replaceAll = answer == Prompts::OverwriteAnswer::YesToAll;
        }
        // Events are processed between pieces, so Cancel stops a large file in the middle.
        const Status status = copyFile(from, to, [this] {
            QCoreApplication::processEvents();
            return !m_cancelled;
        });
        // Cancel is checked before the status, so a stopped copy ends as Cancelled, not Failed.
        if (m_cancelled) {
            break;
        }
        if (!status) {
            return fail(result, QStringLiteral("Die Datei \"%1\" konnte nicht nach \"%2\" kopiert "
                                               "werden.\n%3")
                                    .arg(native(from), native(to), status.message()));
        }
        ++result.copied;
    }
    endProgress();
    // copied and skipped keep the counts reached so far, even when cancelled.
    if (m_cancelled) {
        result.outcome = Outcome::Cancelled;
    }
    return result;
}

} // namespace vm
