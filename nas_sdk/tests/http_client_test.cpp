// The shared HTTP client and its interceptor against the fake device and portal:
// where requests go and which session they carry, what failures become, the
// single-flight re-probe, and the signed portal tool calls.
#include "connected_sdk_support.h"
#include "nas_sdk/api/nas_call.h"
#include "nas_sdk/api/quelbar_tools.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/network/netutil.h"
#include "nas_sdk/network/reply_deadlines.h"
#include "nas_sdk/tests/log_capture.h"
#include "nas_sdk/tests/qstring_printer.h"
#include "nas_sdk/util/sdk_settings.h"
#include "testing/portal/portal_signature.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using fixture::Fault;

namespace {

// The tests drive the shared client of netutil against the fake device and portal owned by the
// ConnectedSdk singleton, then judge it by the reply, the servers' request logs and the count of
// address probes. A typical test signs in, injects a fault at a path, sends a request and reads
// the log. The singleton, the stored cookies, the settings and the re-probe executor outlive a
// single test, so SetUp settles and empties what it can first. Time is virtual: pauses and
// deadlines pass when a test advances the clock. Where a test must act while a request is pending,
// it starts a coroutine without awaiting it.
const QString diskListPath = u"/hollvue/disk/getDiskList"_s;

class HttpClient : public testing::Test
{
protected:
    void SetUp() override
    {
        // Goes before the reset: a run left over from the previous test needs the clock moved to
        // end, and could otherwise still be probing during this test.
        settleReprobes();
        sdk().reset();
        // With no stored cookies, the session keys in a query can come only from what the test
        // itself signs in or stores.
        await(LocalStorage::putMap(Json::object()));
    }

    // Lets the re-probes still due to earlier failures, with their pauses, end.
    static void settleReprobes()
    {
        // Allows up to 60 virtual seconds, with up to 100 ms of event processing after each so
        // that probe replies can arrive. If a run is still going after that, the loop ends without
        // failing the test.
        for (int step = 0; step < 60; ++step) {
            drainEvents(); // a rerun is posted when a run ends
            if (!reprobe().isRunning())
                return;
            sdk().clock().advance(1s);
            processEventsUntil([] { return !reprobe().isRunning(); }, 100ms);
        }
    }

    static ConnectedSdk &sdk() { return ConnectedSdk::instance(); }
    static fixture::HttpServer &device() { return sdk().nas().device().server(); }
    static fixture::HttpServer &portal() { return sdk().nas().portal().server(); }
    static Executor &reprobe() { return netutil::client().interceptor().reprobe(); }

    // Signed in with the wired address chosen, logs emptied.
    static SdkUserInfo signInOnWired()
    {
        sdk().signIn();
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
        // function has to return one.
        EXPECT_TRUE(sdk().waitForStatus(sdk().wiredUri(), ServerConnectivity::lan));
        // Cleared only after the wired address is reported as reachable, so the requests of
        // sign-in are not mistaken for those of the test.
        device().log().clear();
        portal().log().clear();
        return await(database().userDao().getUserInfo())->userInfo;
    }

    // Moves virtual time a second at a time until `done` holds (at most 20 s).
    static bool advanceUntil(const std::function<bool()> &done)
    {
        // The condition is tested before each step, so one that already holds moves no time.
        // Processing events between the steps lets network replies arrive, which a single jump of
        // 20 s would not.
        for (int second = 0; second < 20 && !done(); ++second) {
            sdk().clock().advance(1s);
            processEventsUntil(done, 50ms);
        }
        // Asked once more, so that a condition met during the twentieth step still counts.
        return done();
    }

    static NasReply send(NasRequest request) { return await(netutil::client().send(std::move(request))); }

    // The one request that reached `server` at `path`.
    static fixture::HttpRequest lastAt(fixture::HttpServer &server, const QString &path)
    {
        // The log may hold several requests for the path, and the latest is returned. With none,
        // the expectation fails and an empty request is returned, so the caller's comparisons fail
        // too instead of reading an empty list.
        const auto requests = server.log().withPath(path);
        EXPECT_FALSE(requests.isEmpty()) << path.toStdString();
        return requests.isEmpty() ? fixture::HttpRequest() : requests.last();
    }

