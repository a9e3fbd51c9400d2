/*
 * Holds one upload connection to the device: connects, sends the request head, streams chunks from
 * callers and reads the replies line by line. Callers may write at once, since each write first
 * waits until the connection has settled as open or failed. Confirmed ids and refusals go to the
 * message callback, while the ending goes out once through the outcome signal. Releasing the
 * socket clears its pointer and then signals writable, which is how a waiting stream learns that
 * it must stop.
 */
#include "nas_sdk/download/service/nas_socket.h"

#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/download/service/nas_socket_exception.h"
#include "nas_sdk/download/service/upload_request.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/struct/object.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/util/next_signal.h"

#include <QFuture>
#include <QPromise>
#include <QSslSocket>
#include <QTcpSocket>

#include <qcoro/qcorofuture.h>

#include <coroutine>
#include <memory>
#include <stdexcept>

#ifndef NAS_DEVICE_WEB_HOST
#define NAS_DEVICE_WEB_HOST "localhost"
#endif

using namespace std::chrono;

namespace {

// Bytes handed to the socket that have not gone out yet. Over TLS the encrypted
// ones count too: bytesToWrite() counts only those not yet encrypted, so a
// stream to a slow relay would otherwise pile the whole file up in memory.
qint64 unsentBytes(const QTcpSocket *socket)
{
    const auto *tls = qobject_cast<const QSslSocket *>(socket);
    return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

// "HTTP/1.1 503 Service Unavailable" -> 503.
std::optional<int> httpStatus(QByteArrayView line)
{
    // "HTTP/1.1 " takes nine characters, so the code sits at 9 to 11 and twelve characters are the
    // least that can be sliced.
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ')
        return std::nullopt;
    bool ok = false;
    const int status = line.sliced(9, 3).toInt(&ok);
    return ok ? std::optional<int>(status) : std::nullopt;
}

} // namespace

std::shared_ptr<NasSocket> NasSocket::create(QUrl serverAddress, MessageCallback messageCallback)
{
    std::shared_ptr<NasSocket> socket(new NasSocket(std::move(serverAddress), std::move(messageCallback)));
    // Started only once a shared pointer owns the object, because init() calls shared_from_this().
    // The caller gets the socket while it may still be connecting; a connect failure reaches it
    // through waitConnected().
    socket->init();
    return socket;
}

NasSocket::NasSocket(QUrl serverAddress, MessageCallback messageCallback)
    : m_serverAddress(std::move(serverAddress))
    , m_messageCallback(std::move(messageCallback))
    , m_lastActivity(Clock::current()->now())
{
}

NasSocket::~NasSocket() = default;

QCoro::Task<> NasSocket::init()
{
    // Keeps the object alive across the waits below, even if the last outside owner lets go; the
    // other coroutines do the same.
    const std::shared_ptr<NasSocket> self = shared_from_this();
    try {
        m_lines.clear();
        const std::optional<UserData> user = co_await database().userDao().getUserInfo();
        if (!user)
            throw std::runtime_error("未登录，不执行socket连接");
        Log::i(QStringLiteral("已登录") + QString::number(user->id) + QStringLiteral("，执行socket连接"));

        co_await connectSocket();
        Log::i(QStringLiteral("socket init"));
        // Time spent connecting does not count as silence.
        m_lastActivity = Clock::current()->now();
        m_watchdog = new QObject(this);
        // The captured pointer is compared so that a tick belonging to a watchdog already released
        // does nothing.
        Clock::current()->repeat(seconds(1), m_watchdog, [this, watchdog = m_watchdog] {
            if (m_watchdog == watchdog)
                checkSilence();
        });
        connect(m_socket, &QTcpSocket::readyRead, this, &NasSocket::onData);
        connect(m_socket, &QTcpSocket::disconnected, this, &NasSocket::onDone);
        connect(m_socket, &QTcpSocket::errorOccurred, this, &NasSocket::onError);
        connect(m_socket, &QTcpSocket::bytesWritten, this, &NasSocket::writable);
        if (auto *tls = qobject_cast<QSslSocket *>(m_socket))
            connect(tls, &QSslSocket::encryptedBytesWritten, this, &NasSocket::writable);

        // The head is queued before the state opens and waiters wake, so no stream's bytes can go
        // out ahead of it.
        m_socket->write(upload_request::requestHead(duration_cast<milliseconds>(
                                                        Clock::current()->now().time_since_epoch()).count(),
                                                    user->userInfo.sessionId, user->userInfo.nasSN,
                                                    QByteArrayLiteral(NAS_DEVICE_WEB_HOST)));
        m_state = State::open;
        Q_EMIT settled();
        // Data may have come with the connection, before the subscription.
        if (m_socket->bytesAvailable() > 0)
            onData();
    } catch (...) {
        // Only a failure while still connecting is kept for the waiters. The state changes before
        // settled is emitted, so that they wake to see it as failed.
        if (m_state != State::connecting)
            throw;
        m_failure = std::current_exception();
        m_state = State::failed;
        Log::e(QStringLiteral("socket connect failed ") + describeError(m_failure));
        dropSocket();
        Q_EMIT settled();
    }
}

QCoro::Task<> NasSocket::connectSocket()
{
    const std::shared_ptr<NasSocket> self = shared_from_this();
    const bool tls = m_serverAddress.scheme().toLower() == u"https";
    const quint16 port = quint16(m_serverAddress.port(tls ? 443 : 80));
    QPromise<void> promise;
    QFuture<void> connected = promise.future();
    promise.start();
    // Success and error signals share this promise and the first one wins. It is held by a shared
    // pointer because the lambda is copied into both connections and a QPromise cannot be copied.
    auto settle = [promise = std::make_shared<QPromise<void>>(std::move(promise)), this](bool ok) {
        if (promise->future().isFinished())
            return;
        if (!ok)
            promise->setException(std::make_exception_ptr(NasSocketError(m_socket->errorString())));
        promise->finish();
    };
    if (tls) {
        auto *socket = new QSslSocket(this);
        socket->setSslConfiguration(trustedSslConfiguration());
        m_socket = socket;
        // Over TLS the wait ends with the finished handshake, not with the bare TCP connection.
        connect(socket, &QSslSocket::encrypted, this, [settle] { settle(true); });
        connect(socket, &QSslSocket::errorOccurred, this, [settle] { settle(false); });
        socket->connectToHostEncrypted(m_serverAddress.host(), port);
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, [settle] { settle(true); });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [settle] { settle(false); });
        m_socket->connectToHost(m_serverAddress.host(), port);
    }
    co_await connected;
    // Removes the handlers that served only the connect, before init() attaches the lasting ones.
    // After a failure the line above throws, and releaseSocket() disconnects them instead.
    disconnect(m_socket, nullptr, this, nullptr);
}

