/*
 * Sets up the portal's HTTP routes and websockets and decides which requests go on to the device.
 * The constructor registers the handlers; listen() then opens the relay's link and the portal's
 * TLS port, and records the domain that the QR links are built from. Requests under the relay's
 * wildcard pass through relayRefusal(), which shares its view of the device link with sign-in
 * through linkFailure().
 */
#include "testing/portal/fake_portal.h"

#include "testing/device/result_codes.h"
#include "testing/portal/qr_image.h"

#include <QWebSocket>

namespace fixture {

// The relay is built by its default initialiser from m_server and the device's server, so both
// m_device and m_server must stay declared before m_relay in the class.
FakePortal::FakePortal(FakeDevice &device, TlsIdentity identity, QString signKey, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_identity(std::move(identity))
    , m_signKey(std::move(signKey))
    , m_qr(device.state().serial())
    , m_deviceEvents(device.state())
{
    // The relay's wildcard also covers the paths of sign-in and of the bar-code call, which are
    // registered before it.
    registerSignIn();
    registerTools();
    registerQrSignIn();
    registerRelay();
}

std::optional<Endpoint> FakePortal::listen(quint16 port)
{
    // The device's side comes first: if it cannot listen, the portal does not start and its domain
    // stays empty. The identity serves both listeners, so it is passed on here and not moved from.
    if (!m_relay.listen(QHostAddress(QString::fromLatin1(address)), m_identity))
        return std::nullopt;
    const auto endpoint = m_server.listenTls(QHostAddress(QString::fromLatin1(address)), m_identity, port);
    // The domain includes the port, which is not known before the socket listens when the caller
    // leaves the port at 0.
    if (endpoint) {
        m_domain = endpoint->authority();
        m_device.state().profile().portalDomain = m_domain;
    }
    return endpoint;
}

QString FakePortal::errorString() const
{
    // Either half of listen() may have failed. The portal's own error goes first, and the device
    // server's stands in when the portal has none, as when the relay's link could not be opened.
    const QString error = m_server.errorString();
    return error.isEmpty() ? m_device.server().errorString() : error;
}

std::optional<QString> FakePortal::linkFailure() const
{
    switch (m_link) {
    case DeviceLink::Online:
        return std::nullopt;
    case DeviceLink::Lost:
        return codes::connectionLost;
    case DeviceLink::Initialising:
        return codes::initialising;
    case DeviceLink::StatusMismatch:
        return codes::systemStatusError;
    }
    // Reached only by a value outside the enumerators, which then counts as on line.
    return std::nullopt;
}

void FakePortal::registerSignIn()
{
    m_server.route("POST", QStringLiteral("/hollvue/user/login"),
                   [this](const HttpRequest &request) { return signIn(request); });
}

void FakePortal::registerQrSignIn()
{
    // Before sign-in the client has no device to ask, so the portal answers this
    // device call itself.
    m_server.route("GET", QStringLiteral("/hollvue/user/getLoginBarcodeInfo"), [this](const HttpRequest &) {
        // Each call issues a fresh code, and both links carry it: for code ab12 the paths are
        // /qrcode/ab12.png and /qrlogin?code=ab12.
        const QString code = m_qr.issue();
        const QString pngPath = QStringLiteral("https://%1/qrcode/%2.png").arg(m_domain, code);
        const QString wsPath = QStringLiteral("wss://%1%2?code=%3").arg(m_domain, QString::fromLatin1(qrSocketPath), code);
        return HttpResponse::success({{"png_path", pngPath.toStdString()}, {"ws_path", wsPath.toStdString()}});
    });
    m_server.route("GET", QStringLiteral("/qrcode/*"), [this](const HttpRequest &request) {
        QString code = request.wildcardTail.join(u'/');
        // The suffix test runs first, so there are at least four characters to chop. A code in any
        // state still gets its image, decided or expired; one that was not issued gets 404.
        if (!code.endsWith(QStringLiteral(".png")) || !m_qr.state(code.chopped(4)))
            return HttpResponse::text(404, reasonPhrase(404));
        code.chop(4);
        HttpResponse image{200, {}, qrCodeImage(code)};
        return image.withHeader("Content-Type", "image/png");
    });
    // A handshake without a code is passed on with an empty one; attach() closes the socket when
    // the code is unknown.
    m_server.webSocket(QString::fromLatin1(qrSocketPath), [this](QWebSocket *socket, const HttpRequest &handshake) {
        m_qr.attach(socket, handshake.queryValue(QStringLiteral("code")).value_or(QString()));
    });
    m_server.webSocket(QString::fromLatin1(deviceEventPath), [this](QWebSocket *socket, const HttpRequest &handshake) {
        m_deviceEvents.attach(socket, handshake.queryValue(QStringLiteral("sid")).value_or(QString()));
    });
}

void FakePortal::registerRelay()
{
    for (const QByteArray method : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"}) {
        m_server.streamRoute(method, QStringLiteral("/hollvue/*"),
                             [this](QTcpSocket *client, const HttpRequest &head, const FaultPlan &plan) {
                                 // An answer planned as a fault goes before the portal's own
                                 // refusal. When neither gives one, the request is relayed.
                                 m_relay.pass(client, head, plan, plan.answer ? plan.answer : relayRefusal(head));
                             });
    }
}

// The relay finds the device by the query's "nas"; the device's own faults that
// end a connection before its reply reach the client as a lost device.
std::optional<HttpResponse> FakePortal::relayRefusal(const HttpRequest &request) const
{
    // The device's name is checked before its link, so a request that names no device or another
    // one gets its own code even while the link is down.
    const QString nas = request.queryValue(QStringLiteral("nas")).value_or(QString());
    if (nas.isEmpty())
        return HttpResponse::failure(codes::needLogin);
    if (nas != m_device.state().serial())
        return HttpResponse::failure(codes::sidInvalid);
    if (const auto failure = linkFailure())
        return HttpResponse::failure(*failure);
    return std::nullopt;
}

} // namespace fixture
