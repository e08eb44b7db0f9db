#pragma once

#include "common/status.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QProgressDialog;
class QWidget;

namespace vm {

// Copies files from one folder into another the way a file manager does:
// the destination and its sub-folders are created, an existing file is only
// replaced after the user agreed ("Ja", "Ja, alle", "Nein", "Abbrechen"), a
// progress dialog names the file being copied and can stop the copy at any
// time, and a failed copy is reported with the file's name. Every file is
// written through a temporary file that replaces the target only when
// complete, so a full disk or a stop never leaves a half file, and nothing is
// ever written through a symbolic link or outside the destination folder.
class FileCopyService : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Done, Cancelled, Failed };
    struct Result {
        Outcome outcome = Outcome::Done;
        int copied = 0;
        int skipped = 0; // existing files the user chose to keep
        QString message; // why it failed, as shown to the user
    };

    // owner is the parent of the dialogs and questions.
    explicit FileCopyService(QWidget* owner);
    ~FileCopyService() override;

    // Copies the files (paths relative to both folders, "/" between parts)
    // from sourceFolder into destinationFolder and makes the folders listed
    // (relative too) even when empty. Stops at the first failure, after
    // showing it.
    Result copy(const QString& sourceFolder, const QString& destinationFolder,
                const QStringList& folders, const QStringList& files);

    // The same progress dialog for other long work: begin with the number of
    // steps, step before each one (false once the user cancelled), end.
    void beginProgress(const QString& title, int total);
    bool step(const QString& name);
    void endProgress();

    // Stops the work in hand as soon as the current file's copy notices it.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

    // Copies one file through a temporary file beside target that replaces
    // target only when complete and synced. A source or target that is a
    // symbolic link is refused; keepGoing is asked between pieces and stops
    // the copy, leaving target as it was, when it returns false.
    static Status copyFile(const QString& source, const QString& target,
                           const std::function<bool()>& keepGoing = {});

Q_SIGNALS:
    // Emitted before each file is copied, with its relative path.
    void fileStarted(const QString& relative);

private:
    Result fail(Result result, const QString& message);

    QWidget* m_owner = nullptr;
    QPointer<QProgressDialog> m_progress;
    int m_done = 0;
    bool m_cancelled = false;
};

} // namespace vm
