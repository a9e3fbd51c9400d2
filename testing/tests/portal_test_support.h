#pragma once

#include "testing/portal/fake_nas.h"
#include "testing/tests/network_test_support.h"

#include <QWebSocket>
#include <gtest/gtest.h>

#include <memory>

namespace fixture::test {

inline const QString ownerPhone = QStringLiteral("13900000001");
inline const QString ownerPassword = QStringLiteral("secret-pass");

// MD5 as lower-case hexadecimal, and applied twice as the client signs in.
QString md5Hex(const QString &text);
QString md5Twice(const QString &text);

// What a client saw of one reply.
struct ClientReply
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QList<QByteArray> cookies; // every "Set-Cookie" value
    nlohmann::ordered_json body;

    QString msg() const { return jsonText(body, "msg"); }
    bool succeeded() const { return body.is_object() && body.value("status", false); }
};

// The fake device and portal on loopback with one owner account, on virtual
// time, and a client that trusts the run's certificate authority.
class FakeNasTest : public ::testing::Test
{
protected:
    void SetUp() override;

    QUrl portalUrl(const QString &path, const QueryList &query = {}) const;
    QUrl deviceUrl(const Endpoint &endpoint, const QString &path, const QueryList &query = {}) const;
    // The session keys of sid on the fake device.
    QueryList session(const QString &sid) const;

    ClientReply get(const QUrl &url);
    // A GET that trusts the authority, left running.
    QNetworkReply *startGet(const QUrl &url);
    // Waits for the reply (up to the guard) and reads it.
    ClientReply finish(QNetworkReply *reply);
    ClientReply post(const QUrl &url, const QByteArray &body);
    ClientReply postJson(const QUrl &url, const nlohmann::ordered_json &body) { return post(url, QByteArray::fromStdString(body.dump())); }
    // A password sign-in of the owner; its session id.
    QString signInOwner();

    // A websocket to url that trusts the authority; nullptr when the handshake fails.
    std::unique_ptr<QWebSocket> openWebSocket(const QUrl &url);
    // The next text message; empty after the guard.
    static QString nextMessage(QWebSocket &socket);
    // Waits until the socket has been closed; false after the guard.
    static bool waitForClose(QWebSocket &socket);

    ManualClock clock;
    std::unique_ptr<FakeNas> nas;
    std::unique_ptr<QNetworkAccessManager> manager = makeManager();

private:
    QNetworkRequest trusting(const QUrl &url) const;
};

} // namespace fixture::test
