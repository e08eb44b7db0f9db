#include "common/safepath.h"

#include <QDir>
#include <QFileInfo>

namespace vm {

namespace {

// Where path really lies: symbolic links and ".." resolved as far as the path
// exists, the missing rest appended. No value when a link on the way cannot
// be resolved (dangling, or a loop).
std::optional<QString> resolvedPath(const QString& path)
{
    QString current = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
    QString rest;
    for (;;) {
        const QFileInfo info(current);
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) {
            return QDir::cleanPath(canonical + rest);
        }
        if (info.isSymLink()) {
            return std::nullopt;
        }
        const qsizetype slash = current.lastIndexOf(u'/');
        if (slash < 0) {
            return std::nullopt;
        }
        rest = current.sliced(slash) + rest;
        current = slash == 0 ? QStringLiteral("/") : current.left(slash);
    }
}

bool isInside(const QString& folder, const QString& path)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (path.compare(folder, cs) == 0) {
        return true;
    }
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix, cs);
}

} // namespace

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..") {
        return false;
    }
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) {
            return false;
        }
    }
    // Windows drops a final dot or blank, so such a name would stand for
    // another file there.
    return !name.endsWith(u'.') && !name.endsWith(u' ');
}

bool leadsOutside(const QString& folder, const QString& path)
{
    const std::optional<QString> realFolder = resolvedPath(folder);
    const std::optional<QString> realPath = resolvedPath(path);
    return !realFolder || !realPath || !isInside(*realFolder, *realPath);
}

std::optional<QString> joinSafely(const QString& folder, const QString& name)
{
    if (!isPlainFileName(name)) {
        return std::nullopt;
    }
    QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).isSymLink() && leadsOutside(folder, path)) {
        return std::nullopt;
    }
    return path;
}

} // namespace vm
