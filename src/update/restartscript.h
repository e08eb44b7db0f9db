#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vm {

// The path with its extension (the part from the last "." of the file name)
// replaced by extension, or extension appended when the name has none. Both
// "/" and "\" separate folders.
QString replaceExtension(const QString& path, const QString& extension);

// The file name of path alone ("/" and "\" separate folders).
QString fileNameOf(const QString& path);

// The lines of the Windows batch file that replaces the program once it has
// ended: executablePath is the program's full path as Windows writes it, arg1
// and arg2 its first two command-line arguments as they were passed (empty
// when absent). Fourteen lines, without line ends: wait until the old program
// file can be deleted, delete the old help files, rename the downloaded
// program (".ex$") and help files (".hl$", ".cn$") into place, start the
// program with the two arguments, and delete the batch file itself.
QStringList windowsBatchLines(const QString& executablePath, const QString& arg1,
                              const QString& arg2);
// The batch file's content: the lines in Windows-1252, each ended by CR LF.
QByteArray windowsBatchFile(const QStringList& lines);

// What the restart script of other systems needs to know.
struct RestartPlan {
    QString executablePath;    // the running program
    QString newExecutablePath; // the downloaded program
    QString helpFilePath;      // the help document the program shows
    QString newHelpFilePath;   // the downloaded help document
    QStringList arguments;     // the program's arguments; the first two are handed on
    qint64 processId = 0;      // the running program's process, waited for
    // Each waiting loop gives up after this many tenths of a second.
    int waitTenths = 600;
};

// The shell script (for /bin/sh) that does what the batch file does, with
// bounded waits: it waits until the process has ended (giving up, with
// nothing replaced, after the bound), renames the downloaded program over the
// old one with the old one's permissions, renames the downloaded help
// document over the old one, starts the program with its first two
// arguments, and deletes itself. When the program file cannot be replaced it
// starts the old program again. Every step is noted in the log file beside
// the program (restartLogPath).
QString shellRestartScript(const RestartPlan& plan, const QString& scriptPath);

// Where the restart script is written: the program path with ".bat" on
// Windows, with ".sh" elsewhere.
QString restartScriptPath(const QString& executablePath);
// The shell script's log: the program path with ".update.log".
QString restartLogPath(const QString& executablePath);

// Writes the restart script for this system (the batch file on Windows, the
// shell script elsewhere) to restartScriptPath.
Status writeRestartScript(const RestartPlan& plan, QString& scriptPath);

// How the written script is started: program and arguments.
struct ScriptCommand {
    QString program;
    QStringList arguments;
};
ScriptCommand restartScriptCommand(const QString& scriptPath);

} // namespace vm
