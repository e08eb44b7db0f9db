/*
 * Holds the update's rules that need no network: where the server is, how version texts compare,
 * how the file list is read and checked, and how a downloaded program is recognised. Callers pass
 * in settings or fetched bytes and act on the results.
 */
#include "update/updaterules.h"

#include "common/commatext.h"
#include "common/inifile.h"
#include "common/safepath.h"
#include "common/textlines.h"
#include "common/version.h"
#include "common/win1252.h"

#include <QRegularExpression>
#include <QStringList>

namespace vm {

QString updateServerBase(const IniFile& settings)
{
    QString base = settings.value(kUpdateServerSection, kUpdateServerKey).trimmed();
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return base.isEmpty() ? QString(kDefaultUpdateServer) : base;
}

QString updateFileAddress(const QString& serverBase, const QString& remoteName)
{
    return serverBase + kUpdateFolder + remoteName;
}

QString fourPartVersion(const QString& version)
{
    QStringList parts = version.trimmed().split(u'.');
    QStringList numbers;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint number = i < parts.size() ? parts[i].toUInt(&ok) : 0;
        numbers.append(QString::number(ok ? number : 0));
    }
    return numbers.join(u'.');
}

QString GetVersionText()
{
    return fourPartVersion(QStringLiteral(VM_VERSION_TEXT));
}

bool versionTextGreater(QByteArrayView candidate, QByteArrayView current)
{
    const qsizetype common = qMin(candidate.size(), current.size());
    for (qsizetype i = 0; i < common; ++i) {
        // Bytes are compared as unsigned values, so bytes above 127 rank above ASCII.
        const auto a = static_cast<unsigned char>(candidate[i]);
        const auto b = static_cast<unsigned char>(current[i]);
        if (a != b) {
            return a > b;
        }
    }
    return candidate.size() > current.size();
}

VersionCheck checkVersionFile(const QByteArray& content, const QString& runningVersion)
{
    VersionCheck check;
    // The first line as bytes: CR or LF ends it, a NUL ends the content.
    qsizetype end = 0;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n' &&
           content[end] != '\0') {
        ++end;
    }
    // Empty content, or content that a NUL ends at once, holds no line.
    check.hasVersion = end > 0 || (!content.isEmpty() && content[0] != '\0');
    if (check.hasVersion) {
        check.serverVersion = content.left(end);
    }
    check.newer = versionTextGreater(check.serverVersion, runningVersion.toLatin1());
    return check;
}

namespace {

// The local path of a list line in "/" form, or an empty text when it could
// leave the program folder or cannot be held on Windows.
QString safeLocalPath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.startsWith(u'\\')) {
        return QString();
    }
    // Both separators split the path, and each name must pass isPlainFileName; "a\b/c" comes back
    // as "a/b/c", and "a//b" yields an empty name to check.
    const QStringList names = path.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString& name : names) {
        if (!isPlainFileName(name)) {
            return QString();
        }
    }
    return names.join(u'/');
}

} // namespace

Status parseUpdateList(const QByteArray& content, QList<UpdateListEntry>& entries)
{
    // Entries collect in read and reach entries only at the end, so the first bad line leaves
    // entries empty.
    entries.clear();
    QList<UpdateListEntry> read;
    const QStringList lines = splitLines(decodeWindows1252(content));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QStringList items = readCommaText(lines[n]);
        const QString where = QStringLiteral("Zeile %1 der Update-Liste").arg(n + 1);
        if (items.size() < 2 || items[0].isEmpty()) {
            return Status::failure(where + QStringLiteral(" nennt keine zwei Dateinamen: ") +
                                   lines[n]);
        }
        const QString local = safeLocalPath(items[1]);
        if (local.isEmpty()) {
            return Status::failure(where +
                                   QStringLiteral(" führt aus dem Programmordner heraus oder "
                                                  "nennt keinen gültigen Pfad: ") +
                                   items[1]);
        }
        read.append(UpdateListEntry{items[0], local});
    }
    entries = read;
    return Status::success();
}

ExecutableFormat hostExecutableFormat()
{
#ifdef Q_OS_WIN
    return ExecutableFormat::Pe;
#else
    return ExecutableFormat::Elf;
#endif
}

bool looksLikeExecutable(QByteArrayView head, ExecutableFormat format)
{
    switch (format) {
    case ExecutableFormat::Pe:
        // Only the signature's leading bytes are looked at; a head shorter than the signature
        // never matches.
        return head.startsWith("MZ");
    case ExecutableFormat::Elf:
        return head.startsWith("\x7f"
                               "ELF");
    }
    return false;
}

} // namespace vm
