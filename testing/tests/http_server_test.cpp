/*
 * Checks the HTTP server from three sides: its route table called directly, whole exchanges
 * through Qt's network client, and raw bytes on a plain socket. The socket tests listen on a
 * loopback address, let the server pick the port and send to the endpoint it returns. Client and
 * server run on one thread, so every wait has to run the event loop. What the server understood of
 * a request is read back from its log, and the table-driven cases hold the limits and refusals.
 */
#include "testing/http/http_server.h"
#include "testing/tests/network_test_support.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace fixture;
using namespace fixture::test;
using namespace std::chrono_literals;

namespace {

const QHostAddress loopback(QHostAddress::LocalHost);

// Builds a request without a socket. The path must start with a slash, which is dropped before
// splitting: "/a/b" gives "a" and "b". Nothing is percent-decoded here.
HttpRequest requestFor(QByteArray method, const QString &path)
{
    HttpRequest request;
    request.method = std::move(method);
    request.path = path;
    request.segments = path.sliced(1).split(u'/');
    return request;
}

// Makes a handler whose body tells which route ran and what its wildcard took: "wild-a c|d" for
// /a/c/d. An exact route has no tail, so its body ends in a space, as in "exact ". The tag is
// captured by value because the handler outlives this call.
RouteHandler answer(QByteArray tag)
{
    return [tag](const HttpRequest &request) {
        return HttpResponse::text(200, tag + ' ' + request.wildcardTail.join(u'|').toUtf8());
    };
}

struct RouteCase
{
    QByteArray method;
    QString path;
    int status;
    // Left empty, the body is not compared; the error cases check only the status.
    QByteArray body;
};

class RouteMatching : public ::testing::TestWithParam<RouteCase>
{
};

TEST_P(RouteMatching, PicksTheMostSpecificRouteForTheMethod)
{
    RouteTable routes;
    // The wide wildcard is added before the exact route, so a table that took the first match
    // would fail. The second POST on the same path must replace the first.
    routes.add("GET", QStringLiteral("/a/*"), answer("wild-a"));
    routes.add("GET", QStringLiteral("/a/b"), answer("exact"));
    routes.add("GET", QStringLiteral("/a/b/*"), answer("wild-ab"));
    routes.add("POST", QStringLiteral("/a/b"), answer("post"));
    routes.add("POST", QStringLiteral("/a/b"), answer("post-replaced"));

    const RouteCase &c = GetParam();
    // Not const, since dispatch fills in the wildcard tail that the handler reads.
    HttpRequest request = requestFor(c.method, c.path);
    const HttpResponse response = routes.dispatch(request);
    EXPECT_EQ(response.status, c.status);
    if (!c.body.isEmpty()) {
        EXPECT_EQ(response.body, c.body);
    }
}

// HEAD is served by the GET route. /a/b/c/d fits both wildcards, and the longer prefix wins,
// leaving "c|d" as the tail. A wildcard needs at least one segment, so /a is 404, and whole
// segments are compared, so /ab/c does not fall under /a. A path known only for other methods
// gives 405 instead of 404.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteMatching,
    ::testing::Values(RouteCase{"GET", QStringLiteral("/a/b"), 200, "exact "},
                      RouteCase{"HEAD", QStringLiteral("/a/b"), 200, "exact "},
                      RouteCase{"POST", QStringLiteral("/a/b"), 200, "post-replaced "},
                      RouteCase{"GET", QStringLiteral("/a/c"), 200, "wild-a c"},
                      RouteCase{"GET", QStringLiteral("/a/c/d"), 200, "wild-a c|d"},
                      RouteCase{"GET", QStringLiteral("/a/b/c/d"), 200, "wild-ab c|d"},
                      RouteCase{"GET", QStringLiteral("/a"), 404, ""},
                      RouteCase{"GET", QStringLiteral("/ab/c"), 404, ""},
                      RouteCase{"DELETE", QStringLiteral("/a/b"), 405, ""},
                      RouteCase{"PUT", QStringLiteral("/a/x"), 405, ""}),
    // "GET_a_b" for a GET of /a/b.
    [](const auto &info) {
        // gtest accepts only letters, digits and underscores in these names, so the slashes have
        // to go.
        QByteArray name = info.param.method + info.param.path.toLatin1();
        return name.replace('/', '_').toStdString();
    });

