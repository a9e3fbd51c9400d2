#pragma once

#include "testing/http/http_server.h"
#include "testing/test_main/real_time_guard.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace fixture::test {

// Real time allowed for loopback traffic before a wait counts as failed; never slept.
inline constexpr int networkGuardMs = 10000 * realTimeGuardFactor;

// The first path a client asks a device, and the fake device's owner.
inline const QString probePath = QStringLiteral("/hollvue/user/isHomeNas");
inline const QString owner = QStringLiteral("U1000");

// A manager that never goes through a proxy, so requests stay on loopback.
std::unique_ptr<QNetworkAccessManager> makeManager();

// Runs the event loop until the reply has finished; false on the guard.
bool waitForFinished(QNetworkReply *reply);

// Runs the event loop until the server has held a reply; false on the guard.
bool waitForHeldReply(HttpServer &server);

QUrl urlOf(const Endpoint &endpoint, const QString &pathAndQuery);

// The head of one part of the device's upload stream, whose boundary is "B".
QByteArray uploadPartHead(const QString &path, qint64 start, qint64 size, qint64 uniq);

// A client connection that sends bytes and keeps everything the server sends back.
class RawClient
{
public:
    // Over TLS to a TLS endpoint, trusting the authority's certificate.
    explicit RawClient(const Endpoint &endpoint, const QSslCertificate &authority = QSslCertificate());

    // Queues the bytes and hands them to the socket a slice at a time, as it
    // drains: a large body written at once makes the TLS layer copy it over
    // and over while the peer holds back.
    void send(const QByteArray &bytes);
    // Stops reading, with little room in its own and the system's buffers, so
    // that the server meets a reader that takes nothing; resuming reads on.
    void pauseReading();
    void resumeReading();

    // Runs the event loop until the condition holds; false on the guard.
    bool waitFor(const std::function<bool()> &condition);

    QByteArray received;
    bool closed = false;

private:
    void feed();

    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_unsent;
    qsizetype m_handedOver = 0; // of m_unsent
    bool m_paused = false;
};

} // namespace fixture::test
