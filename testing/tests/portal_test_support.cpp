/*
 * Runs the fake device and portal for a test and gives it a blocking client for them. SetUp starts
 * the fakes, puts them on the manual clock and adds the owner account; the URL helpers then build
 * addresses from the running endpoints. HTTP calls go through trusting, which prepares the
 * request, and finish, which waits and turns the reply into a plain ClientReply. The websocket
 * helpers wait in a local event loop or a signal spy, bounded by the same guard time.
 */
#include "testing/tests/portal_test_support.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>

namespace fixture::test {

QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The second round hashes the 32 hexadecimal characters of the first, not its 16 raw bytes.
QString md5Twice(const QString &text)
{
    return md5Hex(md5Hex(text));
}

void FakeNasTest::SetUp()
{
    QString error;
    nas = FakeNas::start({}, &error);
    ASSERT_TRUE(nas) << error.toStdString();
    // nas gets a pointer to the fixture's clock. The clock is declared before nas in the class, so
    // it is destroyed after it; keep that order.
    nas->setClock(&clock);
    nas->device().state().addUser({ownerPhone, QStringLiteral("U1000"), md5Hex(ownerPassword), true, QStringLiteral("owner")});
}

namespace {

QUrl withQuery(QUrl url, const QueryList &query)
{
    QUrlQuery items;
    // Values are percent-encoded up front so that a delimiter inside one cannot split the query:
    // "a&b" travels as "a%26b". Keys are added as they are.
    for (const auto &[key, value] : query)
        items.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(items);
    return url;
}

} // namespace

QUrl FakeNasTest::portalUrl(const QString &path, const QueryList &query) const
{
    return withQuery(urlOf(nas->portalEndpoint(), path), query);
}

QUrl FakeNasTest::deviceUrl(const Endpoint &endpoint, const QString &path, const QueryList &query) const
{
    return withQuery(urlOf(endpoint, path), query);
}

QueryList FakeNasTest::session(const QString &sid) const
{
    return {{QStringLiteral("sid"), sid}, {QStringLiteral("nas"), nas->device().state().serial()}};
}

QNetworkRequest FakeNasTest::trusting(const QUrl &url) const
{
    QNetworkRequest request(url);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // This replaces the list of authorities, so a certificate from a public authority is not
    // accepted here. The configuration is a copy; the application's default stays as it was.
    configuration.setCaCertificates({nas->caCertificate()});
    request.setSslConfiguration(configuration);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

// On a timeout the result has TimeoutError, status 0 and a null body, so succeeded() is false.
ClientReply FakeNasTest::finish(QNetworkReply *reply)
{
    ClientReply result;
    if (!waitForFinished(reply)) {
        result.error = QNetworkReply::TimeoutError;
        return result;
    }
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    result.error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto &[name, value] : reply->rawHeaderPairs()) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            result.cookies += value.split('\n'); // Qt joins repeated Set-Cookie headers with newlines
    }
    const QByteArray body = reply->readAll();
    // Parsing without exceptions turns a body that is not JSON, such as an empty one, into a
    // discarded value, for which succeeded() is false.
    result.body = nlohmann::ordered_json::parse(body.cbegin(), body.cend(), nullptr, false);
    return result;
}

QNetworkReply *FakeNasTest::startGet(const QUrl &url)
{
    return manager->get(trusting(url));
}

ClientReply FakeNasTest::get(const QUrl &url)
{
    return finish(startGet(url));
}

ClientReply FakeNasTest::post(const QUrl &url, const QByteArray &body)
{
    return finish(manager->post(trusting(url), body));
}

QString FakeNasTest::signInOwner()
{
    const ClientReply reply = postJson(portalUrl(QStringLiteral("/hollvue/user/login")),
                                       {{"type", "PC"}, {"name", ownerPhone.toStdString()},
                                        {"pwd_md5", md5Twice(ownerPassword).toStdString()}});
    return reply.succeeded() ? jsonText(reply.body["data"], "sessionid") : QString();
}

std::unique_ptr<QWebSocket> FakeNasTest::openWebSocket(const QUrl &url)
{
    auto socket = std::make_unique<QWebSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({nas->caCertificate()});
    socket->setSslConfiguration(configuration);
    // Either signal ends the wait: a refused handshake never connects.
    QSignalSpy connected(socket.get(), &QWebSocket::connected);
    QEventLoop loop;
    // Both signals are connected before open, so neither can be missed.
    QObject::connect(socket.get(), &QWebSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(socket.get(), &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(networkGuardMs, &loop, &QEventLoop::quit);
    socket->open(url);
    loop.exec();
    // The spy tells a connection from a refusal or the guard. A socket that the server closes
    // right after the handshake still counts as connected and is returned.
    if (connected.isEmpty())
        return nullptr;
    return socket;
}

QString FakeNasTest::nextMessage(QWebSocket &socket)
{
    // Only messages that arrive during this call are seen, as the spy starts here.
    QSignalSpy received(&socket, &QWebSocket::textMessageReceived);
    if (!received.wait(networkGuardMs))
        return QString();
    return received.first().first().toString();
}

bool FakeNasTest::waitForClose(QWebSocket &socket)
{
    // A socket that is already closed will not signal again, so waiting for it would run into the
    // guard.
    if (socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    QSignalSpy disconnected(&socket, &QWebSocket::disconnected);
    return disconnected.wait(networkGuardMs);
}

} // namespace fixture::test