    // A full URL names its server itself, so the request reaches the device even when nobody is
    // signed in. The path must then include the /hollvue root, which a relative path such as
    // /disk/getDiskList is given by the client.
    static QString wiredUrl(const QString &path) { return sdk().wiredUri().toString() + path; }

    static QString msgOf(const NasReply &reply)
    {
        return SdkResponse<QString>::decode(reply.body, &jsonTextForm).msg();
    }
};

TEST_F(HttpClient, SignedInCallGoesToTheCurrentServerUnderTheRootWithTheUsersSession)
{
    const SdkUserInfo user = signInOnWired();
    // The caller's own sid is there to be overridden: "mine" must not reach the device.
    const NasReply reply = send(NasRequest::get(u"/disk/getDiskList"_s, {{u"page"_s, u"1"_s}, {u"sid"_s, u"mine"_s}}));

    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_TRUE(SdkResponse<QString>::decode(reply.body, &jsonTextForm).status());
    const fixture::HttpRequest request = lastAt(device(), diskListPath);
    // The local address of the accepted connection tells which of the device's addresses the
    // client chose.
    EXPECT_EQ(request.localAddress, QHostAddress(u"127.0.0.2"_s));
    // The user's keys replace the wrapper's own of the same name.
    EXPECT_EQ(request.rawQuery, (u"page=1&sid="_s + user.sessionId + u"&nas="_s + user.nasSN).toLatin1());
}

TEST_F(HttpClient, ReplyLineWaitsForTheLogBatchInsteadOfAFileWriteOnTheCaller)
{
    const SdkUserInfo user = signInOnWired();
    CapturedLog log;
    send(NasRequest::get(u"/disk/getDiskList"_s));
    // fileNow reads the file as it stands, and the clock has not moved since the reply, so the
    // line must still be waiting in memory.
    EXPECT_FALSE(log.fileNow().contains("response.requestOptions.uri :")) << "nothing written on the caller's thread";
    // The step must be at least as long as the interval at which the log writes its batches.
    sdk().clock().advance(2s);
    EXPECT_TRUE(log.fileNow().contains("[E] TIME: ")) << "written with the next batch, at error level";
    EXPECT_TRUE(log.fileNow().contains("response.requestOptions.uri :"));

    send(NasRequest::get(u"/disk/getDiskList"_s));
    // The clock stands still after the second reply, so the file holds just the first line.
    // Reading through text() then brings the count to two.
    EXPECT_EQ(log.fileNow().count("response.requestOptions.uri :"), 1);
    const QString lines = log.text();
    EXPECT_EQ(lines.count(u"response.requestOptions.uri :"_s), 2) << "the last batch is written at the end";
    // The logged address must not give away the session, although the request carried it in its
    // query.
    EXPECT_FALSE(lines.contains(user.sessionId));
}

TEST_F(HttpClient, DeadlinesLetGoOfFinishedRepliesAtTheNextWatchRatherThanAtTheirTimer)
{
    signInOnWired();
    QNetworkAccessManager manager;
    // Keeps a proxy set for the application or system from coming between the manager and the
    // loopback server.
    manager.setProxy(QNetworkProxy::NoProxy);
    ReplyDeadlines deadlines;
    // Declared after the manager, so the replies are destroyed first. The other way round, the
    // manager would delete them as its children and the pointers would delete them again.
    std::vector<std::unique_ptr<QNetworkReply>> replies; // kept alive: finished is what counts
    for (int i = 0; i < 4; ++i) {
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(wiredUrl(diskListPath))));
        replies.emplace_back(reply);
        // The clock is never advanced here, so no 30 s timer can fire and only a later watch can
        // release a reply. The fourth watch drops the third reply, which has finished, and the
        // fourth finishes after that, which leaves one held.
        deadlines.watch(reply, {30s, 30s}, [](const QString &) {});
        ASSERT_TRUE(processEventsUntil([reply] { return reply->isFinished(); }));
    }
    EXPECT_EQ(deadlines.heldCount(), 1u) << "only the last reply, finished since its watch began";
}