QCoro::Task<> NasSocket::waitConnected()
{
    const std::shared_ptr<NasSocket> self = shared_from_this();
    // The state is checked first because settled is not emitted again for a late caller, who would
    // otherwise wait forever.
    if (m_state == State::connecting)
        co_await NextSignal(this, &NasSocket::settled);
    if (m_state == State::failed)
        std::rethrow_exception(m_failure);
}

QCoro::Task<> NasSocket::write(QByteArray bytes)
{
    const std::shared_ptr<NasSocket> self = shared_from_this();
    co_await waitConnected();
    // After a release the bytes are dropped without an error.
    if (m_socket)
        m_socket->write(bytes);
}

// Gives true when the source has run out and false when the socket went away first. An empty chunk
// means the end, so a source must not return one merely to say that nothing is ready yet.
QCoro::Task<bool> NasSocket::addStream(ChunkSource source)
{
    const std::shared_ptr<NasSocket> self = shared_from_this();
    co_await waitConnected();
    while (true) {
        // Checked again after each wake-up, since writable also fires when only part of the queue
        // has gone out or the socket was released. A chunk is added at or below the limit, so the
        // queue may pass it by that chunk.
        while (m_socket && unsentBytes(m_socket) > queueLimitBytes) {
            co_await NextSignal(this, &NasSocket::writable);
        }
        if (!m_socket)
            co_return false;
        const QByteArray chunk = source();
        if (chunk.isEmpty())
            co_return true;
        if (!m_socket) // the source's progress report may have led to a destroy
            co_return false;
        m_socket->write(chunk);
    }
}

// Writes only the closing boundary; the socket stays open for the replies still to come.
QCoro::Task<> NasSocket::close()
{
    const std::shared_ptr<NasSocket> self = shared_from_this();
    co_await waitConnected();
    if (m_socket)
        m_socket->write(upload_request::closingBoundary());
}

QCoro::Task<> NasSocket::destroy()
{
    const std::shared_ptr<NasSocket> self = shared_from_this();
    // Unlike waitConnected(), this does not throw when the connect failed. No outcome is emitted
    // for a destroy.
    if (m_state == State::connecting)
        co_await NextSignal(this, &NasSocket::settled);
    dropSocket();
}

