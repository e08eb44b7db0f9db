#pragma once

#include "common/programpaths.h"
#include "common/status.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vm {

// "Sichern" is enabled when a folder is chosen that is not the program folder
// itself, written with or without a trailing separator. The texts are
// compared exactly, letter case included.
bool backupEnabled(const QString& folderText, const QString& programFolder);

// "Wiederherstellen" is enabled for a chosen folder that is not the data
// folder and whose first "DATA" (letter case as written) forms its last four
// characters, or for a ZIP file (see isZipFileName).
bool restoreEnabled(const QString& folderText, const QString& dataFolder);

// True when text names a ZIP file: it ends in ".zip" in any letter case.
bool isZipFileName(const QString& text);

// The contents of one folder to be copied into another. Paths in folders and
// files are relative to both roots, with "/" between their parts; folders
// lists every sub-folder (parents before their children, so empty ones are
// made too), files every regular file. Symbolic links and special files are
// never copied, nor followed into: they are listed in skipped.
struct CopyJob {
    QString sourceFolder;
    QString destinationFolder;
    QStringList folders;
    QStringList files;
    QStringList skipped;

    QString sourcePath(const QString& relative) const;
    QString destinationPath(const QString& relative) const;
};

// Lists what lies below folder into job (sourceFolder is set to folder),
// without following symbolic links. A folder that cannot be read fails with
// its name.
Status listFolderContents(const QString& folder, CopyJob& job);

// True when inner is outer or lies below it, once symbolic links and ".."
// are resolved on both sides.
bool isSameOrInside(const QString& outer, const QString& inner);

// The backup into folder: with program files, everything in the program
// folder is copied into folder; without, the contents of the data folder go
// into folder/DATA. A destination that is the source or lies inside it is
// refused, and so is a relative folder or a missing source.
Status planBackup(const ProgramPaths& paths, const QString& folder, bool withProgramFiles,
                  CopyJob& job);

// The restore from folder: its contents are copied into the data folder. The
// source must be an existing folder; one that is the data folder, lies inside
// it or holds it is refused.
Status planRestore(const ProgramPaths& paths, const QString& folder, CopyJob& job);

// The name of the folder beside DATA that keeps the files a restore replaces:
// "DATA-vor-Wiederherstellung-" + time stamp.
QString restoreKeepFolderName(const QDateTime& now);

// The copy that keeps, before a restore, every file of restore that already
// exists in the data folder: from the data folder into a new folder beside it
// named by restoreKeepFolderName (with "-2", "-3", ... added while the name is
// taken). Without such files the job has no files and no destination.
CopyJob planKeepCopy(const CopyJob& restore, const ProgramPaths& paths, const QDateTime& now);

} // namespace vm