TEST(HttpServer, LogsMethodPathDecodedQueryHeadersAndBodyBytes)
{
    ManualClock clock;
    // Moves the clock off zero before the request, so that the logged time of 5000 ms can only
    // come from this clock.
    clock.advance(5s);
    HttpServer server;
    server.setClock(&clock);
    server.route("POST", QStringLiteral("/files/*"), [](const HttpRequest &) { return HttpResponse::success(); });
    const auto endpoint = server.listen(loopback);
    ASSERT_TRUE(endpoint);

    auto manager = makeManager();
    // Each part tests one decoding rule: an escaped slash inside a segment, UTF-8 bytes, an
    // escaped plus against a bare one, an escaped ampersand, a repeated key and a key without a
    // value.
    QNetworkRequest request(urlOf(*endpoint, QStringLiteral("/files/a%2Fb/%E6%96%87?x=1%2B1&y=a+b&z=%26&z=2&empty")));
    request.setRawHeader("X-Probe", "yes");
    // The length is given because the body starts with a zero byte, which would end a plain C
    // string. It is 2 raw bytes, 7 of JSON and 2 for the line end: 11.
    const QByteArray body("\x00\xff{\"k\":1}\r\n", 11);
    QNetworkReply *reply = manager->post(request, body);
    ASSERT_TRUE(waitForFinished(reply));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);

    ASSERT_EQ(server.log().size(), 1);
    const HttpRequest &logged = server.log().entries().first();
    EXPECT_EQ(logged.method, "POST");
    // The target is kept exactly as sent, next to the decoded forms.
    EXPECT_EQ(logged.target, "/files/a%2Fb/%E6%96%87?x=1%2B1&y=a+b&z=%26&z=2&empty");
    // The path is split before it is decoded. Decoding first would turn "a%2Fb" into two segments.
    EXPECT_EQ(logged.segments, (QStringList{QStringLiteral("files"), QStringLiteral("a/b"), QStringLiteral("文")}));
    EXPECT_EQ(logged.wildcardTail, (QStringList{QStringLiteral("a/b"), QStringLiteral("文")}));
    // Pairs keep their order and repeats. A bare plus becomes a space, while "%2B" becomes a plus.
    const QueryList expectedQuery{{QStringLiteral("x"), QStringLiteral("1+1")},
                                  {QStringLiteral("y"), QStringLiteral("a b")},
                                  {QStringLiteral("z"), QStringLiteral("&")},
                                  {QStringLiteral("z"), QStringLiteral("2")},
                                  {QStringLiteral("empty"), QString()}};
    EXPECT_EQ(logged.query, expectedQuery);
    // A repeated key gives its first value, and a missing key gives no value at all.
    EXPECT_EQ(logged.queryValue(QStringLiteral("z")), QStringLiteral("&"));
    EXPECT_FALSE(logged.queryValue(QStringLiteral("missing")));
    EXPECT_EQ(logged.header("x-probe"), QByteArray("yes"));
    EXPECT_EQ(logged.body, body);
    EXPECT_EQ(logged.receivedAt, 5000ms);
    EXPECT_EQ(logged.localAddress, loopback);
    EXPECT_EQ(logged.localPort, endpoint->port);

    // Cleared last, as the checks above read the entry by reference.
    server.log().clear();
    EXPECT_EQ(server.log().size(), 0);
}