void NasSocket::dropSocket()
{
    releaseSocket();
    Q_EMIT writable();
}

void NasSocket::releaseSocket()
{
    // May run repeatedly, as both pointers are cleared. Signals are disconnected before abort(),
    // or its disconnected signal would be taken for an ending by the peer. Deletion is deferred
    // because this can run inside one of the socket's own signals.
    if (m_watchdog) {
        m_watchdog->deleteLater();
        m_watchdog = nullptr;
    }
    if (m_socket) {
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void NasSocket::end(std::exception_ptr ending)
{
    // Only the first ending is published. If a failed reply and the end line come in one read,
    // listeners get the response error and not the response end.
    const bool first = !m_published;
    m_published = true;
    releaseSocket();
    // The ending goes out before the wake-up of waiting streams, so that they see why.
    if (first)
        Q_EMIT outcome(ending);
    Q_EMIT writable();
}

void NasSocket::onData()
{
    if (!m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    // Ids from all lines of one read are gathered into a single message, sent before the end
    // line's outcome. The ending carries the ids of this read alone.
    QList<qint64> confirmed;
    bool endSeen = false;
    for (const QByteArray &line : m_lines.feed(bytes))
        handleLine(line, confirmed, endSeen);
    m_lastActivity = Clock::current()->now();
    if (!confirmed.isEmpty())
        m_messageCallback(CompleteSubTasksMessage{confirmed});
    if (endSeen)
        end(std::make_exception_ptr(NasSocketResponseEnd(confirmed)));
}

void NasSocket::handleLine(const QByteArray &line, QList<qint64> &confirmed, bool &endSeen)
{
    if (isEndLine(line)) {
        endSeen = true;
        return;
    }
    // Malformed UTF-8 is read with replacement characters.
    const QByteArray text = QString::fromUtf8(line).toUtf8();
    // Parsing without exceptions gives a non-object for header lines and other plain text. Of
    // these only a status line of 400 or more ends the connection: "HTTP/1.1 200 OK" is just
    // logged, 503 is reported as refused.
    const Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!value.is_object()) {
        if (const std::optional<int> status = httpStatus(text); status && *status >= 400) {
            Log::e(QStringLiteral("socket http error ") + QString::fromUtf8(text));
            m_messageCallback(UploadRefusedMessage{*status});
            end(std::make_exception_ptr(NasSocketHttpError(*status)));
        } else if (!text.isEmpty()) {
            Log::i(QString::fromUtf8(text));
        }
        return;
    }
    const SdkObject reply(value);
    const qint64 uniq = reply.getInt("uniq");
    const QString msg = reply.getString("msg");
    if (reply.getBool("status")) {
        // An id of 1 or more confirms that sub-task. Zero is logged as a success that confirms
        // nothing, and a negative id is logged as an error but leaves the connection open.
        if (uniq >= 1) {
            Log::i(reply.toString());
            confirmed.append(uniq);
        } else if (uniq == 0) {
            Log::i(reply.toString());
        } else {
            Log::e(reply.toString());
        }
        return;
    }
    // Two failures have messages of their own, sent ahead of the outcome; every failed reply ends
    // the connection, whatever its text.
    if (msg == u"MSG_DISK_WRITE_DISABLE")
        m_messageCallback(DiskWriteDisableMessage{});
    else if (msg == u"MSG_FILENAME_TOO_LONG")
        m_messageCallback(FileNameTooLongMessage{uniq});
    Log::e(reply.toString());
    end(std::make_exception_ptr(NasSocketResponseError()));
}

void NasSocket::checkSilence()
{
    // Only received data renews the last activity, not sending. Fractions are cut off, so 5.9
    // seconds of silence count as 5.
    const auto silence = duration_cast<seconds>(Clock::current()->now() - m_lastActivity);
    if (silence > silenceLimit)
        end(std::make_exception_ptr(NasSocketResponseTimeout()));
}

void NasSocket::onDone()
{
    Log::i(QStringLiteral("socket done"));
    end(std::make_exception_ptr(NasSocketDone()));
}

void NasSocket::onError()
{
    // A close by the peer is also raised as an error; it is given the same ending as a plain
    // disconnect.
    if (m_socket && m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return onDone();
    Log::e(QStringLiteral("socket error"));
    end(std::make_exception_ptr(NasSocketError(m_socket ? m_socket->errorString() : QString())));
}
