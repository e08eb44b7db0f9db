#pragma once

#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <memory>

namespace vm {

// Loads the thumbnails of a record's pictures on worker threads, so that the
// window stays responsive while a strip of large photographs fills.
// thumbnailReady comes on the loader's own thread, one per path, in the
// order the thumbnails are done; a path whose file is missing or unreadable
// gives a null image. A new load() or cancel() drops what is still pending of
// the request before, including results already on their way. Thumbnails
// are kept per path, box and modification time of the file, so showing a
// record again costs no decoding unless a file changed.
class ThumbnailLoader : public QObject {
    Q_OBJECT

public:
    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // Starts loading the thumbnails of paths (full paths) fitted into box.
    void load(const QStringList& paths, const QSize& box);
    // Drops the current request; no thumbnailReady follows for it.
    void cancel();
    // True while thumbnails of the current request are still to come.
    bool isLoading() const { return m_pending > 0; }

    // Bounds the memory the kept thumbnails take, in kilobytes.
    void setCacheLimit(int kilobytes) { m_cache.setMaxCost(kilobytes); }

Q_SIGNALS:
    void thumbnailReady(int index, const QImage& image);
    // All thumbnails of the current request were delivered.
    void finished();

private:
    void deliver(quint64 request, int index, const QString& key, const QImage& image);

    QThreadPool m_pool;
    // The number of the request in force; workers of older ones stop early.
    std::shared_ptr<std::atomic<quint64>> m_request;
    int m_pending = 0;
    QCache<QString, QImage> m_cache;
};

} // namespace vm
