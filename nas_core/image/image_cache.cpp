/*
 * Finds pictures in memory, then on disk, then on the device, and hands them to whoever asked.
 * Requests for the same key and size share one entry in m_loads, which holds their waiters and the
 * token that stops the load. The load runs as a coroutine beside the cache's own methods, so after
 * each wait it asks whether it was cancelled or the cache is gone. finish() ends the entry, keeps
 * the picture in memory and calls the waiters. Disk and memory both use keys prefixed with the
 * account.
 */
#include "nas_core/image/image_cache.h"

#include "nas_core/image/image_decode.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/network/netutil.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/future_wait.h"
#include "nas_sdk/util/thread_context.h"

#include <QStandardPaths>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// "<width>x<height> <key>": one picture at one decoded size.
QString memoryKeyOf(const QString &key, QSize size)
{
    return QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height()) + key;
}

QString keyOfMemoryKey(const QString &memoryKey)
{
    // Cuts at the first space, which ends the size, so a key may hold spaces itself: "80x80 a b"
    // gives "a b".
    return memoryKey.mid(memoryKey.indexOf(u' ') + 1);
}

// Memory costs are counted in kilobytes.
int costOf(const QImage &image)
{
    // At least 1, so that tiny pictures still count against the limit. A picture of 80 by 80 at
    // four bytes a pixel takes 25600 bytes and costs 25.
    return int(std::max<qint64>(1, image.sizeInBytes() / 1024));
}

QDateTime now()
{
    return toLocalDateTime(Clock::current()->now());
}

} // namespace

