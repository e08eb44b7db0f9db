/*
 * Builds and writes the script that, once the program has ended, moves the downloaded files into
 * place and starts the program again. On Windows it is a batch file of fixed lines; elsewhere it
 * is a /bin/sh script. The path helpers treat "/" and "\" alike. windowsBatchLines and
 * shellRestartScript produce the text. writeRestartScript picks the one for this system and writes
 * it with writeFileAtomically. restartScriptCommand gives the interpreter call for that same path.
 */
#include "update/restartscript.h"

#include "common/atomicfile.h"
#include "common/win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vm {

namespace {

// Gives the index just past the later of the last "/" and the last "\", and 0 when neither occurs,
// since lastIndexOf gives -1. For "C:\a/b.exe" the "/" at index 4 wins, so the name starts at 5.
qsizetype fileNameStart(const QString& path)
{
    return qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}

// Puts a batch path in double quotes so that blanks in it do not split it into several arguments;
// nothing inside is escaped.
QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// A text as one word of the shell, whatever it holds.
QString shellWord(const QString& text)
{
    QString escaped = text;
    // Inside single quotes the shell takes every character literally except the quote itself. So
    // each ' becomes '\'' (close the quote, an escaped quote, reopen), and It's becomes 'It'\''s'.
    escaped.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + escaped + u'\'';
}

} // namespace

// A dot counts only when it lies in the file name. For "a.b/c" the dot at index 1 lies before the
// name start at 4, so the extension is appended. "dir/x.exe" with ".sh" gives "dir/x.sh", and
// ".profile" gives just ".sh".
QString replaceExtension(const QString& path, const QString& extension)
{
    const qsizetype start = fileNameStart(path);
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot >= start ? path.left(dot) : path) + extension;
}

QString fileNameOf(const QString& path)
{
    return path.mid(fileNameStart(path));
}

// The first loop repeats del until the old program file is gone, which happens only once the
// running program has let go of it. The next two loops repeat ren until the new name exists. The
// ".cnt" rename and the start line are tried once. The arguments go in unquoted, exactly as
// passed.
QStringList windowsBatchLines(const QString& executablePath, const QString& arg1,
                              const QString& arg2)
{
    const QString& p = executablePath;
    const QString f = fileNameOf(p);
    const QString ext = replaceExtension(p, QStringLiteral(".ex$"));
    const QString hlp = replaceExtension(p, QStringLiteral(".hlp"));
    const QString cnt = replaceExtension(p, QStringLiteral(".cnt"));
    // ren takes the new name without a folder, so the second operands are f or names built from f,
    // while the first operands carry the full path.
    return {
        QStringLiteral(":Label1"),
        QStringLiteral("del ") + quoted(p),
        QStringLiteral("if exist ") + quoted(p) + QStringLiteral(" goto Label1"),
        QStringLiteral("del ") + quoted(hlp),
        QStringLiteral("del ") + quoted(cnt),
        QStringLiteral(":Label2"),
        QStringLiteral("ren ") + quoted(ext) + u' ' + quoted(f),
        QStringLiteral("if not exist ") + quoted(p) + QStringLiteral(" goto Label2"),
        QStringLiteral(":Label3"),
        QStringLiteral("ren ") + quoted(replaceExtension(p, QStringLiteral(".hl$"))) + u' ' +
            quoted(replaceExtension(f, QStringLiteral(".hlp"))),
        QStringLiteral("if not exist ") + quoted(hlp) + QStringLiteral(" goto Label3"),
        QStringLiteral("ren ") + quoted(replaceExtension(p, QStringLiteral(".cn$"))) + u' ' +
            quoted(replaceExtension(f, QStringLiteral(".cnt"))),
        quoted(p) + u' ' + arg1 + u' ' + arg2,
        QStringLiteral("Del ") + quoted(replaceExtension(p, QStringLiteral(".bat"))),
    };
}

// Every line, the last included, gets CR LF after its Windows-1252 bytes, so fourteen lines give
// fourteen line ends; an empty list gives empty bytes.
QByteArray windowsBatchFile(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        appendWindows1252(bytes, line);
        bytes += "\r\n";
    }
    return bytes;
}

