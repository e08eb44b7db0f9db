#include "common/programpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace vm {

namespace {

// The shipped files of a program installed as <prefix>/bin/<program>:
// <prefix>/share/velmarotte, or an empty string for any other layout.
QString installedShareFolder(const QString& programFolder)
{
    if (QDir(programFolder).dirName() != QLatin1String("bin")) {
        return QString();
    }
    const QString share =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../share/velmarotte")));
    return QFileInfo(share).isDir() ? share : QString();
}

bool detectInstalled(const QString& programFolder, const QString& shareFolder)
{
    if (!shareFolder.isEmpty()) {
        return true;
    }
    // A folder that does not exist holds no program: the paths are only
    // derived, as for a program still to be copied there.
    if (!QFileInfo(programFolder).isDir()) {
        return false;
    }
    return !ProgramPaths::folderAcceptsFiles(programFolder);
}

} // namespace

ProgramPaths ProgramPaths::fromExecutable(const QString& executablePath, Placement placement)
{
    ProgramPaths paths;
    const QFileInfo info(executablePath);
    paths.executablePath = info.absoluteFilePath();
    paths.programFolder = info.absolutePath();

    const QString share = installedShareFolder(paths.programFolder);
    paths.resourceFolder = share.isEmpty() ? paths.programFolder : share;

    bool installed = placement == Placement::Installed;
    if (placement == Placement::Detect) {
        installed = detectInstalled(paths.programFolder, share);
    }
    paths.userFolder = paths.programFolder;
    if (installed) {
        const QString user = installedUserFolder();
        // Without a home folder there is no better place than the program's.
        if (!user.isEmpty()) {
            paths.userFolder = user;
            // The settings file may be written before anything else creates
            // the folder; a failure shows when the first file is written.
            QDir().mkpath(user);
        }
    }
    return paths;
}

QString ProgramPaths::installedUserFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) {
        return QString();
    }
    return QDir(base).filePath(QStringLiteral("Velmarotte"));
}

bool ProgramPaths::folderAcceptsFiles(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".velmarotte-probe-XXXXXX")));
    return probe.open();
}

bool ProgramPaths::isPortable() const
{
    return userFiles() == programFolder;
}

QString ProgramPaths::userFiles() const
{
    return userFolder.isEmpty() ? programFolder : userFolder;
}

QString ProgramPaths::dataFolder() const
{
    return QDir(userFiles()).filePath(QStringLiteral("DATA"));
}

QString ProgramPaths::dataFile(const QString& name) const
{
    return QDir(dataFolder()).filePath(name);
}

QString ProgramPaths::downloadFolder() const
{
    return userFiles();
}

QString ProgramPaths::withExtension(const QString& extension) const
{
    const QFileInfo info(executablePath);
    const QString suffix = info.suffix();
    QString base = info.fileName();
    if (!suffix.isEmpty()) {
        base.chop(suffix.size() + 1);
    }
    return QDir(userFiles()).filePath(base + extension);
}

QString ProgramPaths::settingsFile() const
{
    return withExtension(QStringLiteral(".INI"));
}

QString ProgramPaths::languageFile() const
{
    return withExtension(QStringLiteral(".GER"));
}

} // namespace vm
