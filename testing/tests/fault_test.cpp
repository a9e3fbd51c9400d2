/*
 * Injects faults into the fixture's HTTP server and checks what a real Qt network client makes of
 * them. The Faults fixture serves one path with a known body and counts handler runs; a test
 * injects a fault for a path, sends a GET and compares what came back. Held and delayed replies
 * run on a ManualClock that moves only when advanced, so their order is exact and no test sleeps
 * through a delay.
 */
#include "testing/http/http_server.h"
#include "testing/tests/network_test_support.h"

#include <gtest/gtest.h>

using namespace fixture;
using namespace fixture::test;
using namespace std::chrono_literals;

namespace {

// The exact text the handler's success reply turns into, 45 bytes long; the table compares against
// it and cuts it.
const QByteArray probeBody = R"({"status":true,"msg":"","data":{"k":"value"}})";

class Faults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.setClock(&clock);
        server.route("GET", probePath, [this](const HttpRequest &) {
            ++handlerRuns;
            return HttpResponse::success({{"k", "value"}});
        });
        const auto listening = server.listen(QHostAddress(QHostAddress::LocalHost));
        ASSERT_TRUE(listening);
        endpoint = *listening;
    }

    QNetworkReply *get(const QString &path = probePath)
    {
        return manager->get(QNetworkRequest(urlOf(endpoint, path)));
    }

    static int statusOf(QNetworkReply *reply)
    {
        // Without an HTTP answer the attribute is an invalid QVariant, which toInt() turns into 0.
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // The clock is declared before the server that gets a pointer to it, and so outlives it.
    ManualClock clock;
    HttpServer server;
    Endpoint endpoint;
    std::unique_ptr<QNetworkAccessManager> manager = makeManager();
    int handlerRuns = 0;
};

struct ImmediateFaultCase
{
    const char *name;
    Fault fault;
    QNetworkReply::NetworkError error;
    int status;         // 0: no HTTP status reached the client
    QByteArray body;    // what the client read
    int handlerRuns;
};

class ImmediateFault : public Faults, public ::testing::WithParamInterface<ImmediateFaultCase>
{
};

TEST_P(ImmediateFault, IsSeenByTheClient)
{
    const ImmediateFaultCase &c = GetParam();
    server.faults().inject(probePath, c.fault);

    QNetworkReply *reply = get();
    ASSERT_TRUE(waitForFinished(reply));
    EXPECT_EQ(reply->error(), c.error) << reply->errorString().toStdString();
    EXPECT_EQ(statusOf(reply), c.status);
    EXPECT_EQ(reply->readAll(), c.body);
    EXPECT_EQ(handlerRuns, c.handlerRuns);
    // Not an exact count, since the client may send a refused request again. Even a refused
    // request is in the log.
    EXPECT_FALSE(server.log().withPath(probePath).isEmpty());
}