TEST(HttpServer, KeepsTheConnectionAliveBetweenRequests)
{
    HttpServer server;
    server.route("GET", QStringLiteral("/ping"), [](const HttpRequest &) { return HttpResponse::success(); });
    const auto endpoint = server.listen(loopback);
    ASSERT_TRUE(endpoint);

    auto manager = makeManager();
    for (int i = 0; i < 3; ++i) {
        QNetworkReply *reply = manager->get(QNetworkRequest(urlOf(*endpoint, QStringLiteral("/ping"))));
        ASSERT_TRUE(waitForFinished(reply));
        EXPECT_EQ(reply->readAll(), R"({"status":true,"msg":"","data":{}})");
        reply->deleteLater();
    }
    ASSERT_EQ(server.log().size(), 3);
    // A new connection would come from another client port, so equal ports on the first and third
    // request show that the connection was reused.
    EXPECT_EQ(server.log().entries()[0].peerPort, server.log().entries()[2].peerPort);
}

TEST(HttpServer, HandlerFailureAnswers500)
{
    HttpServer server;
    // The body is not JSON and has no such key, so the handler ends in an exception. The server
    // must catch it and answer 500, and not let it escape into the event loop.
    server.route("POST", QStringLiteral("/json"), [](const HttpRequest &request) {
        return HttpResponse::json({{"echo", request.jsonBody().at("missing")}});
    });
    const auto endpoint = server.listen(loopback);
    ASSERT_TRUE(endpoint);

    auto manager = makeManager();
    QNetworkRequest request(urlOf(*endpoint, QStringLiteral("/json")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = manager->post(request, QByteArrayLiteral("not json"));
    ASSERT_TRUE(waitForFinished(reply));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 500);
}

// Raw bytes on one connection, and the status lines that must come back.
struct WireCase
{
    const char *name;
    // Sent one after another, each once the socket has reported the one before as written, to let
    // the server meet a request in pieces.
    QList<QByteArray> writes;
    QList<QByteArray> statusLines;
    bool closedByServer;
};

class WireFormat : public ::testing::TestWithParam<WireCase>
{
};

TEST_P(WireFormat, AnswersEachRequestInOrder)
{
    HttpServer server;
    server.route("POST", QStringLiteral("/echo"), [](const HttpRequest &request) {
        return HttpResponse::text(200, request.body);
    });
    server.route("GET", QStringLiteral("/ping"), [](const HttpRequest &) { return HttpResponse::text(200, "pong"); });
    const auto endpoint = server.listen(loopback);
    ASSERT_TRUE(endpoint);

    // Client and server share this thread: wait through the event loop, never block it.
    QTcpSocket socket;
    QByteArray received;
    // Connected before the spy on the same signal further down. Slots run in the order of
    // connection, so the bytes are already in received when that spy's wait returns.
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { received += socket.readAll(); });
    QSignalSpy connected(&socket, &QTcpSocket::connected);
    QSignalSpy disconnected(&socket, &QTcpSocket::disconnected);
    socket.connectToHost(endpoint->address, endpoint->port);
    ASSERT_TRUE(connected.wait(networkGuardMs));
    for (const QByteArray &bytes : GetParam().writes) {
        QSignalSpy written(&socket, &QTcpSocket::bytesWritten);
        socket.write(bytes);
        ASSERT_TRUE(written.wait(networkGuardMs));
    }

    const auto statusLines = [&] {
        // A status line may follow the previous body without a line break.
        QList<QByteArray> lines;
        // Searches the whole text and not line by line, because "pong" is followed directly by the
        // next "HTTP/1.1 ". It starts afresh at each call, as more bytes may have come.
        for (qsizetype at = received.indexOf("HTTP/1.1 "); at >= 0; at = received.indexOf("HTTP/1.1 ", at + 1))
            lines.append(received.sliced(at, received.indexOf("\r\n", at) - at));
        return lines;
    };
    QSignalSpy readyRead(&socket, &QTcpSocket::readyRead);
    // Ends once enough status lines are there or the guard runs out; the comparison below then
    // shows what is missing.
    while (statusLines().size() < GetParam().statusLines.size() && readyRead.wait(networkGuardMs)) {
    }
    EXPECT_EQ(statusLines(), GetParam().statusLines);
    if (GetParam().closedByServer) {
        // The close may have been noticed during an earlier wait, and waiting for a second one
        // would fail, so the spy's record is checked first.
        EXPECT_TRUE(!disconnected.isEmpty() || disconnected.wait(networkGuardMs));
    } else {
        EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
    }
}

