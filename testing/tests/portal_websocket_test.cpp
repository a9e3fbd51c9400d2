/*
 * Tests the two websockets of the fake portal: one that tells a waiting client the outcome of a QR
 * sign-in, and one that pushes device events to a signed-in client. QrSocket asks for a login code
 * over HTTP and connects to it, so its tests start with an undecided code and one listening
 * socket; they then accept, reject or expire the code on the fake and watch the socket. The image
 * tests decode the PNG into modules and compare it with a symbol from libqrencode. DeviceEvents
 * signs in first where it needs a session.
 */
#include "testing/tests/portal_test_support.h"

#include "testing/portal/qr_image.h"

#include <QImage>
#include <QSignalSpy>

#include <algorithm>
#include <qrencode.h>
#include <vector>

using namespace fixture;
using namespace fixture::test;

namespace {

// Text that does not parse, such as the empty string nextMessage gives after the guard, becomes a
// discarded value instead of an exception here.
nlohmann::ordered_json parsed(const QString &message)
{
    return nlohmann::ordered_json::parse(message.toStdString(), nullptr, false);
}

class QrSocket : public FakeNasTest
{
protected:
    void SetUp() override
    {
        FakeNasTest::SetUp();
        const ClientReply reply = get(portalUrl(QStringLiteral("/hollvue/user/getLoginBarcodeInfo")));
        ASSERT_TRUE(reply.succeeded()) << reply.body.dump();
        // The request above creates the code, so it is read before another request can replace it
        // as the latest.
        code = nas->portal().qr().latestCode();
        const QString pngPath = jsonText(reply.body["data"], "png_path");
        wsPath = QUrl(jsonText(reply.body["data"], "ws_path"));
        EXPECT_EQ(pngPath, QStringLiteral("https://%1/qrcode/%2.png").arg(nas->portalHost(), code));
        EXPECT_EQ(wsPath.toString(), QStringLiteral("wss://%1/qrlogin?code=%2").arg(nas->portalHost(), code));
        socket = openWebSocket(wsPath);
        ASSERT_TRUE(socket);
        // The portal has to have registered the socket before a test decides the code, or the
        // message would have nobody to go to.
        ASSERT_EQ(nas->portal().qr().socketCount(code), 1);
    }

    QString code;
    QUrl wsPath;
    std::unique_ptr<QWebSocket> socket;
};

TEST_F(QrSocket, ImageOfTheCodeIsAPng)
{
    const QUrl url(QStringLiteral("https://%1/qrcode/%2.png").arg(nas->portalHost(), code));
    // The request is built by hand because get() would parse the image as JSON and keep neither
    // its bytes nor its content type.
    QNetworkRequest request(url);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({nas->caCertificate()});
    request.setSslConfiguration(configuration);
    QNetworkReply *reply = manager->get(request);
    ASSERT_TRUE(waitForFinished(reply));
    reply->deleteLater();
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/png"));
    EXPECT_TRUE(reply->readAll().startsWith("\x89PNG\r\n\x1A\n"));
    EXPECT_EQ(get(portalUrl(QStringLiteral("/qrcode/unknown.png"))).status, 404);
}

// Dark or light, module by module, with the quiet zone.
std::vector<std::vector<bool>> modulesOf(const QImage &image)
{
    const int modules = image.width() / kQrModulePixels;
    std::vector<std::vector<bool>> grid(modules, std::vector<bool>(modules));
    for (int y = 0; y < modules; ++y) {
        // Sampling the middle of a module keeps clear of its edges: at 4 pixels a module, module 3
        // would be read at pixel 3 * 4 + 2 = 14. The grid is indexed by row first.
        for (int x = 0; x < modules; ++x)
            grid[y][x] = qGray(image.pixel(x * kQrModulePixels + kQrModulePixels / 2,
                                           y * kQrModulePixels + kQrModulePixels / 2)) < 128;
    }
    return grid;
}

// The 7-module finder square of a QR symbol: dark ring, light ring, dark 3x3 core.
bool finderAt(const std::vector<std::vector<bool>> &grid, int left, int top)
{
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            // The distance to the nearest edge of the square: 0 on the outer ring, 1 on the light
            // ring, 2 or 3 in the core. So x = 1, y = 3 gives 1 and must be light, while the
            // centre gives 3 and must be dark.
            const int ring = std::min({x, y, 6 - x, 6 - y});
            if (grid[top + y][left + x] != (ring != 1))
                return false;
        }
    }
    return true;
}

