#include "nas_core/image/image_disk_store.h"

#include "nas_sdk/util/owner_only.h"

#include <QIODevice>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// QNetworkDiskCache files its entries by URL; the key becomes the path of one.
QUrl entryUrl(const QString &key)
{
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setPath(key);
    return url;
}

} // namespace

ImageDiskStore::ImageDiskStore(const QString &folder, qint64 maximumBytes)
    : m_cache(std::make_unique<QNetworkDiskCache>())
{
    m_queue.setMaxThreadCount(1);
    m_queue.setExpiryTimeout(-1);
    // The pictures are the user's: the folder is theirs alone, also when an
    // earlier version left it readable. A folder that cannot be made leaves
    // the pictures uncached, as a full disk does.
    makeOwnerOnlyFolder(folder);
    m_cache->setCacheDirectory(folder);
    m_cache->setMaximumCacheSize(maximumBytes);
}

ImageDiskStore::~ImageDiskStore()
{
    m_queue.waitForDone();
}

void ImageDiskStore::stop()
{
    m_queue.clear();
    m_queue.waitForDone();
}

QFuture<std::optional<QByteArray>> ImageDiskStore::read(QString key, QDateTime now)
{
    return QtConcurrent::run(&m_queue, [cache = m_cache.get(), key, now]() -> std::optional<QByteArray> {
        const QUrl url = entryUrl(key);
        const QNetworkCacheMetaData meta = cache->metaData(url);
        if (!meta.isValid())
            return std::nullopt;
        if (meta.expirationDate().isValid() && meta.expirationDate() <= now) {
            cache->remove(url);
            return std::nullopt;
        }
        const std::unique_ptr<QIODevice> data(cache->data(url));
        if (!data)
            return std::nullopt;
        return data->readAll();
    });
}

QFuture<bool> ImageDiskStore::holds(QString key, QDateTime now)
{
    return QtConcurrent::run(&m_queue, [cache = m_cache.get(), key, now] {
        const QNetworkCacheMetaData meta = cache->metaData(entryUrl(key));
        return meta.isValid() && (!meta.expirationDate().isValid() || meta.expirationDate() > now);
    });
}

QFuture<void> ImageDiskStore::write(QString key, QByteArray bytes, QDateTime expiry)
{
    return QtConcurrent::run(&m_queue, [cache = m_cache.get(), key, bytes, expiry] {
        QNetworkCacheMetaData meta;
        meta.setUrl(entryUrl(key));
        meta.setSaveToDisk(true);
        meta.setExpirationDate(expiry);
        // No device: the folder cannot be written (full disk, no rights); the picture stays uncached.
        QIODevice *device = cache->prepare(meta);
        if (!device)
            return;
        if (device->write(bytes) == bytes.size())
            cache->insert(device);
        else
            cache->remove(meta.url());
    });
}

QFuture<void> ImageDiskStore::remove(QString key)
{
    return QtConcurrent::run(&m_queue, [cache = m_cache.get(), key] { cache->remove(entryUrl(key)); });
}

QFuture<void> ImageDiskStore::clear()
{
    return QtConcurrent::run(&m_queue, [cache = m_cache.get()] { cache->clear(); });
}