TEST_F(HttpClient, PathSegmentsArePercentEncodedAndEveryStatusIsAReply)
{
    signInOnWired();
    const NasReply reply = send(NasRequest::get(u"/fs/dir #1/a\\b?c.txt"_s));

    // The log is searched by the decoded path, while the target checked next holds the bytes as
    // sent. Unencoded, the # would start a fragment and the ? a query, and the rest of the file
    // name would be lost from the path.
    const fixture::HttpRequest request = lastAt(device(), u"/hollvue/fs/dir #1/a\\b?c.txt"_s);
    EXPECT_TRUE(request.target.startsWith("/hollvue/fs/dir%20%231/a%5Cb%3Fc.txt?sid=")) << request.target.constData();
    EXPECT_EQ(reply.statusCode, 404);
    // The 404 is an answer from the device, so it is not marked as a local failure.
    EXPECT_FALSE(reply.localFailure);
}

TEST_F(HttpClient, ReplyWithAnErrorStatusReachesTheCallerUnchanged)
{
    signInOnWired();
    // The fault changes the HTTP status and leaves the body, so the call still decodes as a
    // success: the envelope decides, not the status code.
    device().faults().inject(diskListPath, Fault::status(500));
    const auto reply = await(nasCall<SdkObject>(NasRequest::get(u"/disk/getDiskList"_s)));

    EXPECT_TRUE(reply.status());
    EXPECT_EQ(reply.data().getString("raidType"), u"RAID1"_s);
}

TEST_F(HttpClient, BeforeSignInTheStoredCookiesAreSent)
{
    const struct
    {
        Json stored;
        QByteArray query;
    } cases[] = {
        {Json{{"sid", "abc"}, {"nas", "FAKENAS0001"}}, "page=1&sid=abc&nas=FAKENAS0001"},
        {Json::object(), "page=1"},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so that lastAt cannot return the request of the case before.
        portal().log().clear();
        await(LocalStorage::putMap(c.stored));
        send(NasRequest::get(u"/disk/getDiskList"_s, {{u"page"_s, u"1"_s}}));
        // Nobody signed in: the current server is the portal.
        EXPECT_EQ(lastAt(portal(), diskListPath).rawQuery, c.query);
    }
}

TEST_F(HttpClient, SessionKeysFollowSignInSwitchAndSignOutAtOnce)
{
    // The full address keeps the request going to the device after sign-out, when a relative path
    // would go to the portal.
    const NasRequest request = NasRequest::get(wiredUrl(diskListPath));
    const SdkUserInfo owner = signInOnWired();
    SdkUserInfo other = owner;
    other.uname = u"other"_s;
    other.sessionId = u"switched-session"_s;
    // The steps run in order and each builds on the state the last one left. The expected queries
    // are built here at once, while the changes run later in the loop.
    const struct
    {
        std::function<void()> change;
        QByteArray query;
    } steps[] = {
        {[] {}, "sid=" + owner.sessionId.toLatin1() + "&nas=" + owner.nasSN.toLatin1()},
        {[&] { await(database().userDao().login(other)); }, "sid=switched-session&nas=" + owner.nasSN.toLatin1()},
        {[] { await(database().userDao().logout()); }, "sid=stored&nas=STORED"},
        {[&] { await(database().userDao().login(owner)); },
         "sid=" + owner.sessionId.toLatin1() + "&nas=" + owner.nasSN.toLatin1()},
    };
    // The stored values differ from those of both users, so a query shows its source: the
    // signed-in user comes first, and the stored cookies serve only after logout.
    await(LocalStorage::putMap(Json{{"sid", "stored"}, {"nas", "STORED"}}));
    for (const auto &step : steps) {
        step.change();
        send(request);
        EXPECT_EQ(lastAt(device(), diskListPath).rawQuery, step.query);
    }
}

