#pragma once

#include "common/status.h"
#include "update/updaterules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vm {

// The requests the update makes. The program implements this with its HTTP
// client; tests use a fake.
class UpdateHttp {
public:
    virtual ~UpdateHttp() = default;
    // Fetches address into filePath, which is created or emptied first; a
    // body larger than maxBytes, an answer that is not a success or a broken
    // connection is a failure, after which the file may hold part of the
    // body.
    virtual Status getToFile(const QString& address, qint64 maxBytes, const QString& filePath) = 0;
};

// The update's requests and file work, without a window: reads the server's
// version, then fetches a release into the program folder. The program's own
// files (executable, help document) are left to the restart script; the
// further files of the release are put in place here, and only once every
// file of the release has arrived and the new executable looks like one.
class UpdateRunner {
public:
    static constexpr qint64 kMaxVersionBytes = 4 * 1024;
    static constexpr qint64 kMaxListBytes = 1024 * 1024;
    static constexpr qint64 kMaxFileBytes = qint64(1024) * 1024 * 1024;

    UpdateRunner(UpdateHttp& http, const QString& serverBase, const QString& programFolder);

    // Shows a status text; the window repaints there. May be empty.
    std::function<void(const QString&)> showStatus;

    // Deletes the local version file, fetches the server's into it (a failed
    // fetch leaves it empty) and compares its first line with runningVersion.
    VersionCheck CheckVersion(const QString& runningVersion);

    // Fetches the new executable and help document under their download
    // names, the update file list, and every file it names into a temporary
    // file beside its target (creating missing folders). Only when all
    // arrived, none is empty and the executable's first bytes fit format are
    // the listed files renamed over their targets and the list deleted.
    // After a failure no file of the program folder is replaced and nothing
    // that was downloaded is left behind.
    Status DownloadRelease(ExecutableFormat format = hostExecutableFormat());

    QString localPath(const QString& name) const;
    QString newExecutablePath() const { return localPath(kNewExecutableName); }
    QString newHelpFilePath() const { return localPath(kNewHelpFileName); }
    // The files of the last list read, with their paths in the program folder.
    const QList<UpdateListEntry>& listedFiles() const { return m_listed; }

private:
    void status(const QString& text);
    Status fetch(const QString& remoteName, qint64 maxBytes, const QString& path, bool allowEmpty);
    Status fetchListedFiles(QStringList& temporaries, QStringList& targets);
    Status putInPlace(QStringList& temporaries, const QStringList& targets);

    UpdateHttp& m_http;
    QString m_serverBase;
    QString m_programFolder;
    QList<UpdateListEntry> m_listed;
};

} // namespace vm