// "BodyInPieces" breaks inside a header name and again inside the body, where "ab" and "cde" make
// up the 5 bytes announced. "HeadTooLarge" never ends its head, so the server must refuse on size
// alone, without waiting for the blank line. Requests that cannot be parsed or are not supported
// close the connection, since where the next one starts is no longer certain. In the last case the
// good request is still answered first.
INSTANTIATE_TEST_SUITE_P(
    Table, WireFormat,
    ::testing::Values(
        WireCase{"Pipelined",
                 {"GET /ping HTTP/1.1\r\nHost: x\r\n\r\nPOST /echo HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi"},
                 {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"}, false},
        WireCase{"BodyInPieces",
                 {"POST /echo HTTP/1.1\r\nContent-Le", "ngth: 5\r\n\r\nab", "cde"},
                 {"HTTP/1.1 200 OK"}, false},
        WireCase{"ConnectionClose", {"GET /ping HTTP/1.1\r\nConnection: close\r\n\r\n"}, {"HTTP/1.1 200 OK"}, true},
        WireCase{"Http10WithoutKeepAlive", {"GET /ping HTTP/1.0\r\n\r\n"}, {"HTTP/1.1 200 OK"}, true},
        WireCase{"BrokenRequestLine", {"GARBAGE\r\n\r\n"}, {"HTTP/1.1 400 Bad Request"}, true},
        WireCase{"BadContentLength", {"POST /echo HTTP/1.1\r\nContent-Length: -1\r\n\r\n"},
                 {"HTTP/1.1 400 Bad Request"}, true},
        WireCase{"Chunked", {"POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
                 {"HTTP/1.1 501 Not Implemented"}, true},
        WireCase{"HeadTooLarge", {"GET /ping HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'a')},
                 {"HTTP/1.1 431 Request Header Fields Too Large"}, true},
        WireCase{"ErrorAfterGoodRequest", {"GET /ping HTTP/1.1\r\n\r\nGET nopath HTTP/1.1\r\n\r\n"},
                 {"HTTP/1.1 200 OK", "HTTP/1.1 400 Bad Request"}, true}),
    [](const auto &info) { return std::string(info.param.name); });

struct AddressCase
{
    const char *name;
    QHostAddress address;
};

class NonLoopbackAddress : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(NonLoopbackAddress, IsRefusedWithoutBinding)
{
    HttpServer server;
    EXPECT_FALSE(server.listen(GetParam().address));
    // The message has to name the permitted range, so that a caller can see why the address was
    // refused.
    EXPECT_TRUE(server.errorString().contains(QStringLiteral("127.0.0.0/8"))) << server.errorString().toStdString();
    EXPECT_TRUE(server.endpoints().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, NonLoopbackAddress,
                         ::testing::Values(AddressCase{"AnyIPv4", QHostAddress(QHostAddress::AnyIPv4)},
                                           AddressCase{"Any", QHostAddress(QHostAddress::Any)},
                                           AddressCase{"LocalHostIPv6", QHostAddress(QHostAddress::LocalHostIPv6)},
                                           AddressCase{"PrivateNetwork", QHostAddress(QStringLiteral("192.168.1.20"))},
                                           AddressCase{"PastLoopbackRange", QHostAddress(QStringLiteral("128.0.0.1"))},
                                           AddressCase{"NullAddress", QHostAddress()}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HttpServer, ListensOnSeveralLoopbackAddresses)
{
    HttpServer server;
    const auto first = server.listen(QHostAddress(QStringLiteral("127.0.0.2")));
    const auto second = server.listen(QHostAddress(QStringLiteral("127.0.0.3")));
    ASSERT_TRUE(first && second);
    // No port is asked for, so the expected text is built from the one the server reports.
    EXPECT_EQ(first->authority(), QStringLiteral("127.0.0.2:") + QString::number(first->port));
    EXPECT_EQ(first->url().toString(), QStringLiteral("http://127.0.0.2:") + QString::number(first->port));
    EXPECT_EQ(server.endpoints().size(), 2);
}

} // namespace