TEST_F(HttpClient, SessionKeysFollowASignInOnAnotherWorker)
{
    const NasRequest request = NasRequest::get(wiredUrl(diskListPath));
    const SdkUserInfo owner = signInOnWired();
    // Sent while the owner is signed in, so a client that kept the session of an earlier request
    // would show the owner's here and fail below.
    send(request);
    QThread worker;
    worker.start();
    QObject context;
    // An object living in the worker makes invokeMethod queue the call there instead of running it
    // in this thread.
    context.moveToThread(&worker);
    // Signs `user` in on the other worker and waits for the write.
    const auto signInThere = [&](SdkUserInfo user) {
        // Shared, because the wait below can give up before the write ends, and the coroutine must
        // still have a valid flag to set.
        auto signedIn = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(&context, [user, signedIn] {
            // The values go in as parameters, which are copied into the coroutine's frame.
            // Captures would belong to the lambda object, which is gone once the call returns at
            // the first suspension.
            [](SdkUserInfo user, std::shared_ptr<std::atomic<bool>> signedIn) -> QCoro::Task<> {
                co_await database().userDao().login(user);
                *signedIn = true;
                // Makes the waiting main thread look at the flag again, since setting an atomic
                // raises no event there.
                wakeMainThread();
            }(user, signedIn);
        });
        return processEventsUntil([signedIn] { return signedIn->load(); });
    };
    const auto signedInAs = [owner](const QString &session) {
        SdkUserInfo user = owner;
        user.uname = session;
        user.sessionId = session;
        return user;
    };

    // The very next request carries the new session, whether or not the
    // user-table watch has brought the change yet.
    ASSERT_TRUE(signInThere(signedInAs(u"first-session"_s)));
    send(request);
    EXPECT_TRUE(lastAt(device(), diskListPath).rawQuery.startsWith("sid=first-session&"));

    // The watch brings a change without a request asking for it.
    ASSERT_TRUE(signInThere(signedInAs(u"second-session"_s)));
    // No request is sent during this wait, so only the watch can bring the second session.
    EXPECT_TRUE(processEventsUntil([] {
        // Two levels are checked before the user is read: the pointer may be null, and the
        // optional behind it may be empty.
        const std::optional<UserData> *known = database().userDao().knownCurrentUser();
        return known && *known && (*known)->userInfo.sessionId == u"second-session"_s;
    }));
    send(request);
    EXPECT_TRUE(lastAt(device(), diskListPath).rawQuery.startsWith("sid=second-session&"));
    // The thread must have ended before its QThread is destroyed, which Qt treats as fatal for a
    // running thread.
    worker.quit();
    worker.wait();
}

TEST_F(HttpClient, CustomAuthenticationSendsTheSerialAlone)
{
    // The serial given here replaces both session keys: no sid is sent, and neither the user's nas
    // nor the stored one gets through.
    const NasRequest request = NasRequest::get(wiredUrl(diskListPath)).with(NasOption::customAuth(u"SERIAL9"_s));

    signInOnWired();
    send(request);
    EXPECT_EQ(lastAt(device(), diskListPath).rawQuery, "nas=SERIAL9");

    await(database().userDao().logout());
    await(LocalStorage::putMap(Json{{"sid", "stored"}, {"nas", "STORED"}}));
    send(request);
    EXPECT_EQ(lastAt(device(), diskListPath).rawQuery, "nas=SERIAL9");
}

