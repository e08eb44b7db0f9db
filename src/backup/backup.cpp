/*
 * Plans backups and restores as CopyJob lists of relative folder and file names.
 * listFolderContents walks a source folder and sorts what it finds into folders, regular files and
 * skipped entries. planBackup and planRestore choose source and destination from ProgramPaths and
 * refuse overlapping folders through isSameOrInside on resolved paths. planKeepCopy takes a
 * planned restore and lists the data files it would overwrite, to be copied into a new folder
 * beside the data folder. destinationFolder is set only when a plan succeeds.
 */
#include "backup/backup.h"

#include "common/atomicfile.h"
#include "common/timestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vm {

namespace fs = std::filesystem;

namespace {

// Name of the data folder inside a backup folder; restoreEnabled needs the chosen text to end with
// it.
const QString kData = QStringLiteral("DATA");

QString fromFilesystemPath(const fs::path& path)
{
    // generic_string joins elements with "/", so every relative name in a job uses "/" separators.
    return QFile::decodeName(QByteArray::fromStdString(path.generic_string()));
}

QString systemText(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

// The path with links of its existing part resolved and "." and ".."
// removed; the path as written when even that fails.
fs::path resolved(const QString& path)
{
    std::error_code error;
    // If resolving fails, cleanPath still drops "." and ".." but only by text, so links in the
    // path stay unresolved.
    fs::path result = fs::weakly_canonical(toFilesystemPath(path), error);
    if (error) {
        return toFilesystemPath(QDir::cleanPath(path));
    }
    return result;
}

} // namespace

bool backupEnabled(const QString& folderText, const QString& programFolder)
{
    if (folderText.isEmpty()) {
        return false;
    }
    // Trailing separators are stripped down to one character, so "/" stays "/". For "C:/vm/", bare
    // is "C:/vm" and only "C:/vm", "C:/vm/" and "C:/vm\" are refused; the comparison is exact and
    // case sensitive.
    QString bare = programFolder;
    while (bare.size() > 1 && (bare.endsWith(u'/') || bare.endsWith(u'\\'))) {
        bare.chop(1);
    }
    return folderText != bare && folderText != bare + u'/' && folderText != bare + u'\\';
}

bool isZipFileName(const QString& text)
{
    // More than four characters, so ".zip" alone is refused while "a.ZIP" passes.
    return text.size() > 4 && text.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

bool restoreEnabled(const QString& folderText, const QString& dataFolder)
{
    if (folderText.isEmpty() || folderText == dataFolder) {
        return false;
    }
    if (isZipFileName(folderText)) {
        return true;
    }
    // The first "DATA" must be the end of the text: "D:/Sich/DATA" passes, while "D:/DATA/DATA"
    // and "D:/Sich/data" do not.
    const qsizetype first = folderText.indexOf(kData);
    return first >= 0 && first == folderText.size() - kData.size();
}

QString CopyJob::sourcePath(const QString& relative) const
{
    return QDir(sourceFolder).filePath(relative);
}

QString CopyJob::destinationPath(const QString& relative) const
{
    return QDir(destinationFolder).filePath(relative);
}

Status listFolderContents(const QString& folder, CopyJob& job)
{
    // The job is reset before anything can fail, so a failed listing leaves empty or partly filled
    // lists.
    job.sourceFolder = folder;
    job.folders.clear();
    job.files.clear();
    job.skipped.clear();
    const fs::path root = toFilesystemPath(folder);
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        return Status::failure(QStringLiteral("Das Verzeichnis \"%1\" existiert nicht.")
                                   .arg(QDir::toNativeSeparators(folder)));
    }
    // Links are neither copied nor followed: a link in the source could reach
    // anywhere, and its copy would point wherever the original did.
    fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
    const fs::recursive_directory_iterator end;
    while (!error && it != end) {
        // An entry "root/a/b.txt" gives the name "a/b.txt".
        const fs::path relative = it->path().lexically_relative(root);
        const QString name = fromFilesystemPath(relative);
        // symlink_status does not follow a link, and without follow_directory_symlink the walk
        // never descends through one.
        const fs::file_status status = it->symlink_status(error);
        if (error) {
            break;
        }
        if (fs::is_symlink(status)) {
            job.skipped.append(name);
        } else if (fs::is_directory(status)) {
            job.folders.append(name);
        } else if (fs::is_regular_file(status)) {
            job.files.append(name);
        } else {
            job.skipped.append(name);
        }
        // increment with an error code ends the loop on a read failure instead of throwing.
        it.increment(error);
    }
    if (error) {
        return Status::failure(
            QStringLiteral("Das Verzeichnis \"%1\" kann nicht gelesen werden: %2")
                .arg(QDir::toNativeSeparators(folder), systemText(error)));
    }
    // Sorted, a folder comes before everything inside it.
    std::sort(job.folders.begin(), job.folders.end());
    std::sort(job.files.begin(), job.files.end());
    std::sort(job.skipped.begin(), job.skipped.end());
    return Status::success();
}

bool isSameOrInside(const QString& outer, const QString& inner)
{
    const fs::path o = resolved(outer);
    const fs::path i = resolved(inner);
    auto oi = o.begin();
    auto ii = i.begin();
    // Each element of outer must equal the element of inner at the same place, compared case
    // sensitively. "/a/b" contains "/a/b/c" and itself but not "/a/bc".
    for (; oi != o.end(); ++oi, ++ii) {
        // "/a/b/" ends in an empty element; skipping it makes a trailing separator on outer
        // harmless.
        if (oi->empty() && std::next(oi) == o.end()) {
            break; // a trailing separator
        }
        if (ii == i.end() || *oi != *ii) {
            return false;
        }
    }
    return true;
}

Status planBackup(const ProgramPaths& paths, const QString& folder, bool withProgramFiles,
                  CopyJob& job)
{
    job = CopyJob();
    // An empty or relative folder is refused before anything is listed.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        return Status::failure(QStringLiteral("Bitte ein Sicherungsverzeichnis auswählen."));
    }
    // An installed program keeps its data, settings and language file in the
    // user's folder; that folder is what a backup with program files copies.
    const QString source = withProgramFiles
                               ? (paths.isPortable() ? paths.programFolder : paths.userFolder)
                               : paths.dataFolder();
    // With program files the chosen folder itself is the destination; otherwise its DATA subfolder
    // is, so "D:/Sich" gives "D:/Sich/DATA".
    const QString destination =
        withProgramFiles ? QDir::cleanPath(folder) : QDir(QDir::cleanPath(folder)).filePath(kData);
    if (isSameOrInside(source, destination)) {
        return Status::failure(
            QStringLiteral("Das Sicherungsverzeichnis \"%1\" liegt in \"%2\". Ein Verzeichnis "
                           "kann nicht in sich selbst gesichert werden.")
                .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(source)));
    }
    if (const Status status = listFolderContents(source, job); !status) {
        return status;
    }
    job.destinationFolder = destination;
    return Status::success();
}

