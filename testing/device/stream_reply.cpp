/*
 * Helpers for routes that write to their socket themselves: they build the reply, send it and
 * close, resolve the session and path of a request, and pace the transfer. A paced route asks
 * Pacer::take how much it may move, and continues from the pacer's tick or when whenBytesSent
 * reports progress.
 */
#include "testing/device/stream_reply.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <limits>

namespace fixture {

QByteArray replyHead(int status, const HeaderList &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        head += name + ": " + value + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

void writeAndClose(QTcpSocket *socket, const QByteArray &bytes)
{
    // Connected before the close is asked for, because a socket with nothing left to write can
    // disconnect at once.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(bytes);
    socket->disconnectFromHost();
}

QByteArray replyBytes(const HttpResponse &response)
{
    HeaderList headers = response.headers;
    headers.append({"Content-Length", QByteArray::number(response.body.size())});
    return replyHead(response.status, headers) + response.body;
}

void answerAndClose(QTcpSocket *socket, const HttpResponse &response)
{
    writeAndClose(socket, replyBytes(response));
}

qint64 unsentBytes(const QTcpSocket *socket)
{
    const auto *tls = qobject_cast<const QSslSocket *>(socket);
    return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

void whenBytesSent(QTcpSocket *socket, QObject *context, const std::function<void()> &onSent)
{
    QObject::connect(socket, &QTcpSocket::bytesWritten, context, onSent);
    if (auto *tls = qobject_cast<QSslSocket *>(socket))
        QObject::connect(tls, &QSslSocket::encryptedBytesWritten, context, onSent);
}

const DeviceUser *sessionUser(const DeviceState &state, const HttpRequest &request)
{
    return state.sessionUser(request.queryValue(QStringLiteral("sid")).value_or(QString()),
                             request.queryValue(QStringLiteral("nas")).value_or(QString()));
}

std::optional<QString> normalDevicePath(const QString &path)
{
    QStringList parts;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        // Refused even where it would stay inside the tree, as in "/a/../b". An empty path comes
        // out as "/".
        if (part == u"..")
            return std::nullopt;
        if (part != u".")
            parts.append(part);
    }
    return u'/' + parts.join(u'/');
}

void addMissingFolders(DeviceContent &content, const QString &owner, const QString &path)
{
    // Starts at the parent, so path itself is not made, and a deeper folder is added before the
    // one above it.
    for (QString folder = parentFolder(path); folder != u"/"; folder = parentFolder(folder)) {
        if (!content.space(owner).contains(folder))
            content.addFolder(owner, folder);
    }
}

Pacer::Pacer(std::optional<qint64> bytesPerSecond, std::optional<qint64> holdAfterBytes, std::function<void()> onTick,
             QObject *parent)
    : QObject(parent)
    , m_bytesPerSecond(bytesPerSecond)
    , m_holdAfterBytes(holdAfterBytes)
{
    if (!m_bytesPerSecond)
        return;
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, [this, onTick = std::move(onTick)] {
        // The budget is replaced, not added to, so unused bytes do not pile up into a burst. A
        // rate of 1'000'000 gives 10'000 bytes a tick; a rate below 100 still gives 1. Before the
        // first tick it is 0.
        m_budget = std::max<qint64>(*m_bytesPerSecond / 100, 1);
        onTick();
    });
    m_timer.start();
}

qint64 Pacer::take(qint64 wanted)
{
    // With a hold at 1000 and 900 taken, a request for 300 gets 100, and later ones get 0.
    if (m_holdAfterBytes)
        wanted = std::clamp<qint64>(*m_holdAfterBytes - m_taken, 0, wanted);
    qint64 granted = wanted;
    if (m_bytesPerSecond) {
        granted = std::min(wanted, m_budget);
        m_budget -= granted;
    }
    m_taken += granted;
    return granted;
}

} // namespace fixture