TEST_F(QrSocket, ImageOfTheCodeIsAQrSymbolOfTheCode)
{
    const QImage image = QImage::fromData(qrCodeImage(code), "PNG");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), image.height());
    const std::vector<std::vector<bool>> grid = modulesOf(image);
    // The quiet zone lies on both sides, so it is taken off twice. The range check that follows
    // also keeps the finder squares inside the grid.
    const int side = int(grid.size()) - 2 * kQrQuietModules;
    // Versions 1 to 40 are 21 to 177 modules wide, in steps of 4.
    ASSERT_TRUE(side >= 21 && side <= 177 && (side - 21) % 4 == 0) << side;
    const int q = kQrQuietModules;
    // The three finders sit top left, top right and bottom left. In a symbol 21 modules wide the
    // far ones start 14 modules in.
    EXPECT_TRUE(finderAt(grid, q, q));
    EXPECT_TRUE(finderAt(grid, q + side - 7, q));
    EXPECT_TRUE(finderAt(grid, q, q + side - 7));
    // Walks the outermost row and column on each of the four sides.
    for (int i = 0; i < int(grid.size()); ++i) {
        for (int edge : {0, int(grid.size()) - 1})
            EXPECT_FALSE(grid[i][edge] || grid[edge][i]) << "the quiet zone is not light";
    }
    // The symbol a QR encoder makes of the code, module by module.
    const QByteArray text = code.toUtf8();
    // Version 0 picks the smallest symbol that fits. Level, mode and case sensitivity must match
    // those behind qrCodeImage, or the modules differ even though the text is the same.
    QRcode *expected = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    ASSERT_TRUE(expected);
    // Equal widths are required before the loop, which uses side to index the library's data. The
    // lowest bit of a byte there means dark.
    ASSERT_EQ(expected->width, side);
    int differing = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            differing += grid[q + y][q + x] != bool(expected->data[y * side + x] & 1);
    }
    QRcode_free(expected);
    EXPECT_EQ(differing, 0);
}

TEST_F(QrSocket, AcceptHandsOverAMobileSessionOnce)
{
    ASSERT_TRUE(nas->portal().qr().accept(code, ownerPhone));
    const nlohmann::ordered_json message = parsed(nextMessage(*socket));
    const nlohmann::ordered_json &data = message["data"];
    EXPECT_EQ(data["action"], "accept");
    EXPECT_EQ(data["phone_no"], ownerPhone.toStdString());
    EXPECT_EQ(data["nas"], FakeDevice::defaultSerial);
    EXPECT_EQ(nas->portal().qr().takeMobileSession(jsonText(data, "login_sid")), ownerPhone);

    // The first decision is final: a later accept or reject returns false and leaves the state
    // alone.
    EXPECT_FALSE(nas->portal().qr().accept(code, ownerPhone));
    EXPECT_FALSE(nas->portal().qr().reject(code));
    EXPECT_EQ(nas->portal().qr().state(code), QrSignIn::State::Accepted);
}

TEST_F(QrSocket, RejectSendsTheRefusalOnly)
{
    ASSERT_TRUE(nas->portal().qr().reject(code));
    // Comparing the whole text shows that a refusal carries no phone, serial or session.
    EXPECT_EQ(parsed(nextMessage(*socket)).dump(), R"({"data":{"action":"reject"}})");
    EXPECT_FALSE(nas->portal().qr().accept(code, ownerPhone));
}

