#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace vm {

class IniFile;

// The update server, when the settings file names none: a host under a
// reserved example domain, so that nothing is fetched from a real server
// until the program has a home of its own.
inline constexpr QLatin1StringView kDefaultUpdateServer{"https://velmarotte.example.com"};
// Where the settings file can name another server (tests point it at a local
// one): section "SYSTEM", key "UpdateServer".
inline constexpr QLatin1StringView kUpdateServerSection{"SYSTEM"};
inline constexpr QLatin1StringView kUpdateServerKey{"UpdateServer"};
// The folder of the release on the server.
inline constexpr QLatin1StringView kUpdateFolder{"/Update/Velmarotte3/"};

// Remote and local names of the release's fixed files.
inline constexpr QLatin1StringView kVersionFileName{"Version"};
inline constexpr QLatin1StringView kNewExecutableName{"Velmarotte.ex$"};
inline constexpr QLatin1StringView kNewHelpFileName{"Velmarotte.hl$"};
inline constexpr QLatin1StringView kRemoteListName{"Velmarotte.fl3"};
inline constexpr QLatin1StringView kLocalListName{"Velmarotte.fls"};

// The server's base address: the settings file's value when it names one
// (blanks around it and trailing "/" dropped), the default otherwise.
QString updateServerBase(const IniFile& settings);

// The address of a file of the release: the base, the release folder and the
// remote name appended as it is (not encoded).
QString updateFileAddress(const QString& serverBase, const QString& remoteName);

// A version as four decimal numbers joined by ".": missing numbers count as
// 0 ("3.1" gives "3.1.0.0"), further ones are dropped.
QString fourPartVersion(const QString& version);

// The running program's version text, e.g. "3.1.0.0", from the project's one
// version source.
QString GetVersionText();

// What the version file on the server says about a newer release.
struct VersionCheck {
    // False when the version file had no line (missing, empty or not fetched).
    bool hasVersion = false;
    // The first line of the file, unchanged; "0.0.0.0" when it had none.
    QByteArray serverVersion = "0.0.0.0";
    // Whether serverVersion is greater than the running version.
    bool newer = false;
};

// Compares two version texts as texts, byte by byte from the left; where one
// is a beginning of the other, the longer one is greater. So "3.10.0.0" is
// not greater than "3.9.0.0", and "3.1.0.0 " is greater than "3.1.0.0".
bool versionTextGreater(QByteArrayView candidate, QByteArrayView current);

// Reads the version file's content (lines end with CR, LF or CR LF; a NUL
// ends the content) and compares its first line with runningVersion.
VersionCheck checkVersionFile(const QByteArray& content, const QString& runningVersion);

// One line of the update file list: the file's name on the server and where
// it goes, relative to the program folder, with "/" between folders.
struct UpdateListEntry {
    QString remoteName;
    QString localPath;

    friend bool operator==(const UpdateListEntry&, const UpdateListEntry&) = default;
};

// Reads the update file list (Windows-1252 lines, each a comma text whose
// first item is the remote name and whose second is the local path; further
// items are ignored). "\" and "/" both separate folders in the local path.
// The whole list fails, and entries stays empty, when any line has fewer than
// two items, an empty remote name, or a local path that could leave the
// program folder or that Windows could not hold: "..", ".", an empty folder
// name, an absolute path, a drive (":"), a control character, or a name
// ending in "." or " ". The failure names the line.
Status parseUpdateList(const QByteArray& content, QList<UpdateListEntry>& entries);

// Whether a file's first bytes are those of a program this system runs: "MZ"
// for Windows, the ELF signature elsewhere.
enum class ExecutableFormat { Pe, Elf };
ExecutableFormat hostExecutableFormat();
bool looksLikeExecutable(QByteArrayView head, ExecutableFormat format);

} // namespace vm
