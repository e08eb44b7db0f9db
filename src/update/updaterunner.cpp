/*
 * Downloads a release into the program folder through an UpdateHttp. CheckVersion fetches the
 * version file and compares it with the running version. DownloadRelease fetches the new program
 * and help file under their fixed names, then the file list, then each listed file into a
 * temporary beside its target. It checks the program's signature, and only then renames the
 * temporaries over their targets. A failure removes this run's downloads, and progress texts go
 * out through showStatus when it is set.
 */
#include "update/updaterunner.h"

#include "common/atomicfile.h"
#include "common/safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <system_error>

namespace vm {

UpdateRunner::UpdateRunner(UpdateHttp& http, const QString& serverBase,
                           const QString& programFolder)
    : m_http(http)
    , m_serverBase(serverBase)
    , m_programFolder(programFolder)
{}

QString UpdateRunner::localPath(const QString& name) const
{
    // QDir::filePath joins a name that may hold "/" folders below the program folder.
    return QDir(m_programFolder).filePath(name);
}

void UpdateRunner::status(const QString& text)
{
    if (showStatus) {
        showStatus(text);
    }
}

Status UpdateRunner::fetch(const QString& remoteName, qint64 maxBytes, const QString& path,
                           bool allowEmpty)
{
    const Status fetched =
        m_http.getToFile(updateFileAddress(m_serverBase, remoteName), maxBytes, path);
    if (!fetched) {
        return fetched;
    }
    // allowEmpty lets the version file and the list arrive empty. For the other files, a missing
    // or zero-byte result counts as a failure.
    if (!allowEmpty && QFileInfo(path).size() <= 0) {
        return Status::failure(
            QStringLiteral("Die Datei %1 kam leer vom Update-Server.").arg(remoteName));
    }
    return Status::success();
}

VersionCheck UpdateRunner::CheckVersion(const QString& runningVersion)
{
    const QString path = localPath(kVersionFileName);
    // The old file is removed first, so a version file left from an earlier check cannot be read
    // as this check's answer.
    QFile::remove(path);
    status(QStringLiteral(" Verbindung wird hergestellt!"));
    status(QStringLiteral(" Neue Version wird gesucht!"));
    QByteArray content;
    const Status fetched = fetch(kVersionFileName, kMaxVersionBytes, path, true);
    if (!fetched || !readWholeFile(path, content)) {
        // Part of an answer is no version: the file is left empty.
        content.clear();
        QFile empty(path);
        if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            empty.close();
        }
    }
    status(QString());
    // Empty content gives hasVersion false and newer false.
    return checkVersionFile(content, runningVersion);
}

Status UpdateRunner::DownloadRelease(ExecutableFormat format)
{
    m_listed.clear();
    const QString newExecutable = newExecutablePath();
    const QString newHelp = newHelpFilePath();
    const QString list = localPath(kLocalListName);
    QStringList temporaries;
    QStringList targets;
    // fail removes every temporary fetched so far plus the fixed-name downloads and the list.
    // Targets that putInPlace has already renamed stay replaced.
    auto fail = [&](const Status& failure) {
        for (const QString& path : temporaries) {
            QFile::remove(path);
        }
        for (const QString& path : {newExecutable, newHelp, list}) {
            QFile::remove(path);
        }
        return failure;
    };

    QFile::remove(newExecutable);
    QFile::remove(newHelp);
    for (const auto& [name, path] :
         {std::pair{QString(kNewExecutableName), newExecutable}, {kNewHelpFileName, newHelp}}) {
        status(QStringLiteral(" Datei %1 wird heruntergeladen!").arg(name));
        if (const Status fetched = fetch(name, kMaxFileBytes, path, false); !fetched) {
            return fail(fetched);
        }
    }

    status(QStringLiteral(" Datei %1 wird heruntergeladen!").arg(kLocalListName));
    QFile::remove(list);
    // An empty list is a release without further files.
    if (const Status fetched = fetch(kRemoteListName, kMaxListBytes, list, true); !fetched) {
        return fail(fetched);
    }
    QByteArray content;
    if (const Status read = readWholeFile(list, content); !read) {
        return fail(read);
    }
    if (const Status parsed = parseUpdateList(content, m_listed); !parsed) {
        return fail(parsed);
    }
    // The listed files are fetched before the signature check, and a wrong program still leads to
    // fail, which removes them all.
    if (const Status fetched = fetchListedFiles(temporaries, targets); !fetched) {
        return fail(fetched);
    }

    QFile executable(newExecutable);
    // Four bytes cover both signatures. A file that cannot be opened, or is too short, is refused
    // like one with a wrong signature.
    if (!executable.open(QIODevice::ReadOnly) || !looksLikeExecutable(executable.read(4), format)) {
        return fail(Status::failure(
            QStringLiteral("Die heruntergeladene Datei %1 ist kein Programm für dieses System.")
                .arg(kNewExecutableName)));
    }
    executable.close();

    if (const Status placed = putInPlace(temporaries, targets); !placed) {
        return fail(placed);
    }
    // The list was only working data. The new program and help file stay behind for the restart
    // script to move into place.
    QFile::remove(list);
    status(QStringLiteral(" Update- Datei wird erzeugt!"));
    return Status::success();
}

