/*
 * Runs a fake portal, which relays HTTP requests, against a fake NAS device, and checks both what
 * the client gets back and what reached the device. Each test signs the owner in first, and the
 * resulting sid goes into the queries that need a session. Small requests use a Qt client through
 * the probe helpers, while large or cut transfers use raw sockets, so a test can pause reading and
 * see the exact bytes. Faults are injected either at the portal or at the device, and the two
 * servers' logs show how far a request came. Delays run on a test clock that the test advances
 * itself.
 */
#include "testing/tests/portal_test_support.h"
#include "testing/test_main/run_until_idle.h"

#include <QCoreApplication>

using namespace fixture;
using namespace fixture::test;
using namespace std::chrono_literals;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
// Far below the bodies of the large transfers: the relay never holds one whole.
constexpr qint64 boundedBytes = 4 * mebibyte;

// Bytes that differ from one position to the next.
QByteArray varied(qint64 size)
{
    // Uninitialized is fine here because the loop writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2166136261u;
    for (qint64 i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run. The top
        // byte is taken because the low bits of such a generator repeat after short periods. Lost,
        // doubled or shifted blocks therefore show up when a transfer is compared with its source.
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
    return bytes;
}

// What follows the reply head.
QByteArray bodyOf(const QByteArray &reply)
{
    // The first blank line ends the head, and the 4 skips its "\r\n\r\n". A reply without one
    // gives an empty array, the same as a reply with an empty body.
    const qsizetype end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.sliced(end + 4);
}

class Relay : public FakeNasTest
{
protected:
    void SetUp() override
    {
        // The base sets up first, since signing in needs the running fakes. A fatal failure here
        // makes GoogleTest skip the test body, so tests can rely on a sid that is not empty.
        FakeNasTest::SetUp();
        sid = signInOwner();
        ASSERT_FALSE(sid.isEmpty());
    }

    QueryList probeQuery() const
    {
        // The value of t is fixed, so repeated probes in one test send the same query.
        QueryList query{{QStringLiteral("t"), QStringLiteral("1700000000000000")}};
        return query + session(sid);
    }

    // Both probes send the same path and query. They differ only in whether they go straight to
    // one of the device's addresses or through the portal.
    ClientReply probe(const Endpoint &endpoint) { return get(deviceUrl(endpoint, probePath, probeQuery())); }
    ClientReply probeRelay() { return get(portalUrl(probePath, probeQuery())); }

    // Sid and serial go in as they are, without percent-encoding, because the raw requests are put
    // together by hand.
    QByteArray sessionQuery() const { return "sid=" + sid.toUtf8() + "&nas=" + nas->device().state().serial().toUtf8(); }
    // The head gives no Content-Length: the body ends with the closing boundary "--B--", which the
    // caller has to append after its parts.
    QByteArray uploadHead() const
    {
        return "POST /hollvue/fs/uploadMulti?uuid=1&" + sessionQuery()
               + " HTTP/1.1\r\nHost: nas\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n";
    }
    // The path is appended directly to the route, so it must begin with a slash.
    QByteArray downloadRequest(const QString &path) const
    {
        return "GET /hollvue/fs/download" + path.toUtf8() + '?' + sessionQuery() + "&start=0 HTTP/1.1\r\nHost: portal\r\n\r\n";
    }
    std::unique_ptr<RawClient> connectToPortal() const
    {
        return std::make_unique<RawClient>(nas->portalEndpoint(), nas->caCertificate());
    }
    // Reads the owner's files in the device's own content, so a test can check what was written
    // independently of any reply.
    QByteArray stored(const QString &path) const { return nas->device().content().space(owner).value(path).content; }

    QString sid;
};

TEST_F(Relay, ForwardsToTheDeviceAsSent)
{
    const ClientReply reply = probeRelay();
    EXPECT_EQ(reply.error, QNetworkReply::NoError);
    EXPECT_EQ(reply.body.dump(), R"({"status":true,"msg":"","data":{}})");

    const QList<HttpRequest> atPortal = nas->portal().server().log().withPath(probePath);
    const QList<HttpRequest> atDevice = nas->device().server().log().withPath(probePath);
    // These must be fatal: the lines below index element 0, which an empty list does not have.
    ASSERT_EQ(atPortal.size(), 1);
    ASSERT_EQ(atDevice.size(), 1);
    // The raw query is compared, not parsed values, so a change of order or of escaping on the way
    // would fail too.
    EXPECT_EQ(atDevice[0].rawQuery, atPortal[0].rawQuery);
    EXPECT_TRUE(atDevice[0].encrypted); // came through the portal
    EXPECT_EQ(atDevice[0].localAddress, QHostAddress(QString::fromLatin1(FakePortal::address)));
}

TEST_F(Relay, UserRecordRefreshGoesThroughThePortal)
{
    const ClientReply reply = get(portalUrl(QStringLiteral("/hollvue/user/getInfo"), session(sid)));
    ASSERT_TRUE(reply.succeeded());
    EXPECT_EQ(jsonText(reply.body["data"], "sessionid"), sid);
    // The record holds the device's wired address and the portal's host name although the request
    // itself went through the portal.
    EXPECT_EQ(jsonText(reply.body["data"], "eth0_ip"), nas->wired().authority());
    EXPECT_EQ(jsonText(reply.body["data"], "portal_domain"), nas->portalHost());
}

TEST_F(Relay, DiskListComesFromTheDevice)
{
    const ClientReply reply = get(portalUrl(QStringLiteral("/hollvue/disk/getDiskList"), session(sid)));
    ASSERT_TRUE(reply.succeeded());
    EXPECT_EQ(reply.body["data"]["raidType"], "RAID1");
    EXPECT_EQ(reply.body["data"]["validDiskL"].size(), 2u);
    EXPECT_EQ(reply.body["data"]["used_mbytes"], 315447);
}

struct AnswerCase
{
    const char *name;
    DeviceLink link;
    // False takes both nas and sid out of the query, so the request then carries no session at
    // all.
    bool withSerial;
    // True closes the session on the device while the client goes on sending its sid.
    bool staleSession;
    const char *msg; // "" for a successful probe
};

class RelayAnswer : public Relay, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(RelayAnswer, SaysWhyTheDeviceCannotBeReached)
{
    const AnswerCase &c = GetParam();
    nas->portal().setDeviceLink(c.link);
    if (c.staleSession)
        nas->device().state().closeSession(sid);
    QueryList query = probeQuery();
    // Only t is left after this. Dropping nas alone would still send a sid and would be a
    // different case from the missing login expected here.
    if (!c.withSerial)
        query.removeIf([](const auto &item) { return item.first == u"nas" || item.first == u"sid"; });
    const ClientReply reply = get(portalUrl(probePath, query));
    // Each refusal is an ordinary HTTP reply: the network layer reports no error, and the reason
    // stands in the msg of the JSON body.
    ASSERT_EQ(reply.error, QNetworkReply::NoError);
    EXPECT_EQ(reply.succeeded(), *c.msg == '\0');
    EXPECT_EQ(reply.msg(), QString::fromLatin1(c.msg));
}

// The last argument turns the name field into the test's suffix. GoogleTest needs these to be
// unique and without spaces or punctuation, which holds for new rows too.
INSTANTIATE_TEST_SUITE_P(
    Table, RelayAnswer,
    ::testing::Values(AnswerCase{"Online", DeviceLink::Online, true, false, ""},
                      AnswerCase{"NoSession", DeviceLink::Online, false, false, "MSG_USER_NEED_LOGIN"},
                      AnswerCase{"StaleSession", DeviceLink::Online, true, true, "MSG_SID_NAS_INVALID"},
                      AnswerCase{"DeviceLost", DeviceLink::Lost, true, false, "MSG_NAS_CONNECTION_LOST"},
                      AnswerCase{"DeviceInitialising", DeviceLink::Initialising, true, false, "MSG_IS_INITING"},
                      AnswerCase{"StatusMismatch", DeviceLink::StatusMismatch, true, false, "MSG_SYSTEM_STATUS_ERROR"}),
    [](const auto &info) { return std::string(info.param.name); });

struct DeviceFaultCase
{
    const char *name;
    Fault fault;
    const char *msg;
};

class RelayedDeviceFault : public Relay, public ::testing::WithParamInterface<DeviceFaultCase>
{
};

TEST_P(RelayedDeviceFault, ReachesTheClientAsAReply)
{
    // The fault sits at the device, behind the portal. A refused or dropped connection there must
    // not break the client's connection: the portal answers with MSG_NAS_CONNECTION_LOST instead,
    // while a failure that the device words itself passes through with its own msg.
    nas->device().server().faults().inject(probePath, GetParam().fault);
    const ClientReply reply = probeRelay();
    EXPECT_EQ(reply.error, QNetworkReply::NoError);
    EXPECT_EQ(reply.msg(), QString::fromLatin1(GetParam().msg));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RelayedDeviceFault,
    ::testing::Values(DeviceFaultCase{"Refuse", Fault::refuse(), "MSG_NAS_CONNECTION_LOST"},
                      DeviceFaultCase{"DropAfterHeaders", Fault::dropAfterHeaders(), "MSG_NAS_CONNECTION_LOST"},
                      DeviceFaultCase{"Answer", Fault::answer(HttpResponse::failure(QStringLiteral("MSG_IS_INITING"))),
                                      "MSG_IS_INITING"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Relay, PortalFaultsActOnTheRelay)
{
    // Always: the client resends a request whose kept-alive connection closed.
    nas->portal().server().faults().inject(QStringLiteral("/hollvue/*"), Fault::refuse());
    EXPECT_NE(probeRelay().error, QNetworkReply::NoError);
    // The refusal comes before any relaying, so the device's log stays empty. The fault has to be
    // cleared before the same probe can pass.
    EXPECT_TRUE(nas->device().server().log().withPath(probePath).isEmpty());
    nas->portal().server().faults().clear();
    EXPECT_TRUE(probeRelay().succeeded());
}

TEST_F(Relay, FaultBoundToOneAddressLeavesTheOthers)
{
    const QHostAddress wired(QString::fromLatin1(FakeDevice::wiredAddress));
    // The fault is tied to the wired address, though the same server also answers the wireless and
    // the relayed requests. Those two must still succeed.
    nas->device().server().faults().inject(probePath, Fault::answer(HttpResponse::failure(QStringLiteral("MSG_SID_NAS_INVALID"))).onlyAt(wired));
    EXPECT_EQ(probe(nas->wired()).msg(), QStringLiteral("MSG_SID_NAS_INVALID"));
    EXPECT_TRUE(probe(nas->wireless()).succeeded());
    EXPECT_TRUE(probeRelay().succeeded());
}

TEST_F(Relay, RefusingAddressRefusesConnectionsUntilItListensAgain)
{
    ASSERT_TRUE(probe(nas->wired()).succeeded()); // leaves a kept-alive connection behind
    ASSERT_TRUE(nas->device().server().setRefusing(nas->wired(), true));
    // The exact error is left open, because this request may go out on the kept-alive connection
    // that has been closed. The following probe has to connect anew and so must see the refusal
    // itself.
    EXPECT_NE(probe(nas->wired()).error, QNetworkReply::NoError);
    EXPECT_EQ(probe(nas->wired()).error, QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(probe(nas->wireless()).succeeded());
    EXPECT_TRUE(probeRelay().succeeded());

    ASSERT_TRUE(nas->device().server().setRefusing(nas->wired(), false));
    EXPECT_TRUE(probe(nas->wired()).succeeded());
    // Nothing was opened at this endpoint in the test, and setRefusing reports that by returning
    // false.
    EXPECT_FALSE(nas->device().server().setRefusing(Endpoint{QHostAddress(QStringLiteral("127.0.0.9")), 1}, true));
}

TEST_F(Relay, StopsReadingAnUploadThatTheDeviceDoesNotTake)
{
    const QByteArray bytes = varied(32 * mebibyte);
    // The device stops taking bytes after 1 MiB of the 32 MiB body. A portal that read on
    // regardless would have to buffer about 31 MiB, far over the limit of 4 MiB.
    nas->device().uploads().faults().holdAfterBytes = mebibyte;
    const std::unique_ptr<RawClient> client = connectToPortal();
    client->send(uploadHead() + uploadPartHead(QStringLiteral("/relay/up.bin"), 0, bytes.size(), 1) + bytes
                 + "--B--\r\n");
    ASSERT_TRUE(client->waitFor([&] { return nas->device().uploads().bytesReceived() == mebibyte; }));
    // Reaching the hold does not yet show that the portal stopped. Running until idle gives it the
    // chance to read more, so the peak checked next is meaningful.
    runUntilIdle();

    EXPECT_LT(nas->portal().relay().peakBufferedBytes(), boundedBytes);
    EXPECT_EQ(nas->device().uploads().bytesReceived(), mebibyte);
    const QList<HttpRequest> atDevice = nas->device().server().log().withPath(QString::fromLatin1(UploadEndpoint::path));
    ASSERT_EQ(atDevice.size(), 1);
    EXPECT_EQ(atDevice[0].localAddress, QHostAddress(QString::fromLatin1(FakePortal::address)));
}

TEST_F(Relay, StreamsALargeDownloadAsTheReaderTakesIt)
{
    const QByteArray bytes = varied(24 * mebibyte);
    nas->device().content().addFile(owner, QStringLiteral("/relay/down.bin"), bytes);
    const std::unique_ptr<RawClient> client = connectToPortal();
    // Reading is paused before the request goes out, so no part of the reply can be taken before
    // the measurements.
    client->pauseReading();
    client->send(downloadRequest(QStringLiteral("/relay/down.bin")));
    ASSERT_TRUE(client->waitFor([&] { return nas->device().downloads().bytesSent() > 0; }));
    runUntilIdle();
    EXPECT_LT(nas->portal().relay().peakBufferedBytes(), boundedBytes);
    // Less than the whole 24 MiB has left the device, so the paused reader slows the sender as
    // well and not only the portal.
    EXPECT_LT(nas->device().downloads().bytesSent(), bytes.size());

    client->resumeReading();
    // The reply is sent with Connection: close, so the closed socket marks its end.
    ASSERT_TRUE(client->waitFor([&] { return client->closed; }));
    EXPECT_TRUE(client->received.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(client->received.contains("Content-Length: " + QByteArray::number(bytes.size()) + "\r\n"));
    EXPECT_TRUE(client->received.contains("Connection: close\r\n"));
    EXPECT_TRUE(bodyOf(client->received) == bytes);
    // Checked again because the peak could also have grown while the reader was catching up.
    EXPECT_LT(nas->portal().relay().peakBufferedBytes(), boundedBytes);
}

TEST_F(Relay, AnswersTheLengthOfAFileWithoutABody)
{
    nas->device().content().addFile(owner, QStringLiteral("/relay/len.bin"), QByteArray(1234, 'x'));
    const std::unique_ptr<RawClient> client = connectToPortal();
    client->send("HEAD /hollvue/fs/file/relay/len.bin?" + sessionQuery() + " HTTP/1.1\r\nHost: portal\r\n\r\n");
    ASSERT_TRUE(client->waitFor([&] { return client->closed; }));
    EXPECT_TRUE(client->received.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(client->received.contains("Content-Length: 1234\r\n"));
    // A body would put its 'x' bytes after the blank line, so ending on the blank line shows that
    // only the head was sent.
    EXPECT_TRUE(client->received.endsWith("\r\n\r\n"));
}

TEST_F(Relay, CutsTheNextConnectionToAPathOnceItsBytesHavePassed)
{
    const QByteArray bytes = varied(300'000);
    nas->device().content().addFile(owner, QStringLiteral("/relay/cut.bin"), bytes);
    // This 10-byte cut is left pending while a probe to another path runs, which must neither
    // trigger it nor suffer from it.
    nas->portal().relay().cutNext(QString::fromLatin1(DownloadEndpoint::downloadPattern), 10);
    ASSERT_TRUE(probeRelay().succeeded()); // another path

    // Setting a cut for the same path again replaces the pending one: the download below ends
    // after 100'000 bytes, not after 10. The count starts after the reply head.
    nas->portal().relay().cutNext(QString::fromLatin1(DownloadEndpoint::downloadPattern), 100'000);
    const std::unique_ptr<RawClient> download = connectToPortal();
    download->send(downloadRequest(QStringLiteral("/relay/cut.bin")));
    ASSERT_TRUE(download->waitFor([&] { return download->closed; }));
    EXPECT_TRUE(bodyOf(download->received) == bytes.first(100'000));

    nas->portal().relay().cutNext(QString::fromLatin1(UploadEndpoint::path), 100'000);
    const QByteArray partHead = uploadPartHead(QStringLiteral("/relay/cut-up.bin"), 0, bytes.size(), 2);
    const std::unique_ptr<RawClient> upload = connectToPortal();
    upload->send(uploadHead() + partHead + bytes + "--B--\r\n");
    // Both conditions are needed: the client's socket may close before the device has taken the
    // last of the relayed bytes.
    ASSERT_TRUE(upload->waitFor([&] { return upload->closed && nas->device().uploads().bytesReceived() == 100'000; }));
    // For an upload the count takes in the part head but not the HTTP head. With a part head of
    // 150 bytes, for example, 99'850 bytes of the file would be stored.
    EXPECT_TRUE(stored(QStringLiteral("/relay/cut-up.bin")) == bytes.first(100'000 - partHead.size()));

    // Only the next connection: the one after passes whole.
    const std::unique_ptr<RawClient> again = connectToPortal();
    again->send(downloadRequest(QStringLiteral("/relay/cut.bin")));
    ASSERT_TRUE(again->waitFor([&] { return again->closed; }));
    EXPECT_TRUE(bodyOf(again->received) == bytes);
}

struct PortalFaultCase
{
    const char *name;
    Fault fault;
    QNetworkReply::NetworkError error;
    int status;
    // An empty string is a different case from nullptr: it expects a reply that has no body.
    const char *body; // nullptr: the device's
};

class RelayedPortalFault : public Relay, public ::testing::WithParamInterface<PortalFaultCase>
{
};

// These faults change the reply after the device has answered, unlike a refusal at the portal,
// which stops the request before it is relayed. The truncated body is the first half of the
// device's answer, 17 of 34 bytes. Status 200 still arrives with the two connection errors,
// because the head was sent before the close.
TEST_P(RelayedPortalFault, ActsOnTheDevicesReply)
{
    const PortalFaultCase &c = GetParam();
    nas->portal().server().faults().inject(probePath, c.fault);
    QNetworkReply *reply = startGet(portalUrl(probePath, probeQuery()));
    ASSERT_TRUE(waitForFinished(reply));
    EXPECT_EQ(reply->error(), c.error);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status);
    // The test is on the pointer, so "" counts as an expected body and only nullptr falls back to
    // the device's JSON.
    EXPECT_EQ(reply->readAll(), c.body ? QByteArray(c.body) : QByteArray(R"({"status":true,"msg":"","data":{}})"));
    // Exactly one entry shows that the request did reach the device and that the client did not
    // send it again after the error.
    EXPECT_EQ(nas->device().server().log().withPath(probePath).size(), 1);
    reply->deleteLater();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RelayedPortalFault,
    ::testing::Values(
        PortalFaultCase{"Status", Fault::status(503), QNetworkReply::ServiceUnavailableError, 503, nullptr},
        PortalFaultCase{"MalformedBody", Fault::malformedBody("{oops"), QNetworkReply::NoError, 200, "{oops"},
        PortalFaultCase{"TruncatedBody", Fault::truncatedBody(), QNetworkReply::RemoteHostClosedError, 200,
                        R"({"status":true,"m)"},
        PortalFaultCase{"DropAfterHeaders", Fault::dropAfterHeaders(), QNetworkReply::RemoteHostClosedError, 200, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Relay, ADelayedReplyComesOnceTheClockHasPassedTheDelay)
{
    nas->portal().server().faults().inject(probePath, Fault::delay(5s).once());
    QNetworkReply *reply = startGet(portalUrl(probePath, probeQuery()));
    // The portal must be holding the reply before the clock moves. Otherwise the 4 s could pass
    // before the delay has begun.
    ASSERT_TRUE(waitForHeldReply(nas->portal().server()));
    clock.advance(4s);
    // Gives a reply released too early the chance to arrive, so the check that follows can fail.
    QCoreApplication::processEvents();
    EXPECT_FALSE(reply->isFinished());
    EXPECT_EQ(nas->portal().server().heldReplyCount(), 1);
    // 4 s and 1 s make exactly 5 s, so the reply is due as soon as the clock reaches the delay.
    clock.advance(1s);
    EXPECT_TRUE(finish(reply).succeeded());
    EXPECT_EQ(nas->portal().server().heldReplyCount(), 0);
}

TEST_F(Relay, ThePortalsOwnPathsAreNotRelayed)
{
    // This is the second sign-in after the one in SetUp, and the device's log must show neither.
    EXPECT_FALSE(signInOwner().isEmpty());
    EXPECT_TRUE(get(portalUrl(QStringLiteral("/hollvue/user/getLoginBarcodeInfo"))).succeeded());
    EXPECT_TRUE(nas->device().server().log().withPath(QStringLiteral("/hollvue/user/login")).isEmpty());
    EXPECT_TRUE(nas->device().server().log().withPath(QStringLiteral("/hollvue/user/getLoginBarcodeInfo")).isEmpty());
}

} // namespace
