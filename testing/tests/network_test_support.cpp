/*
 * Gives the network tests their waits, URLs and a raw client socket. The waits run the event loop
 * on the calling thread, where the server may live too, and give up after a common guard time. The
 * raw client collects what arrives through signals and sends its queue in slices, each write
 * report letting the next slice go.
 */
#include "testing/tests/network_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QSslSocket>

namespace fixture::test {

std::unique_ptr<QNetworkAccessManager> makeManager()
{
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setProxy(QNetworkProxy::NoProxy);
    return manager;
}

bool waitForFinished(QNetworkReply *reply)
{
    // A reply that has already finished will not signal again, so without this check the wait
    // would run into the guard. The wait for a held reply checks first for the same reason.
    if (reply->isFinished())
        return true;
    QSignalSpy finished(reply, &QNetworkReply::finished);
    return finished.wait(networkGuardMs);
}

bool waitForHeldReply(HttpServer &server)
{
    if (server.heldReplyCount() > 0)
        return true;
    QSignalSpy held(&server, &HttpServer::replyHeld);
    return held.wait(networkGuardMs);
}

QUrl urlOf(const Endpoint &endpoint, const QString &pathAndQuery)
{
    // Joined as text and then parsed, so a "?" in the second part starts the query.
    return QUrl(endpoint.url().toString() + pathAndQuery);
}

QByteArray uploadPartHead(const QString &path, qint64 start, qint64 size, qint64 uniq)
{
    // Ends with the blank line that closes the headers; the content and the closing boundary are
    // up to the caller.
    return "--B\r\nContent-Disposition: form-data; name=\"file\"\r\nFullPath: " + path.toUtf8()
           + "\r\nStartPos: " + QByteArray::number(start) + "\r\nFileSize: " + QByteArray::number(size)
           + "\r\nUniq: " + QByteArray::number(uniq) + "\r\n\r\n";
}

RawClient::RawClient(const Endpoint &endpoint, const QSslCertificate &authority)
{
    if (endpoint.tls) {
        auto *tls = new QSslSocket();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Replaces the whole list of authorities, so only certificates from the given one are
        // accepted.
        configuration.setCaCertificates({authority});
        tls->setSslConfiguration(configuration);
        tls->setProxy(QNetworkProxy::NoProxy);
        tls->connectToHostEncrypted(endpoint.address.toString(), endpoint.port);
        m_socket.reset(tls);
    } else {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->setProxy(QNetworkProxy::NoProxy);
        m_socket->connectToHost(endpoint.address, endpoint.port);
    }
    // The handlers hold a pointer to this client, so it must not be moved once built.
    QObject::connect(m_socket.get(), &QTcpSocket::readyRead, m_socket.get(), [this] {
        if (!m_paused)
            received += m_socket->readAll();
    });
    QObject::connect(m_socket.get(), &QTcpSocket::disconnected, m_socket.get(), [this] { closed = true; });
    QObject::connect(m_socket.get(), &QTcpSocket::bytesWritten, m_socket.get(), [this] { feed(); });
    if (auto *tls = qobject_cast<QSslSocket *>(m_socket.get()))
        QObject::connect(tls, &QSslSocket::encryptedBytesWritten, tls, [this] { feed(); });
}

void RawClient::send(const QByteArray &bytes)
{
    m_unsent += bytes;
    feed();
}

void RawClient::feed()
{
    constexpr qint64 sliceBytes = 256 * 1024;
    const auto *tls = qobject_cast<const QSslSocket *>(m_socket.get());
    // Under TLS, bytes wait both before and after encryption, so both queues count towards the
    // limit.
    const qint64 queued = m_socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
    if (m_handedOver == m_unsent.size() || queued >= sliceBytes)
        return;
    // 600 KiB go out as 256, 256 and 88 KiB.
    const qsizetype slice = std::min<qsizetype>(sliceBytes, m_unsent.size() - m_handedOver);
    m_socket->write(m_unsent.constData() + m_handedOver, slice);
    m_handedOver += slice;
    // The buffer is emptied only once all of it is handed over, as the offset counts from its
    // start.
    if (m_handedOver == m_unsent.size()) {
        m_unsent.clear();
        m_handedOver = 0;
    }
}

void RawClient::pauseReading()
{
    constexpr qint64 roomBytes = 64 * 1024;
    m_paused = true;
    m_socket->setReadBufferSize(roomBytes);
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, int(roomBytes));
}

void RawClient::resumeReading()
{
    m_paused = false;
    m_socket->setReadBufferSize(0);
    // Bytes that came in during the pause may not be signalled again, so they are read at once.
    received += m_socket->readAll();
}

bool RawClient::waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer guard(networkGuardMs);
    while (!condition() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition met just as the guard ran out still counts.
    return condition();
}

} // namespace fixture::test