TEST_F(QrSocket, ExpiryClosesTheSocketsAndEndsTheCode)
{
    // The spy is set up before the expiry so that a message sent ahead of the close would be
    // caught.
    QSignalSpy messages(socket.get(), &QWebSocket::textMessageReceived);
    ASSERT_TRUE(nas->portal().qr().expire(code));
    ASSERT_TRUE(waitForClose(*socket));
    EXPECT_EQ(socket->closeCode(), QWebSocketProtocol::CloseCodeNormal);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(nas->portal().qr().accept(code, ownerPhone));

    // An expired code does not fail the handshake. The socket opens and is then closed with a
    // policy violation, unlike the normal close that waiting sockets get.
    auto late = openWebSocket(wsPath);
    ASSERT_TRUE(late);
    ASSERT_TRUE(waitForClose(*late));
    EXPECT_EQ(late->closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
}

// Asking for a new code does not cancel the one before it, and the socket opened for the earlier
// code still gets its decision.
TEST_F(QrSocket, EarlierCodeStaysDecidable)
{
    const QString earlier = code;
    ASSERT_TRUE(get(portalUrl(QStringLiteral("/hollvue/user/getLoginBarcodeInfo"))).succeeded());
    EXPECT_NE(nas->portal().qr().latestCode(), earlier);
    ASSERT_TRUE(nas->portal().qr().accept(earlier, ownerPhone));
    EXPECT_EQ(parsed(nextMessage(*socket))["data"]["action"], "accept");
}

// send passes the text on unchanged, so a test can deliver a malformed message: phone_no is a
// number here but text in a real acceptance. It returns how many sockets it reached.
TEST_F(QrSocket, RawMessagesReachTheCodesSockets)
{
    EXPECT_EQ(nas->portal().qr().send(code, QStringLiteral(R"({"data":{"action":"accept","phone_no":1}})")), 1);
    EXPECT_EQ(nextMessage(*socket), QStringLiteral(R"({"data":{"action":"accept","phone_no":1}})"));
}

class DeviceEvents : public FakeNasTest
{
protected:
    QUrl eventUrl(const QString &sid) const
    {
        return QUrl(QStringLiteral("wss://%1/hollvue/websocket?sid=%2").arg(nas->portalHost(), sid));
    }
};

TEST_F(DeviceEvents, UsbChangeReachesASignedInListener)
{
    const QString sid = signInOwner();
    auto socket = openWebSocket(eventUrl(sid));
    ASSERT_TRUE(socket);
    EXPECT_EQ(nas->portal().deviceEvents().socketCount(), 1);

    EXPECT_EQ(nas->portal().deviceEvents().pushUsbChanged(QStringLiteral("sdb1 added")), 1);
    EXPECT_EQ(nextMessage(*socket), QStringLiteral(R"({"msg":"MSG_USB_CHANGED","status":true,"data":"sdb1 added"})"));

    // The request log shows that the socket took one handshake and that the session id arrived in
    // its query.
    const QList<HttpRequest> handshakes = nas->portal().server().log().withPath(QStringLiteral("/hollvue/websocket"));
    ASSERT_EQ(handshakes.size(), 1);
    EXPECT_EQ(handshakes[0].queryValue(QStringLiteral("sid")), sid);
}

// An unknown session is refused after the handshake, so the client learns the reason from the
// close frame. The closed socket no longer counts as a listener, and the push reaches nobody.
TEST_F(DeviceEvents, UnknownSessionIsClosed)
{
    auto socket = openWebSocket(eventUrl(QStringLiteral("0123456789abcdef")));
    ASSERT_TRUE(socket);
    ASSERT_TRUE(waitForClose(*socket));
    EXPECT_EQ(socket->closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    EXPECT_EQ(socket->closeReason(), QStringLiteral("MSG_SID_NAS_INVALID"));
    EXPECT_EQ(nas->portal().deviceEvents().pushUsbChanged(QStringLiteral("x")), 0);
}

TEST_F(DeviceEvents, HandshakeFaultsKeepTheSocketShut)
{
    const QString sid = signInOwner();
    const QString path = QStringLiteral("/hollvue/websocket");
    // Each fault is used up by one attempt. Both attempts are logged although no socket opened,
    // and the last attempt connects because no fault is left.
    for (const Fault &fault : {Fault::refuse(), Fault::status(503)}) {
        nas->portal().server().faults().inject(path, fault.once());
        EXPECT_FALSE(openWebSocket(eventUrl(sid)));
    }
    EXPECT_EQ(nas->portal().server().log().withPath(path).size(), 2);
    EXPECT_TRUE(openWebSocket(eventUrl(sid)));
}

} // namespace
