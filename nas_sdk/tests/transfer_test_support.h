#pragma once

// Pieces shared by the transfer tests: a raw loopback peer that records every
// byte a client writes, and a signed-in user row for the upload connection.
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "runtime_test_support.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>
#include <vector>

// Accepts connections on 127.0.0.1 and keeps what each one sent; can answer.
class RawPeer
{
public:
    RawPeer()
    {
        m_server.listen(QHostAddress(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                const std::size_t index = m_received.size();
                m_sockets.push_back(socket);
                m_received.emplace_back();
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket, index] { m_received[index] += socket->readAll(); });
            }
        });
    }

    QUrl url(const QString &scheme = QStringLiteral("http")) const
    {
        return QUrl(scheme + QStringLiteral("://127.0.0.1:") + QString::number(m_server.serverPort()));
    }
    int connections() const { return int(m_sockets.size()); }
    const QByteArray &received(int connection = 0) const { return m_received.at(std::size_t(connection)); }
    void reply(const QByteArray &bytes, int connection = 0) { m_sockets.at(std::size_t(connection))->write(bytes); }
    void close(int connection = 0) { m_sockets.at(std::size_t(connection))->disconnectFromHost(); }

private:
    QTcpServer m_server;
    std::vector<QTcpSocket *> m_sockets;
    std::vector<QByteArray> m_received;
};

// A stored user info with the session keys that the upload connection sends.
inline SdkUserInfo transferUser(const QString &sid, const QString &serial)
{
    SdkUserInfo info;
    info.sessionId = sid;
    info.nasSN = serial;
    info.uname = QStringLiteral("U1000");
    info.createTime = QStringLiteral("2024-01-01 08:00:00");
    return info;
}
