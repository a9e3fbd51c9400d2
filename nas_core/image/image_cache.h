#pragma once

// The one cache of pictures from the device (thumbnails, covers, posters,
// avatars) for the views of the UI thread:
//
//     m_ticket = ImageCache::instance().request({url, key, size}, this, [this](const QImage &image) { ... });
//     ...  ImageCache::instance().cancel(m_ticket);   // the item scrolled away
//
// Two levels: decoded pictures in memory (bounded by their bytes) and the
// downloaded bytes on disk (bounded, in the cache folder). Keys name the
// picture and are kept under the signed-in account and device (setAccount),
// never the session that fetched it, so a new sign-in finds what an older one
// of the same account loaded, and no other account or device sees it. Reading the disk and decoding run off the UI thread; the
// result comes back on it. Requests for one picture at one size share one load.
#include "nas_core/image/image_disk_store.h"
#include "nas_sdk/network/cancel_token.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThreadPool>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HttpTransport;

struct ImageRequest
{
    // Where the bytes come from; it may carry the session keys.
    QUrl url;
    // What the picture is cached under; never a session key.
    QString key;
    // The size the view draws at, in device pixels: the picture is decoded to
    // cover it. Empty: the full size.
    QSize size;
    // How long the bytes on disk stay good.
    std::chrono::seconds maxAge = std::chrono::hours(24 * 30);
    // How long the device may take to send the bytes; none: only the
    // transport's own time-outs.
    std::optional<std::chrono::milliseconds> timeLimit;
};

class ImageCache : public QObject
{
    Q_OBJECT

public:
    using Ticket = quint64;
    using Delivery = std::function<void(const QImage &)>;

    static constexpr qint64 kMemoryBytes = 64 * 1024 * 1024;
    static constexpr qint64 kDiskBytes = 256 * 1024 * 1024;

    explicit ImageCache(const QString &folder, QObject *parent = nullptr);
    ~ImageCache() override;

    // The application's cache (folder "images" of the cache location), made on
    // first use; for the UI thread.
    static ImageCache &instance();

    // Hands the picture to `done`, or a null image when it cannot be had: at
    // once when memory holds it (the ticket is then 0), otherwise later on
    // this thread, unless the request was cancelled or `context` is gone.
    Ticket request(const ImageRequest &request, QObject *context, Delivery done);
    // Drops a request; its load stops when no other request waits for it.
    void cancel(Ticket ticket);

    // Whether memory holds the picture under `key`, at any size.
    bool holdsInMemory(const QString &key) const;
    // Whether memory or the disk holds it: a view can show it at once rather
    // than a stand-in.
    QCoro::Task<bool> holds(QString key);
    // The account and device whose pictures are asked for from now on (empty
    // when nobody is signed in); the memory level of the one before is dropped.
    void setAccount(const QString &account);

    // Forgets a picture at every size in both levels, for one that changed on
    // the device; loads of it under way start again.
    void remove(const QString &key);
    // Lets go of the decoded copies of a picture at every size (its view
    // left); the disk keeps its bytes.
    void dropFromMemory(const QString &key);
    void clearMemory();
    // Empties both levels; completes once the disk is empty.
    QCoro::Task<> clear();

signals:
    // After remove(key): views showing the picture may ask for it again.
    void removed(const QString &key);

private:
    struct Waiter
    {
        Ticket ticket;
        QPointer<QObject> context;
        Delivery done;
        QMetaObject::Connection contextGone;
    };
    struct Load
    {
        ImageRequest request;
        CancelToken cancelToken;
        std::vector<Waiter> waiters;
    };

    // `key` as stored: under the current account.
    QString storedKey(const QString &key) const;
    void start(const QString &memoryKey);
    QCoro::Task<> load(QString memoryKey, ImageRequest request, CancelToken cancelToken);
    QCoro::Task<std::optional<QByteArray>> fetch(ImageRequest request, CancelToken cancelToken);
    void dropStoredFromMemory(const QString &stored);
    void finish(const QString &memoryKey, const QImage &image);

    // Set to false first thing on destruction: loads that resume later end there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QCache<QString, QImage> m_memory;
    std::shared_ptr<ImageDiskStore> m_disk;
    QThreadPool m_decoders;
    std::unique_ptr<HttpTransport> m_transport;
    QHash<QString, Load> m_loads; // by memory key
    QHash<Ticket, QString> m_tickets;
    Ticket m_lastTicket = 0;
    QString m_account;
};