// The status fault keeps the handler's body, while the early endings keep status 200.
// TruncatedBody lets 45 / 2 = 22 bytes through. Refuse alone stops the request before the handler,
// hence 0 runs.
INSTANTIATE_TEST_SUITE_P(
    Table, ImmediateFault,
    ::testing::Values(
        ImmediateFaultCase{"Status", Fault::status(503), QNetworkReply::ServiceUnavailableError, 503, probeBody, 1},
        ImmediateFaultCase{"MalformedBody", Fault::malformedBody(), QNetworkReply::NoError, 200,
                           R"({"status":true,"msg":"","data":{)", 1},
        ImmediateFaultCase{"MalformedBodyOfOurOwn", Fault::malformedBody("<html>busy</html>"),
                           QNetworkReply::NoError, 200, "<html>busy</html>", 1},
        ImmediateFaultCase{"DropAfterHeaders", Fault::dropAfterHeaders(), QNetworkReply::RemoteHostClosedError, 200,
                           "", 1},
        ImmediateFaultCase{"TruncatedBody", Fault::truncatedBody(), QNetworkReply::RemoteHostClosedError, 200,
                           probeBody.first(probeBody.size() / 2), 1},
        // The client retries a request whose connection closed before any answer.
        ImmediateFaultCase{"Refuse", Fault::refuse(), QNetworkReply::RemoteHostClosedError, 0, "", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Faults, MalformedBodyIsNotJson)
{
    server.faults().inject(probePath, Fault::malformedBody());
    QNetworkReply *reply = get();
    ASSERT_TRUE(waitForFinished(reply));
    // With exceptions off, broken JSON gives a discarded value instead of a throw.
    EXPECT_TRUE(nlohmann::ordered_json::parse(reply->readAll().toStdString(), nullptr, false).is_discarded());
}

TEST_F(Faults, HeldReplyWaitsForTheTest)
{
    server.faults().inject(probePath, Fault::hold().once());
    QNetworkReply *reply = get();
    ASSERT_TRUE(waitForHeldReply(server));
    EXPECT_EQ(server.heldReplyCount(), 1);
    // A hold has no deadline: a day on the clock does not release it.
    clock.advance(24h);
    EXPECT_FALSE(reply->isFinished());

    EXPECT_EQ(server.releaseHeldReplies(), 1);
    ASSERT_TRUE(waitForFinished(reply));
    EXPECT_EQ(reply->readAll(), probeBody);
    EXPECT_EQ(server.heldReplyCount(), 0);
}

TEST_F(Faults, DelayedReplyGoesOutWhenTheClockPassesTheDelay)
{
    // Two faults on one path act on the same reply, a 502 sent after 1500 ms. Both are used up by
    // it, so the next request gets 200.
    server.faults().inject(probePath, Fault::delay(1500ms).once());
    server.faults().inject(probePath, Fault::status(502).once());
    QNetworkReply *reply = get();
    ASSERT_TRUE(waitForHeldReply(server));

    clock.advance(1499ms);
    EXPECT_EQ(server.heldReplyCount(), 1);
    clock.advance(1ms);
    EXPECT_EQ(server.heldReplyCount(), 0);
    ASSERT_TRUE(waitForFinished(reply));
    EXPECT_EQ(statusOf(reply), 502);

    // The next request on the same connection is not held.
    QNetworkReply *next = get();
    ASSERT_TRUE(waitForFinished(next));
    EXPECT_EQ(statusOf(next), 200);
}

TEST_F(Faults, ReleasedEarlyDelayDoesNotReleaseTheNextHeldReply)
{
    // The first reply is held at 0 and due at 1000 ms, but released at 500. The second is held
    // from 500 and due at 1500, so at 1100 it must still wait and at 1500 it goes.
    server.faults().inject(probePath, Fault::delay(1s).times(2));
    QNetworkReply *first = get();
    ASSERT_TRUE(waitForHeldReply(server));
    clock.advance(500ms);
    server.releaseHeldReplies();
    ASSERT_TRUE(waitForFinished(first));

    QNetworkReply *second = get();
    ASSERT_TRUE(waitForHeldReply(server));
    clock.advance(600ms); // the first reply's deadline passes
    EXPECT_EQ(server.heldReplyCount(), 1);
    clock.advance(400ms);
    ASSERT_TRUE(waitForFinished(second));
    EXPECT_EQ(second->error(), QNetworkReply::NoError);
}

struct CountCase
{
    const char *name;
    Fault fault;
    QList<int> statuses;
};

class FaultCount : public Faults, public ::testing::WithParamInterface<CountCase>
{
};

TEST_P(FaultCount, SpoilsAsManyRequestsAsAsked)
{
    server.faults().inject(QStringLiteral("/hollvue/user/*"), GetParam().fault);
    QList<int> statuses;
    // As many requests as there are expected statuses, so the row's list also sets the length of
    // the run.
    for (qsizetype i = 0; i < GetParam().statuses.size(); ++i) {
        QNetworkReply *reply = get();
        ASSERT_TRUE(waitForFinished(reply));
        statuses.append(statusOf(reply));
        reply->deleteLater();
    }
    EXPECT_EQ(statuses, GetParam().statuses);
}

// In once().always() the later call wins, and times(0) spoils nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, FaultCount,
    ::testing::Values(CountCase{"Once", Fault::status(500).once(), {500, 200, 200}},
                      CountCase{"Twice", Fault::status(500).times(2), {500, 500, 200}},
                      CountCase{"Always", Fault::status(500).once().always(), {500, 500, 500}},
                      CountCase{"Zero", Fault::status(500).times(0), {200}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Faults, OtherPathsAndClearedFaultsAreUntouched)
{
    // A fault on a neighbouring path must not match probePath; later, clear() drops a matching
    // fault before it is used.
    server.faults().inject(QStringLiteral("/hollvue/user/other"), Fault::status(500));
    QNetworkReply *reply = get();
    ASSERT_TRUE(waitForFinished(reply));
    EXPECT_EQ(statusOf(reply), 200);

    server.faults().inject(probePath, Fault::status(500));
    server.faults().clear();
    reply = get();
    ASSERT_TRUE(waitForFinished(reply));
    EXPECT_EQ(statusOf(reply), 200);
}

} // namespace
