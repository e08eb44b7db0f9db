#include "images/thumbnailloader.h"

#include "images/thumbnails.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>
#include <algorithm>

namespace vm {

namespace {

// Path, box and the file's modification time: a changed file gets a new key.
QString cacheKey(const QString& path, const QSize& box, const QDateTime& modified)
{
    return path + u'\n' + QString::number(box.width()) + u'x' + QString::number(box.height()) +
           u'\n' + QString::number(modified.toMSecsSinceEpoch());
}

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent)
    , m_request(std::make_shared<std::atomic<quint64>>(0))
    , m_cache(64 * 1024)
{
    // One core is left to the window.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancel();
    m_pool.waitForDone();
}

void ThumbnailLoader::cancel()
{
    ++*m_request;
    m_pool.clear();
    m_pending = 0;
}

void ThumbnailLoader::load(const QStringList& paths, const QSize& box)
{
    cancel();
    const quint64 request = *m_request;
    m_pending = int(paths.size());
    if (paths.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this, request] {
                if (*m_request == request) {
                    Q_EMIT finished();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    for (int index = 0; index < paths.size(); ++index) {
        const QString path = paths[index];
        const QFileInfo info(path);
        const QDateTime modified = info.lastModified();
        if (const QImage* cached =
                modified.isValid() ? m_cache.object(cacheKey(path, box, modified)) : nullptr) {
            const QImage image = *cached;
            QMetaObject::invokeMethod(
                this, [this, request, index, image] { deliver(request, index, QString(), image); },
                Qt::QueuedConnection);
            continue;
        }
        const std::shared_ptr<std::atomic<quint64>> current = m_request;
        m_pool.start([this, current, request, index, path, box] {
            if (*current != request) {
                return;
            }
            // The time taken before reading, so that a file changed while it
            // is read is read again next time.
            const QDateTime modified = QFileInfo(path).lastModified();
            const QImage image = loadThumbnail(path, box);
            if (*current != request) {
                return;
            }
            const QString key =
                modified.isValid() && !image.isNull() ? cacheKey(path, box, modified) : QString();
            // The loader waits for its workers before it is destroyed, so it
            // is alive here; the call runs on its thread, and not at all once
            // the loader is gone.
            QMetaObject::invokeMethod(
                this, [this, request, index, key, image] { deliver(request, index, key, image); },
                Qt::QueuedConnection);
        });
    }
}

void ThumbnailLoader::deliver(quint64 request, int index, const QString& key, const QImage& image)
{
    if (*m_request != request) {
        return;
    }
    if (!key.isEmpty()) {
        m_cache.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    }
    --m_pending;
    Q_EMIT thumbnailReady(index, image);
    if (m_pending == 0 && *m_request == request) {
        Q_EMIT finished();
    }
}

} // namespace vm