ImageCache::ImageCache(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_memory(int(kMemoryBytes / 1024))
    , m_disk(std::make_shared<ImageDiskStore>(folder, kDiskBytes))
    , m_transport(std::make_unique<HttpTransport>(HttpTransport::Options{}))
{
    // Decoding leaves a core to the UI thread.
    m_decoders.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

ImageCache::~ImageCache()
{
    *m_alive = false;
    // The shared flag is already false, so a load that wakes up from now on ends without touching
    // the cache's members.
    for (Load &load : m_loads)
        load.cancelToken.cancel();
    m_disk->stop();
}

ImageCache &ImageCache::instance()
{
    return ThreadContext::current().instanceEndingWithApplication<ImageCache>([] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
        return std::make_unique<ImageCache>(folder);
    });
}

// Keeps accounts apart: account "a" and key "k" give "a|k", while without an account the key stays
// bare.
QString ImageCache::storedKey(const QString &key) const
{
    return m_account.isEmpty() ? key : m_account + u'|' + key;
}

// Loads under way go on under their old prefix, and the disk keeps its pictures; only memory is
// emptied.
void ImageCache::setAccount(const QString &account)
{
    if (account == m_account)
        return;
    m_account = account;
    clearMemory();
}

// A picture in memory is handed over before this returns, with ticket 0, so callers must be ready
// for `done` during the call. Otherwise the request joins a load of the same key and size if there
// is one; the address, age and time limit of the request that started it then apply.
ImageCache::Ticket ImageCache::request(const ImageRequest &asked, QObject *context, Delivery done)
{
    ImageRequest request = asked;
    request.key = storedKey(asked.key);
    const QString memoryKey = memoryKeyOf(request.key, request.size);
    if (const QImage *image = m_memory.object(memoryKey)) {
        done(*image);
        return 0;
    }
    const Ticket ticket = ++m_lastTicket;
    Waiter waiter{ticket, context, std::move(done), {}};
    // When the context is destroyed its waiter is withdrawn, so that `done` does not run for an
    // object that is gone.
    waiter.contextGone = connect(context, &QObject::destroyed, this, [this, ticket] { cancel(ticket); });
    m_tickets.insert(ticket, memoryKey);
    // Asked before the next line, where operator[] creates the entry if it is missing.
    const bool loading = m_loads.contains(memoryKey);
    Load &load = m_loads[memoryKey];
    load.waiters.push_back(std::move(waiter));
    if (!loading) {
        load.request = request;
        start(memoryKey);
    }
    return ticket;
}

// Withdraws one waiter; the load itself stops only when no other waits for it. A ticket of 0, or
// one already served, has no entry in m_tickets and changes nothing.
void ImageCache::cancel(Ticket ticket)
{
    const auto load = m_loads.find(m_tickets.take(ticket));
    if (load == m_loads.end())
        return;
    std::vector<Waiter> &waiters = load->waiters;
    const auto waiter = std::find_if(waiters.begin(), waiters.end(), [ticket](const Waiter &w) { return w.ticket == ticket; });
    if (waiter != waiters.end()) {
        disconnect(waiter->contextGone);
        waiters.erase(waiter);
    }
    if (!waiters.empty())
        return;
    // The token is copied because erasing destroys the load. Erasing first means that whatever the
    // cancelling sets off no longer finds the entry.
    CancelToken cancelToken = load->cancelToken;
    m_loads.erase(load);
    cancelToken.cancel();
}

bool ImageCache::holdsInMemory(const QString &key) const
{
    const QString stored = storedKey(key);
    const QList<QString> cached = m_memory.keys();
    return std::any_of(cached.begin(), cached.end(),
                       [&stored](const QString &memoryKey) { return keyOfMemoryKey(memoryKey) == stored; });
}

QCoro::Task<bool> ImageCache::holds(QString key)
{
    if (holdsInMemory(key))
        co_return true;
    // The local pointer keeps the disk store alive during the wait, even if the cache is destroyed
    // meanwhile.
    const std::shared_ptr<ImageDiskStore> disk = m_disk;
    QString stored = storedKey(key);
    QFuture<bool> held = disk->holds(std::move(stored), now());
    co_return co_await untilFinished(held);
}

void ImageCache::dropStoredFromMemory(const QString &stored)
{
    // The list of keys is a copy, so entries can be removed while it is walked.
    const QList<QString> cached = m_memory.keys();
    for (const QString &memoryKey : cached) {
        if (keyOfMemoryKey(memoryKey) == stored)
            m_memory.remove(memoryKey);
    }
}

void ImageCache::dropFromMemory(const QString &key)
{
    dropStoredFromMemory(storedKey(key));
}

void ImageCache::remove(const QString &key)
{
    const QString stored = storedKey(key);
    dropStoredFromMemory(stored);
    m_disk->remove(stored);
    // A load under way may bring the old picture: it starts again after the removal.
    QList<QString> restarted;
    for (auto load = m_loads.begin(); load != m_loads.end(); ++load) {
        if (load->request.key != stored)
            continue;
        load->cancelToken.cancel();
        // A cancelled token stays cancelled, so the new run needs its own. The waiters stay in the
        // entry and get the picture of the second run.
        load->cancelToken = CancelToken();
        restarted.append(load.key());
    }
    for (const QString &memoryKey : restarted)
        start(memoryKey);
    // Listeners get the key as the caller wrote it, without the account, since that is the form
    // they hold and compare.
    emit removed(key);
}

void ImageCache::clearMemory()
{
    m_memory.clear();
}

QCoro::Task<> ImageCache::clear()
{
    // Copied before the wait, since the members may be gone when the coroutine resumes.
    const std::shared_ptr<bool> alive = m_alive;
    QFuture<void> cleared = m_disk->clear();
    co_await untilFinished(cleared);
    // After the disk, so that no load refills memory from what was still there.
    if (*alive)
        m_memory.clear();
}

void ImageCache::start(const QString &memoryKey)
{
    const Load &started = m_loads[memoryKey];
    // load() takes its arguments by value, because the entry they come from can be erased while
    // the coroutine waits.
    load(memoryKey, started.request, started.cancelToken);
}

QCoro::Task<> ImageCache::load(QString memoryKey, ImageRequest request, CancelToken cancelToken)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<ImageDiskStore> disk = m_disk;
    // Must be asked after every wait and before members are used: the first half covers a
    // destroyed cache, the second a load that was cancelled or replaced by remove().
    const auto stopped = [&] { return !*alive || cancelToken.isCancelled(); };

    // Never inside request(): a disk read and a decoding that end before they
    // are awaited would hand the picture over before the caller has its ticket.
    co_await Clock::sleep(std::chrono::milliseconds(0));
    if (stopped())
        co_return;
    QFuture<std::optional<QByteArray>> reading = disk->read(request.key, now());
    const std::optional<QByteArray> stored = co_await untilFinished(reading);
    if (stopped())
        co_return;
    QImage image;
    if (stored) {
        QFuture<QImage> decoding = QtConcurrent::run(&m_decoders, decodeImage, *stored, request.size);
        image = co_await untilFinished(decoding);
        if (stopped())
            co_return;
    }
    // Nothing stored, or bytes that are no picture (a damaged file): from the device.
    if (image.isNull()) {
        const std::optional<QByteArray> fetched = co_await fetch(request, cancelToken);
        if (stopped())
            co_return;
        if (fetched) {
            QFuture<QImage> decoding = QtConcurrent::run(&m_decoders, decodeImage, *fetched, request.size);
            image = co_await untilFinished(decoding);
            if (stopped())
                co_return;
            // Only bytes that could be decoded are written, and in their fetched form, so another
            // size can later be decoded from the same entry. The expiry is now plus the maximum
            // age: 24 hours add 86400 seconds.
            if (!image.isNull())
                disk->write(request.key, *fetched, now().addSecs(request.maxAge.count()));
        }
    }
    // Reached with a null image as well, when neither disk nor device gave a picture; the waiters
    // are told so.
    finish(memoryKey, image);
}

