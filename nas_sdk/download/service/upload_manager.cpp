#include "nas_sdk/download/service/upload_manager.h"

#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/download/service/nas_socket_exception.h"
#include "nas_sdk/download/service/upload_request.h"
#include "nas_sdk/download/task/local_file.h"
#include "nas_sdk/download/task/task_exception.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/guard.h"

#include <QFileInfo>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <deque>

namespace {

// Scheme, host and port: what a connection is opened to.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host() == b.host() && a.port() == b.port();
}

QString describeOutcome(const std::exception_ptr &outcome)
{
    try {
        std::rethrow_exception(outcome);
    } catch (const NasSocketException &ending) {
        return ending.toString();
    } catch (...) {
        return describeError(outcome);
    }
}

} // namespace

std::shared_ptr<Upload> Upload::start(UploadMessage message, bool isAsset, std::shared_ptr<NasSocket> connection,
                                      TaskDao &taskDao, ProgressCallback progress)
{
    std::shared_ptr<Upload> upload(
        new Upload(std::move(message), isAsset, std::move(connection), taskDao, std::move(progress)));
    upload->run();
    return upload;
}

Upload::Upload(UploadMessage message, bool isAsset, std::shared_ptr<NasSocket> connection, TaskDao &taskDao,
               ProgressCallback progress)
    : m_message(std::move(message))
    , m_isAsset(isAsset)
    , m_connection(std::move(connection))
    , m_taskDao(taskDao)
    , m_progress(std::move(progress))
{
    if (!m_progress)
        m_progress = [](const SendProgressMessage &) {};
    m_promise.start();
    m_future = m_promise.future();
}

QCoro::Task<> Upload::run()
{
    const std::shared_ptr<Upload> self = shared_from_this();
    try {
        // Any end of the connection fails the file being written.
        const std::weak_ptr<Upload> weak = self;
        m_outcomeSubscription = QObject::connect(m_connection.get(), &NasSocket::outcome, m_connection.get(),
                                                 [weak](std::exception_ptr ending) {
                                                     if (const std::shared_ptr<Upload> upload = weak.lock())
                                                         upload->completeError(ending);
                                                 });
        if (isCompleted())
            co_return;
        if (m_isAsset) {
            // This platform has no photo library, so no asset can be found.
            Log::i(QStringLiteral("相册ID：") + m_message.source + QStringLiteral("不存在"));
            throw TaskException(TaskError::sourceNotExists);
        }
        co_await uploadFile(m_message.source, m_message.dst, std::nullopt);
        complete();
    } catch (...) {
        completeError(std::current_exception());
    }
}

QCoro::Task<> Upload::uploadFile(QString path, QString dst, std::optional<QDateTime> createTime)
{
    const std::shared_ptr<Upload> self = shared_from_this();
    if (!QFileInfo::exists(path))
        throw TaskException(TaskError::sourceNotExists);
    // A link is followed only where the user picked it.
    auto reader = m_message.pickedFolder.path.isEmpty()
                      ? std::make_shared<LocalFileReader>(path)
                      : std::make_shared<LocalFileReader>(m_message.pickedFolder, m_message.belowPicked);
    const qint64 size = reader->size();
    const qint64 start = m_message.start;
    Log::i(QStringLiteral("任务信息") + QString::number(m_message.id) + QStringLiteral(",size: ") + QString::number(size)
           + QStringLiteral(",start: ") + QString::number(start) + QStringLiteral(", dst:") + dst
           + QStringLiteral(", file:") + path);
    const std::optional<QByteArray> head = upload_request::partHead({m_message.id, dst, start, size, createTime});
    if (!head)
        throw TaskException(TaskError::sourceAccessError);

    // The first report says where the file starts; it goes before the record
    // below, which it must not undo.
    m_progress({m_message.id, 0, start, size});
    // On record before on the device: the merged progress is written up to a
    // second late, and a process killed in between would find a partial file
    // whose stored done is 0, and take it for an unrelated file on the next start.
    if (start == 0 && size > 0) {
        co_await m_taskDao.recordJobDone(m_message.id, std::min(size, chunkBytes));
        if (isCompleted())
            co_return;
    }
    co_await m_connection->write(*head);
    if (isCompleted() || start >= size)
        co_return;
    // Exactly the announced bytes: a file that shrank fails the read instead of
    // leaving the part short, and one that grew is cut at the announced size.
    // Progress comes per chunk handed to the socket.
    reader->setRange(start, size);
    auto done = std::make_shared<qint64>(start);
    // The chunks handed to the socket, oldest first: once the socket has sent
    // one and let go of it, its storage takes a later chunk.
    auto handed = std::make_shared<std::deque<QByteArray>>();
    // Named: GCC 12 destroys a lambda temporary of a co_await expression twice.
    NasSocket::ChunkSource source = [this, reader, done, size, handed]() {
        if (isCompleted())
            return QByteArray();
        QByteArray storage;
        if (!handed->empty() && (handed->front().isDetached() || handed->size() >= keptChunks)) {
            storage = std::move(handed->front());
            handed->pop_front();
        }
        QByteArray chunk = reader->read(chunkBytes, std::move(storage));
        if (!chunk.isEmpty())
            handed->push_back(chunk);
        *done += chunk.size();
        if (!chunk.isEmpty())
            m_progress({m_message.id, chunk.size(), *done, size});
        return chunk;
    };
    const bool whole = co_await m_connection->addStream(std::move(source));
    // A connection dropped without an outcome (the server changed) must not
    // pass for a written file: the rest goes again on the next connection.
    if (!whole && !isCompleted())
        throw NasSocketError(QStringLiteral("connection replaced"));
}