Status UpdateRunner::fetchListedFiles(QStringList& temporaries, QStringList& targets)
{
    // Every target is checked before the first one is fetched.
    for (const UpdateListEntry& entry : m_listed) {
        const QString target = localPath(entry.localPath);
        const QString name = QFileInfo(target).fileName();
        bool ownFile = false;
        // A target directly in the program folder whose name matches one of the run's own fixed
        // download names, in any letter case, is refused. The same name inside a subfolder is
        // allowed.
        for (const QLatin1StringView own : {kNewExecutableName, kNewHelpFileName, kLocalListName}) {
            ownFile = ownFile || (!entry.localPath.contains(u'/') &&
                                  name.compare(own, Qt::CaseInsensitive) == 0);
        }
        if (ownFile || leadsOutside(m_programFolder, target)) {
            return Status::failure(
                QStringLiteral("Die Update-Liste nennt eine Datei, die nicht ersetzt werden "
                               "darf: %1")
                    .arg(entry.localPath));
        }
        const QFileInfo info(target);
        // An existing folder, or a link that does not lead to a regular file, cannot be replaced.
        // It stops the run before anything is fetched.
        if ((info.exists() || info.isSymLink()) && !info.isFile()) {
            return Status::failure(
                QStringLiteral("%1 ist keine Datei und kann nicht ersetzt werden.").arg(target));
        }
        targets.append(target);
    }
    for (qsizetype i = 0; i < m_listed.size(); ++i) {
        const UpdateListEntry& entry = m_listed[i];
        // targets[i] belongs to m_listed[i], and temporaries grows in the same order, so
        // putInPlace can pair temporaries[i] with targets[i].
        const QString& target = targets[i];
        const QString folder = QFileInfo(target).absolutePath();
        // The folder is made before the fetch because the temporary is written beside its target.
        if (!QDir().mkpath(folder) || leadsOutside(m_programFolder, folder)) {
            return Status::failure(
                QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(folder));
        }
        status(QStringLiteral(" Datei %1 wird heruntergeladen!").arg(entry.remoteName));
        const QString temporary = temporaryNameFor(target);
        // The name is recorded before the fetch, so a partial temporary left by a failed fetch is
        // still removed by fail.
        temporaries.append(temporary);
        if (const Status fetched = fetch(entry.remoteName, kMaxFileBytes, temporary, false);
            !fetched) {
            return fetched;
        }
    }
    return Status::success();
}

Status UpdateRunner::putInPlace(QStringList& temporaries, const QStringList& targets)
{
    for (qsizetype i = 0; i < temporaries.size(); ++i) {
        std::error_code error;
        // Renames run in list order with no undo. After a failure, earlier targets keep their new
        // content, and temporaries is cleared only when every rename succeeds.
        std::filesystem::rename(toFilesystemPath(temporaries[i]), toFilesystemPath(targets[i]),
                                error);
        if (error) {
            return Status::failure(QStringLiteral("%1 konnte nicht ersetzt werden: %2")
                                       .arg(targets[i], QString::fromStdString(error.message())));
        }
    }
    temporaries.clear();
    return Status::success();
}

} // namespace vm
