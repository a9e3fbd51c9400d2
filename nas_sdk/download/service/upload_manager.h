#pragma once

// A worker's uploads over one connection at a time: UploadManager keeps the
// connection (replacing it when it is gone or the server changed) and starts
// files on it; each Upload writes one file as one part of the connection's
// multipart body. A file counts as stored only when the device confirms its
// job id; finishing the write only means its bytes reached the socket.
#include "nas_sdk/download/service/nas_socket.h"
#include "nas_sdk/download/task/send_progress_message.h"
#include "nas_sdk/download/task/upload_messages.h"
#include "nas_sdk/network/cancelable.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPromise>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class TaskDao;

class Upload : public std::enable_shared_from_this<Upload>
{
public:
    using ProgressCallback = std::function<void(const SendProgressMessage &)>;

    // Bytes read from the file and handed to the connection at a time.
    static constexpr qint64 chunkBytes = 1024 * 1024;
    // Chunks whose storage is kept for reuse: as many as the socket may hold, and one more.
    static constexpr size_t keptChunks = size_t(NasSocket::queueLimitBytes / chunkBytes) + 2;

    // Starts writing at once; `isAsset` makes the source a photo-library asset id.
    // A new file's progress goes on record in `taskDao` before its part begins.
    static std::shared_ptr<Upload> start(UploadMessage message, bool isAsset, std::shared_ptr<NasSocket> connection,
                                         TaskDao &taskDao, ProgressCallback progress);

    // Settles successfully (once).
    void complete();
    // Ends the whole connection and settles with the error (once).
    void completeError(std::exception_ptr error);
    bool isCompleted() const { return m_future.isFinished(); }
    QFuture<void> future() const { return m_future; }

private:
    Upload(UploadMessage message, bool isAsset, std::shared_ptr<NasSocket> connection, TaskDao &taskDao,
           ProgressCallback progress);
    QCoro::Task<> run();
    QCoro::Task<> uploadFile(QString path, QString dst, std::optional<QDateTime> createTime);

    UploadMessage m_message;
    bool m_isAsset;
    std::shared_ptr<NasSocket> m_connection;
    TaskDao &m_taskDao;
    ProgressCallback m_progress;
    QPromise<void> m_promise;
    QFuture<void> m_future;
    QMetaObject::Connection m_outcomeSubscription;
};

class UploadManager : public QObject
{
    Q_OBJECT

public:
    // Follows the server manager's address changes for as long as it lives;
    // records the uploads' start in `taskDao`.
    UploadManager(TaskDao &taskDao, NasSocket::MessageCallback messageCallback, QObject *parent = nullptr);
    ~UploadManager() override;

    // The current connection; a destroyed one is replaced by a new connection to
    // the server manager's current address.
    std::shared_ptr<NasSocket> getCurrentOrCreateSocket();
    // Starts a file (or, with isAsset, a photo asset) on the current connection.
    // Cancelling fails the upload with CanceledError and ends the connection.
    Cancelable<void> upload(UploadMessage message, Upload::ProgressCallback progress, bool isAsset = false);
    // Ends the batch: writes the closing boundary and gives the job ids that the
    // device's final reply confirmed; empty without a live connection or on any
    // other ending. Never fails; the connection is destroyed after.
    QCoro::Task<QList<qint64>> close();

    // The connection now, or nullptr.
    std::shared_ptr<NasSocket> current() const { return m_current; }

private:
    void onServerChange(const QUrl &address);

    TaskDao &m_taskDao;
    NasSocket::MessageCallback m_messageCallback;
    std::shared_ptr<NasSocket> m_current;
};