Status planRestore(const ProgramPaths& paths, const QString& folder, CopyJob& job)
{
    job = CopyJob();
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        return Status::failure(
            QStringLiteral("Bitte ein Wiederherstellungsverzeichnis auswählen."));
    }
    const QString data = paths.dataFolder();
    // Both directions are checked, so a folder holding the data folder is refused as well as one
    // inside it.
    if (isSameOrInside(data, folder) || isSameOrInside(folder, data)) {
        return Status::failure(
            QStringLiteral("Das Verzeichnis \"%1\" ist das Datenverzeichnis, liegt darin oder "
                           "enthält es. Daraus kann nicht wiederhergestellt werden.")
                .arg(QDir::toNativeSeparators(folder)));
    }
    // The job's sourceFolder is the cleaned text of the chosen folder.
    if (const Status status = listFolderContents(QDir::cleanPath(folder), job); !status) {
        return status;
    }
    job.destinationFolder = data;
    return Status::success();
}

QString restoreKeepFolderName(const QDateTime& now)
{
    return QStringLiteral("DATA-vor-Wiederherstellung-") + timeStamp(now);
}

CopyJob planKeepCopy(const CopyJob& restore, const ProgramPaths& paths, const QDateTime& now)
{
    CopyJob keep;
    // The files to keep are read from the folder the restore will write into.
    keep.sourceFolder = restore.destinationFolder;
    for (const QString& file : restore.files) {
        const QFileInfo target(restore.destinationPath(file));
        // Only files are kept; a link in the data folder is refused by the
        // restore rather than written through, so it needs no copy.
        if (target.isFile() && !target.isSymLink()) {
            keep.files.append(file);
            // For "a/b/c.txt", "a/b" and then "a" are added; climbing stops at "." or at a parent
            // already listed, since its ancestors are listed too.
            QString parent = QFileInfo(file).path();
            while (parent != QStringLiteral(".") && !keep.folders.contains(parent)) {
                keep.folders.append(parent);
                parent = QFileInfo(parent).path();
            }
        }
    }
    // Nothing would be overwritten, so the job has no destinationFolder and no folders.
    if (keep.files.isEmpty()) {
        return keep;
    }
    // Sorting puts "a" before "a/b", so parents are created first.
    std::sort(keep.folders.begin(), keep.folders.end());
    // Beside the data folder, wherever that lives.
    const QDir program(QFileInfo(paths.dataFolder()).absolutePath());
    const QString base = restoreKeepFolderName(now);
    QString name = base;
    // Tries base, then base-2, base-3 and so on. The isSymLink test also catches a dangling link,
    // which exists reports as absent.
    for (int n = 2;
         QFileInfo::exists(program.filePath(name)) || QFileInfo(program.filePath(name)).isSymLink();
         ++n) {
        name = base + QStringLiteral("-%1").arg(n);
    }
    keep.destinationFolder = program.filePath(name);
    return keep;
}

} // namespace vm