void Upload::complete()
{
    QObject::disconnect(m_outcomeSubscription);
    if (isCompleted())
        return;
    Log::i(QStringLiteral("任务成功") + QString::number(m_message.id));
    m_promise.finish();
}

void Upload::completeError(std::exception_ptr error)
{
    m_connection->destroy();
    QObject::disconnect(m_outcomeSubscription);
    if (isCompleted())
        return;
    Log::i(QStringLiteral("任务失败") + QString::number(m_message.id) + u' ' + describeOutcome(error));
    m_promise.setException(error);
    m_promise.finish();
}

UploadManager::UploadManager(TaskDao &taskDao, NasSocket::MessageCallback messageCallback, QObject *parent)
    : QObject(parent)
    , m_taskDao(taskDao)
    , m_messageCallback(std::move(messageCallback))
{
    ServerManager::instance().watchServerStatus(this, [this](const QUrl &address) { onServerChange(address); });
}

UploadManager::~UploadManager() = default;

void UploadManager::onServerChange(const QUrl &address)
{
    if (m_current && sameOrigin(m_current->serverAddress(), address))
        return;
    Log::e(QStringLiteral("socket server change ") + (m_current ? m_current->serverAddress().host() : QString())
           + u' ' + address.host());
    if (m_current)
        m_current->destroy();
}

std::shared_ptr<NasSocket> UploadManager::getCurrentOrCreateSocket()
{
    if (m_current && m_current->isDestroyed())
        m_current.reset();
    if (!m_current)
        m_current = NasSocket::create(ServerManager::instance().uri(), m_messageCallback);
    return m_current;
}

Cancelable<void> UploadManager::upload(UploadMessage message, Upload::ProgressCallback progress, bool isAsset)
{
    const std::shared_ptr<Upload> upload =
        Upload::start(std::move(message), isAsset, getCurrentOrCreateSocket(), m_taskDao, std::move(progress));
    return Cancelable<void>(upload->future(),
                            [upload] { upload->completeError(std::make_exception_ptr(CanceledError())); });
}

QCoro::Task<QList<qint64>> UploadManager::close()
{
    const std::shared_ptr<NasSocket> connection = m_current;
    if (!connection || connection->isDestroyed())
        co_return {};
    Log::i(QStringLiteral("socket close"));

    // The first ending settles the batch; a connection dropped without one (the
    // server changed) settles it too.
    auto ending = std::make_shared<QPromise<std::exception_ptr>>();
    ending->start();
    QFuture<std::exception_ptr> settled = ending->future();
    auto settle = [ending](std::exception_ptr value) {
        if (!ending->future().isFinished()) {
            ending->addResult(value);
            ending->finish();
        }
    };
    QObject context;
    connect(connection.get(), &NasSocket::outcome, &context, settle);
    connect(connection.get(), &NasSocket::writable, &context, [settle, connection] {
        if (connection->isDestroyed())
            settle(nullptr);
    });
    QList<qint64> ids;
    try {
        co_await connection->close();
        const std::exception_ptr outcome = co_await settled;
        if (outcome) {
            Log::e(describeOutcome(outcome));
            try {
                std::rethrow_exception(outcome);
            } catch (const NasSocketResponseEnd &end) {
                ids = end.ids();
            } catch (...) {
            }
        }
    } catch (...) {
        Log::e(QStringLiteral("socket close ") + describeError(std::current_exception()));
    }
    connection->destroy();
    co_return ids;
}
