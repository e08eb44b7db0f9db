#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vm {

// Replaces several files together: each new content is first written in full
// to a temporary file beside its target, and only when all of them were
// written are they put in place, in the order they were staged. When one
// cannot be put in place, the files already replaced get their old content
// back and files that did not exist before are removed again, so a failed
// transaction leaves every file as it was.
class FileTransaction {
public:
    FileTransaction() = default;
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;
    // Temporary files of a transaction that was not committed are removed.
    ~FileTransaction();

    // Writes content to a temporary file beside path. A target that is a
    // symbolic link is refused: putting the file in place would replace the
    // link, and writing through it could reach outside the folder.
    Status stage(const QString& path, const QByteArray& content);

    // Puts the staged files in place. Without a successful stage nothing is
    // done; after a failure of stage, commit refuses.
    Status commit();

    // Drops the staged files; the targets stay untouched.
    void rollback();

    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    struct Entry {
        QString target;
        QString temporary;
        QString backup; // hard link or copy of the old file while committing
        bool existed = false;
        bool placed = false;
    };

    void restore();
    void removeTemporaryFiles();

    QList<Entry> m_entries;
    bool m_failed = false;
};

} // namespace vm