TEST_F(HttpClient, JsonRequestThatGetsNoReplyIsAFailedEnvelopeNamingTheLocalErrorKind)
{
    const struct
    {
        const char *name;
        Fault fault;
        // The kind of connection chooses the message: the same refusal reads as a network error on
        // wifi and as disconnected with none.
        ConnectionList connections;
        QString msg;
    } cases[] = {
        {"refused", Fault::refuse(), {ConnectionKind::wifi}, u"Local_Msg_Network_Error"_s},
        {"dropped after headers", Fault::dropAfterHeaders(), {ConnectionKind::ethernet}, u"Local_Msg_Network_Error"_s},
        {"refused while off line", Fault::refuse(), {ConnectionKind::none}, u"Local_Msg_Network_Disconnect"_s},
        {"not JSON", Fault::malformedBody(), {ConnectionKind::wifi}, u"null"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        device().faults().clear();
        device().faults().inject(diskListPath, c.fault);
        sdk().connectivity().setConnections(c.connections);

        const NasReply reply = send(NasRequest::get(wiredUrl(diskListPath)));

        EXPECT_TRUE(reply.localFailure);
        // Compared byte for byte, including the order of the keys. A refusal on wifi gives
        // {"status":false,"data":{},"msg":"Local_Msg_Network_Error"}.
        EXPECT_EQ(reply.body, R"({"status":false,"data":{},"msg":")" + c.msg.toLatin1() + R"("})");
    }
}

TEST_F(HttpClient, ConnectionNotEstablishedWithinTenSecondsIsANetworkError)
{
    // Takes the TCP connection and never answers the TLS handshake.
    QTcpServer blackHole;
    ASSERT_TRUE(blackHole.listen(QHostAddress(u"127.0.0.1"_s)));
    std::optional<NasReply> reply;
    [](NasRequest request, std::optional<NasReply> *reply) -> QCoro::Task<> {
        *reply = co_await netutil::client().send(std::move(request));
    }(NasRequest::get(u"https://127.0.0.1:%1/hollvue/disk/getDiskList"_s.arg(blackHole.serverPort())), &reply);
    // The connection attempt must be under way before time moves, so that the seconds below count
    // against its limit.
    ASSERT_TRUE(processEventsUntil([&blackHole] { return blackHole.hasPendingConnections(); }));

    // At 9 s the request must still be pending; the tenth second ends it.
    sdk().clock().advance(9s);
    drainEvents();
    EXPECT_FALSE(reply.has_value());
    sdk().clock().advance(1s);
    ASSERT_TRUE(processEventsUntil([&reply] { return reply.has_value(); }));
    EXPECT_EQ(msgOf(*reply), u"Local_Msg_Network_Error"_s);
}

TEST_F(HttpClient, CancelledRequestIsAFailedEnvelope)
{
    device().faults().inject(diskListPath, Fault::hold());
    // The token and its copy in the options share one state, which is why cancelling this one
    // later reaches the request.
    CancelToken token;
    NasOption options;
    options.cancelToken = token;
    std::optional<NasReply> reply;
    [](NasRequest request, std::optional<NasReply> *reply) -> QCoro::Task<> {
        *reply = co_await netutil::client().send(std::move(request));
    }(NasRequest::get(wiredUrl(diskListPath)).with(options), &reply);

    // Waits until the device holds the reply, so that the cancellation meets a request in flight
    // and not one still to be sent.
    ASSERT_TRUE(processEventsUntil([] { return device().heldReplyCount() == 1; }));
    token.cancel();
    ASSERT_TRUE(processEventsUntil([&reply] { return reply.has_value(); }));
    EXPECT_EQ(msgOf(*reply), u"Local_Msg_Cancel_By_User"_s);
}

TEST_F(HttpClient, FailedCallDecodesToTheEmptyModelOfItsReader)
{
    signInOnWired();
    device().faults().inject(u"/hollvue/user/getUserList"_s, Fault::refuse());
    const auto reply = await(NasUser::getUserList());

    EXPECT_FALSE(reply.status());
    EXPECT_EQ(reply.err(), NasError::networkError);
    // The caller gets an empty list to read and needs no separate check for missing data.
    EXPECT_TRUE(reply.data().isEmpty());
}

TEST_F(HttpClient, RequestThatDoesNotExpectJsonFailsWithTheTransportError)
{
    device().faults().inject(diskListPath, Fault::refuse());
    NasOption options;
    // Raw bytes have no envelope to carry a failure, so the error is thrown through the await
    // instead.
    options.responseType = ResponseType::bytes;
    EXPECT_THROW(send(NasRequest::get(wiredUrl(diskListPath)).with(options)), HttpError);
}

TEST_F(HttpClient, ConnectionLostReplyStartsAReprobeInTheMainThread)
{
    signInOnWired();
    const int probesBefore = sdk().wiredProbes();
    device().faults().inject(diskListPath, Fault::answer(fixture::HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s)));

    const NasReply reply = send(NasRequest::get(u"/disk/getDiskList"_s));

    // The device did answer, so its message reaches the caller unchanged and the re-probe is only
    // a side effect.
    EXPECT_FALSE(reply.localFailure);
    EXPECT_EQ(msgOf(reply), u"MSG_NAS_CONNECTION_LOST"_s);
    // Waited for, because the reply does not wait for the probe to reach the device.
    EXPECT_TRUE(processEventsUntil([&] { return sdk().wiredProbes() > probesBefore; }));
}

