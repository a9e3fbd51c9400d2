#pragma once

// The disk level of the image cache: the downloaded bytes of each picture under
// its cache key, with the time after which they no longer count, in a
// QNetworkDiskCache of bounded size (the oldest files go first). The operations
// run one after the other on a thread of their own, in the order they were
// asked for, so a removal is never overtaken by an older write.
#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

class QNetworkDiskCache;

class ImageDiskStore
{
public:
    ImageDiskStore(const QString &folder, qint64 maximumBytes);
    // Waits for the operations already asked for.
    ~ImageDiskStore();

    // The stored bytes; nothing when none are stored or they expired at `now`.
    QFuture<std::optional<QByteArray>> read(QString key, QDateTime now);
    QFuture<void> write(QString key, QByteArray bytes, QDateTime expiry);
    // Whether bytes are stored under `key` and still good at `now`.
    QFuture<bool> holds(QString key, QDateTime now);
    QFuture<void> remove(QString key);
    QFuture<void> clear();
    // Drops the operations not started yet and waits for the running one.
    // Loads still waiting for the store keep it alive; without this its
    // thread would go on reading while the process exits.
    void stop();

private:
    QThreadPool m_queue;
    std::unique_ptr<QNetworkDiskCache> m_cache;
};