// Paths enter the script only through the single-quoted variable assignments at its top. The body
// is one fixed literal that uses them as quoted shell variables.
QString shellRestartScript(const RestartPlan& plan, const QString& scriptPath)
{
    QStringList handedOn;
    // mid(0, 2) keeps at most two arguments. With none, handedOn stays empty and the start line
    // gets no trailing blank.
    for (const QString& argument : plan.arguments.mid(0, 2)) {
        handedOn.append(shellWord(argument));
    }
    // start_program changes into the program's folder and starts the program in the background,
    // with its input and output sent to /dev/null, so the script can go on to delete itself.
    const QString start = QStringLiteral("    cd ") +
                          shellWord(QFileInfo(plan.executablePath).absolutePath()) +
                          QStringLiteral(" && \"$exe\"") +
                          (handedOn.isEmpty() ? QString() : u' ' + handedOn.join(u' ')) +
                          QStringLiteral(" </dev/null >/dev/null 2>&1 &\n");
    QString s;
    s += QStringLiteral("#!/bin/sh\n"
                        "# Puts a downloaded release of Velmarotte in place once the program\n"
                        "# has ended, starts it again and deletes this script.\n");
    s += QStringLiteral("exe=") + shellWord(plan.executablePath) + u'\n';
    s += QStringLiteral("new_exe=") + shellWord(plan.newExecutablePath) + u'\n';
    s += QStringLiteral("help=") + shellWord(plan.helpFilePath) + u'\n';
    s += QStringLiteral("new_help=") + shellWord(plan.newHelpFilePath) + u'\n';
    s += QStringLiteral("log=") + shellWord(restartLogPath(plan.executablePath)) + u'\n';
    s += QStringLiteral("self=") + shellWord(scriptPath) + u'\n';
    s += QStringLiteral("pid=%1\n").arg(plan.processId);
    // qMax keeps at least one try, so a zero or negative waitTenths still lets each loop run once.
    // With the default 600 at 0.1 s a try, each wait lasts about a minute.
    s += QStringLiteral("tries=%1\n").arg(qMax(1, plan.waitTenths));
    s += QStringLiteral("\n"
                        "note() {\n"
                        "    printf '%s %s\\n' \"$(date '+%Y-%m-%d %H:%M:%S')\" \"$*\" >>\"$log\"\n"
                        "}\n"
                        "\n"
                        "start_program() {\n");
    s += start;
    // kill -0 only tests whether the process still exists. -s requires a non-empty new program.
    // chmod --reference copies the old file's mode, with 755 as the fallback. A missing new help
    // document is skipped, and a failed help rename does not stop the restart.
    s += QStringLiteral(
        "}\n"
        "\n"
        "finish() {\n"
        "    rm -f \"$self\"\n"
        "    exit \"$1\"\n"
        "}\n"
        "\n"
        "# Renames $1 over $2, trying again for a while; the last error goes to\n"
        "# the log.\n"
        "put_in_place() {\n"
        "    n=0\n"
        "    until error=$(mv -f \"$1\" \"$2\" 2>&1); do\n"
        "        n=$((n + 1))\n"
        "        if [ \"$n\" -ge \"$tries\" ]; then\n"
        "            note \"$error\"\n"
        "            return 1\n"
        "        fi\n"
        "        sleep 0.1\n"
        "    done\n"
        "}\n"
        "\n"
        "note \"Update beginnt: warte auf das Ende von Prozess $pid\"\n"
        "n=0\n"
        "while kill -0 \"$pid\" 2>/dev/null; do\n"
        "    n=$((n + 1))\n"
        "    if [ \"$n\" -ge \"$tries\" ]; then\n"
        "        note \"Das Programm wurde nicht beendet; nichts ersetzt\"\n"
        "        finish 1\n"
        "    fi\n"
        "    sleep 0.1\n"
        "done\n"
        "\n"
        "if [ ! -s \"$new_exe\" ]; then\n"
        "    note \"Neue Programmdatei fehlt: $new_exe; das bisherige Programm startet wieder\"\n"
        "    start_program\n"
        "    finish 1\n"
        "fi\n"
        "chmod --reference=\"$exe\" \"$new_exe\" 2>/dev/null || chmod 755 \"$new_exe\"\n"
        "if ! put_in_place \"$new_exe\" \"$exe\"; then\n"
        "    note \"Programmdatei nicht ersetzt; das bisherige Programm startet wieder\"\n"
        "    start_program\n"
        "    finish 1\n"
        "fi\n"
        "note \"Programmdatei ersetzt: $exe\"\n"
        "\n"
        "if [ -e \"$new_help\" ]; then\n"
        "    if put_in_place \"$new_help\" \"$help\"; then\n"
        "        note \"Hilfedatei ersetzt: $help\"\n"
        "    else\n"
        "        note \"Hilfedatei nicht ersetzt: $help\"\n"
        "    fi\n"
        "fi\n"
        "\n"
        "start_program\n"
        "note \"Programm neu gestartet\"\n"
        "finish 0\n");
    return s;
}

QString restartScriptPath(const QString& executablePath)
{
#ifdef Q_OS_WIN
    return replaceExtension(executablePath, QStringLiteral(".bat"));
#else
    return replaceExtension(executablePath, QStringLiteral(".sh"));
#endif
}

QString restartLogPath(const QString& executablePath)
{
    return replaceExtension(executablePath, QStringLiteral(".update.log"));
}

// scriptPath is set before the write, so the caller learns the path even when writing fails. On
// Windows the batch gets native separators and the first two arguments, empty when missing.
// Elsewhere the text is encoded the way file names are.
Status writeRestartScript(const RestartPlan& plan, QString& scriptPath)
{
    scriptPath = restartScriptPath(plan.executablePath);
#ifdef Q_OS_WIN
    const QByteArray content =
        windowsBatchFile(windowsBatchLines(QDir::toNativeSeparators(plan.executablePath),
                                           plan.arguments.value(0), plan.arguments.value(1)));
#else
    const QByteArray content = QFile::encodeName(shellRestartScript(plan, scriptPath));
#endif
    return writeFileAtomically(scriptPath, content);
}

// The batch runs through cmd /c. Elsewhere /bin/sh reads the script as its argument, so the file
// needs no execute permission.
ScriptCommand restartScriptCommand(const QString& scriptPath)
{
#ifdef Q_OS_WIN
    return {QStringLiteral("cmd.exe"),
            {QStringLiteral("/c"), QDir::toNativeSeparators(scriptPath)}};
#else
    return {QStringLiteral("/bin/sh"), {scriptPath}};
#endif
}

} // namespace vm