TEST_F(HttpClient, ConnectionLostReplyStartsNoReprobeInAnotherWorker)
{
    signInOnWired();
    device().faults().inject(diskListPath, Fault::answer(fixture::HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s)));
    QThread worker;
    worker.setObjectName(u"TransferWorker"_s);
    worker.start();
    QObject context;
    context.moveToThread(&worker);

    // Answered in the worker: the reply's code, and whether its executor started a re-probe.
    struct Outcome
    {
        QString msg;
        bool reprobing = false;
    };
    // Shared with the coroutine for the same reason as a flag would be: the wait may end before
    // the worker has written.
    std::shared_ptr<std::optional<Outcome>> outcome = std::make_shared<std::optional<Outcome>>();
    QMetaObject::invokeMethod(&context, [outcome] {
        [](std::shared_ptr<std::optional<Outcome>> outcome) -> QCoro::Task<> {
            const NasReply reply = co_await netutil::client().send(NasRequest::get(u"/disk/getDiskList"_s));
            *outcome = Outcome{msgOf(reply), netutil::client().interceptor().reprobe().isRunning()};
            wakeMainThread();
        }(outcome);
    });
    // Kept in a variable so that the worker is stopped before an ASSERT can leave the test.
    const bool answered = processEventsUntil([outcome] { return outcome->has_value(); });
    worker.quit();
    worker.wait();

    ASSERT_TRUE(answered);
    EXPECT_EQ((*outcome)->msg, u"MSG_NAS_CONNECTION_LOST"_s);
    EXPECT_FALSE((*outcome)->reprobing);
}

TEST_F(HttpClient, BurstOfFailuresGivesOneReprobeAndExactlyOneMore)
{
    // Start a fresh 25 s refresh period while nobody is signed in, so that no
    // user refresh starts a probe set of its own below.
    sdk().clock().advance(25s);
    await(ServerManager::instance().directUri());
    signInOnWired();
    // Awaited so that the probes of this start are over before the baseline is taken.
    await(ServerManager::instance().start());
    ASSERT_FALSE(reprobe().isRunning());
    const int probesBefore = sdk().wiredProbes();

    device().faults().inject(diskListPath, Fault::refuse());
    int failed = 0;
    // All five are started before events are processed, so their failures fall close together. The
    // first starts a run and the other four share a single rerun: the probe count rises by two,
    // not five.
    for (int i = 0; i < 5; ++i) {
        [](int *failed) -> QCoro::Task<> {
            const NasReply reply = co_await netutil::client().send(NasRequest::get(u"/disk/getDiskList"_s));
            *failed += reply.localFailure ? 1 : 0;
        }(&failed);
    }
    ASSERT_TRUE(processEventsUntil([&failed] { return failed == 5; }));
    ASSERT_TRUE(processEventsUntil([&] { return sdk().wiredProbes() == probesBefore + 1; }));

    // The second run follows the first one's probes and its 3 s pause, and is the last.
    ASSERT_TRUE(advanceUntil([&] { return sdk().wiredProbes() == probesBefore + 2; }));
    ASSERT_TRUE(advanceUntil([] { return !reprobe().isRunning(); }));
    // A third run would be posted at the end of the second, so it has to be given the chance to
    // start before the checks.
    drainEvents();
    EXPECT_FALSE(reprobe().isRunning());
    EXPECT_EQ(sdk().wiredProbes(), probesBefore + 2);
}