QCoro::Task<std::optional<QByteArray>> ImageCache::fetch(ImageRequest request, CancelToken cancelToken)
{
    NasRequest get;
    get.options.responseType = ResponseType::bytes;
    get.options.cancelToken = cancelToken;
    if (request.timeLimit) {
        // The limit ends this fetch alone: the load then hands over no picture.
        CancelToken limited;
        // The request runs under a second token, which either the caller's cancelling or the timer
        // ends. The caller's own token stays untouched by the timer, which lets the handler below
        // tell the two apart.
        cancelToken.onCancel(this, [limited]() mutable { limited.cancel(); });
        Clock::current()->singleShot(*request.timeLimit, this, [limited]() mutable { limited.cancel(); });
        get.options.cancelToken = limited;
    }
    try {
        const NasReply reply = co_await m_transport->send(std::move(get), std::move(request.url));
        co_return reply.body;
    } catch (const HttpError &error) {
        // The address carries the session: only the key is named.
        const bool cancelled = error.failure().kind == TransportFailure::Kind::cancelled;
        // Cancelled while the caller's token is not means that the time ran out. A cancelling by
        // the caller is expected and is not logged.
        if (cancelled && !cancelToken.isCancelled())
            Log::i(QStringLiteral("picture not loaded: ") + request.key + QStringLiteral(" (over its time limit)"));
        else if (!cancelled)
            Log::i(QStringLiteral("picture not loaded: ") + request.key + QStringLiteral(" (") + error.failure().message
                   + u')');
    }
    co_return std::nullopt;
}

void ImageCache::finish(const QString &memoryKey, const QImage &image)
{
    const auto load = m_loads.find(memoryKey);
    if (load == m_loads.end())
        return;
    // The waiters are moved out and the entry erased before any callback runs, so a callback that
    // asks for the same picture again does not join a load that has ended.
    const std::vector<Waiter> waiters = std::move(load->waiters);
    m_loads.erase(load);
    // A load of the account before the last change is handed over but not kept.
    if (!image.isNull() && keyOfMemoryKey(memoryKey).startsWith(storedKey(QString())))
        m_memory.insert(memoryKey, new QImage(image), costOf(image));
    for (const Waiter &waiter : waiters) {
        m_tickets.remove(waiter.ticket);
        disconnect(waiter.contextGone);
        if (waiter.context)
            waiter.done(image);
    }
}
