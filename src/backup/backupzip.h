#pragma once

#include "backup/backup.h"
#include "common/status.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vm {

// Called before each file with its path relative to the folder; returning
// false stops the work.
using ZipProgress = std::function<bool(const QString& relative)>;

// The name of a ZIP file the backup writes: "Sicherung-" + time stamp + ".zip".
QString backupZipName(const QDateTime& now);

// Writes every folder and file of job into a new ZIP file at zipPath, each
// entry named prefix + its relative path (prefix "DATA/" for a backup of the
// data folder, empty for one of the whole program folder). The archive is
// written beside zipPath under a temporary name and put in place only when
// complete, so a full disk or a stop leaves no half archive and any older
// file at zipPath as it was. A zipPath that is a symbolic link is refused.
Status writeZip(const QString& zipPath, const CopyJob& job, const QString& prefix,
                const ZipProgress& progress = {});

// The relative path, with "/" between its parts, that a ZIP entry's name
// leads to inside the folder it is extracted into; nothing for a name that
// would lead elsewhere: empty, absolute, starting with a drive ("C:"), or
// holding "." or ".." as a part or a control character. "\" counts as a
// separator as well. A folder entry's trailing "/" is dropped.
std::optional<QString> safeZipEntryPath(const QString& entryName);

// Extracts the entries of zipPath below the folder "DATA" into folder
// (created when missing), without that first part: "DATA/LOK.CSV" becomes
// folder/LOK.CSV. Every name is checked before anything is written, and one
// that would lead outside folder fails the whole extraction. Entries that
// are symbolic links are left out. An archive without entries below "DATA"
// fails, as does an entry whose data are damaged (its file is not written).
Status extractZipData(const QString& zipPath, const QString& folder,
                      const ZipProgress& progress = {});

} // namespace vm