TEST_F(HttpClient, SignedToolCallsAreVerifiedByThePortal)
{
    // The spaces test the clean-up of the number: the body must carry 13900000001.
    const auto devices = await(NasQuelbarTools::getNasListByPhone(u"139 0000 0001"_s));
    ASSERT_TRUE(devices.status()) << devices.toString().toStdString();
    ASSERT_EQ(devices.data().size(), 1);
    EXPECT_EQ(devices.data()[0].sn(), sdk().nas().device().state().serial());

    const fixture::HttpRequest request = lastAt(portal(), u"/tools/getNasListByPhone"_s);
    // Whole seconds of the virtual clock. It is not advanced in this test, so the same value fits
    // all three bodies.
    const qint64 now = std::chrono::duration_cast<std::chrono::seconds>(sdk().clock().now().time_since_epoch()).count();
    EXPECT_EQ(request.body, R"({"phone_no":"13900000001","timestamp":)" + QByteArray::number(now) + "}");
    // The signature is computed again from the body as received and the current key. With no
    // session stored or signed in, it is the whole query.
    const QString sign = fixture::portalSignature(request.jsonBody(), SdkSettings::current().signKey);
    EXPECT_EQ(request.rawQuery, "sign=" + sign.toLatin1());

    // The code must be requested first, since the portal's record of it is what the verification
    // below sends back.
    ASSERT_TRUE(await(NasQuelbarTools::getCaptchaSvr(ownerPhone)).status());
    const auto code = sdk().nas().portal().phoneCodes().sentCode(ownerPhone);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(lastAt(portal(), u"/tools/getCaptcha_svr"_s).body,
              R"({"phone_no":"13900000001","timestamp":)" + QByteArray::number(now) + R"(,"company_name":"vqk"})");
    const auto verified = await(NasQuelbarTools::phoneVerifyCaptchaSvr(ownerPhone, *code));
    EXPECT_TRUE(verified.data().captchaVerified());
    EXPECT_EQ(lastAt(portal(), u"/tools/phoneCaptchaValid_svr"_s).body,
              R"({"phone_no":"13900000001","captcha":")" + code->toLatin1() + R"(","timestamp":)"
                  + QByteArray::number(now) + "}");
}

TEST_F(HttpClient, ToolCallSignedWithAnotherKeyIsRefused)
{
    const SdkSettings saved = SdkSettings::current();
    SdkSettings other = saved;
    other.signKey = u"0000000000000000"_s;
    // The settings are shared by the process, so the other key is in force for this one call and
    // the saved settings return before any expectation is checked.
    SdkSettings::setCurrent(other);
    const auto devices = await(NasQuelbarTools::getNasListByPhone(ownerPhone));
    SdkSettings::setCurrent(saved);

    EXPECT_FALSE(devices.status());
    EXPECT_EQ(devices.err(), NasError::parameterInvalid);
}

TEST_F(HttpClient, SignedToolCallCarriesTheStoredSessionBesideItsSign)
{
    const SdkUserInfo user = signInOnWired();
    await(NasQuelbarTools::getNasListByPhone(ownerPhone));

    const QByteArray query = lastAt(portal(), u"/tools/getNasListByPhone"_s).rawQuery;
    // The sign leads and the session keys follow it; its value is not compared here.
    EXPECT_TRUE(query.startsWith("sign=")) << query.constData();
    EXPECT_TRUE(query.endsWith("&sid=" + user.sessionId.toLatin1() + "&nas=" + user.nasSN.toLatin1()))
        << query.constData();
}

} // namespace
