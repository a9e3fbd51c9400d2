// The session state against the fake device and portal: sign-in and sign-out,
// QR sign-in over the portal's socket, device events, and the figures the
// pages derive from the user record.
#include "connected_sdk_support.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/repository/disk_repository.h"
#include "nas_sdk/server/constants_io.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using fixture::Fault;
using fixture::HttpResponse;

namespace {

const QString signInPath = QStringLiteral("/hollvue/user/login");

// The SDK and its repository come from one shared instance and outlive each test, so SetUp() has
// to bring them back to a known state. The recorded events and the subscription belong to the
// single test.
class SessionState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk.reset();
        // The QR count lives in the shared repository; a timer left by an earlier test would
        // otherwise go on counting into this one.
        repository.resetTimer();
        loginEvents = NasEventBus::on<LoginEvent>([this](const LoginEvent &event) { logins.push_back(event.result); });
    }

    int signInRequests() const { return int(sdk.nas().portal().server().log().withPath(signInPath).size()); }

    // QR codes asked for, at the portal or (while signed in) at the device.
    int barcodeRequests() const
    {
        const QString path = QStringLiteral("/hollvue/user/getLoginBarcodeInfo");
        return int(sdk.nas().portal().server().log().withPath(path).size()
                   + sdk.nas().device().server().log().withPath(path).size());
    }

    // Shows a QR code and waits until its socket is open at the portal.
    QString scan()
    {
        // handleScan() may return before the socket is open, hence the wait below: a reply sent to
        // a code without a socket would reach nobody.
        await(repository.handleScan());
        const QString code = sdk.nas().portal().qr().latestCode();
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(processEventsUntil([&] { return sdk.nas().portal().qr().socketCount(code) == 1; }));
        return code;
    }

    ConnectedSdk &sdk = ConnectedSdk::instance();
    UserRepository &repository = sdk.repository();
    // The results of the login events in order of arrival: 0 for a sign-in that worked, 1 for a
    // rejected code or a refused sign-in. Tests compare the whole list, so an event fired twice
    // fails too.
    std::vector<int> logins;
    // Declared after `logins` and so destroyed before it: the handler appends to that vector.
    EventSubscription loginEvents;
};

TEST_F(SessionState, PasswordSignInStoresTheUserAndSignOutClearsIt)
{
    sdk.signIn();
    const std::optional<UserData> row = await(database().userDao().getUserInfo());
    // Asserted, since the row is dereferenced below.
    ASSERT_TRUE(row);
    // Known as soon as the sign-in returns: the next request's caller asks for it.
    ASSERT_TRUE(repository.isLogin());
    EXPECT_EQ(repository.sid(), row->userInfo.sessionId);
    EXPECT_EQ(repository.sn(), sdk.nas().device().state().serial());
    EXPECT_TRUE(repository.isAdminUser());
    EXPECT_TRUE(repository.isK7Nas());
    EXPECT_FALSE(await(repository.isCaptchaLogin()));

    // Set before the sign-out so that the check below sees it being cleared, not merely empty from
    // the start.
    repository.setNewNickName(QStringLiteral("new name"));
    await(repository.logout());
    // The row must be gone when logout() returns, while isLogin() is given time: it may turn false
    // only after further events have been processed.
    EXPECT_FALSE(await(database().userDao().getUserInfo()));
    EXPECT_TRUE(repository.newNickName().isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return !repository.isLogin(); }));
}

// The phone number is the right one and just the password is wrong; it is passed as its MD5 sum,
// the form login() takes.
TEST_F(SessionState, RefusedSignInStoresNothing)
{
    const auto reply = await(repository.login(ownerPhone, NasUser::md5sum(QStringLiteral("wrong"))));
    EXPECT_FALSE(reply.status());
    EXPECT_FALSE(await(database().userDao().getUserInfo()));
}

TEST_F(SessionState, QrAcceptSignsInOnce)
{
    const QString code = scan();
    EXPECT_TRUE(repository.qrCodeUrl().contains(code));
    EXPECT_TRUE(repository.qrTimerRunning());

    ASSERT_TRUE(sdk.nas().portal().qr().accept(code, ownerPhone));
    // Waits for the event, not for the request: by the time the event fires the sign-in has been
    // answered, and the row can be checked without another wait.
    ASSERT_TRUE(processEventsUntil([&] { return !logins.empty(); }));
    EXPECT_EQ(logins, std::vector<int>{0});
    EXPECT_TRUE(await(database().userDao().getUserInfo()));
    // Exactly one request for one approval; also asserted because the next line takes the first
    // entry of the log.
    ASSERT_EQ(signInRequests(), 1);
    const auto body = sdk.nas().portal().server().log().withPath(signInPath)[0].jsonBody();
    // A QR sign-in carries no name or password. The session handed over with the approval stands
    // in for them, and loginSid() must return that same session.
    EXPECT_EQ(body["name"], "");
    EXPECT_EQ(body["pwd_md5"], "");
    EXPECT_FALSE(body["mobile_session"].get<std::string>().empty());
    EXPECT_EQ(repository.loginSid(), QString::fromStdString(body["mobile_session"].get<std::string>()));
    // The code is used up: its socket is closed.
    EXPECT_TRUE(processEventsUntil([&] { return sdk.nas().portal().qr().socketCount(code) == 0; }));
}

TEST_F(SessionState, QrRejectShowsANewCode)
{
    const QString refused = scan();
    ASSERT_TRUE(sdk.nas().portal().qr().reject(refused));
    // Both conditions are needed: the portal knows the new code before its socket is open, and the
    // test is to end with a code that could be approved.
    ASSERT_TRUE(processEventsUntil([&] {
        const QString latest = sdk.nas().portal().qr().latestCode();
        return latest != refused && sdk.nas().portal().qr().socketCount(latest) == 1;
    }));
    EXPECT_EQ(logins, std::vector<int>{1});
    EXPECT_EQ(signInRequests(), 0);
    EXPECT_FALSE(await(database().userDao().getUserInfo()));
}

TEST_F(SessionState, QrCodeExpiresAfterSixtySeconds)
{
    const QString code = scan();
    // The time comes from the test's clock, so the minute passes at once and the second before
    // expiry can be checked exactly.
    sdk.clock().advance(59s);
    EXPECT_FALSE(repository.qrExpired());
    EXPECT_EQ(repository.qrSeconds(), 59);

    sdk.clock().advance(1s);
    EXPECT_TRUE(repository.qrExpired());
    // The count runs upwards, 59 after 59 seconds, and goes back to 0 on expiry, so qrExpired()
    // and not the count tells an expired code from a new one.
    EXPECT_EQ(repository.qrSeconds(), 0);
    EXPECT_FALSE(repository.qrTimerRunning());
    // The expired code's socket is closed, so a late approval signs nothing in.
    ASSERT_TRUE(processEventsUntil([&] { return sdk.nas().portal().qr().socketCount(code) == 0; }));
    sdk.nas().portal().qr().accept(code, ownerPhone);
    // Checking that nothing happened needs the pending events handled first; without this the
    // checks below could pass merely because they came too early.
    drainEvents();
    EXPECT_TRUE(logins.empty());
    EXPECT_EQ(signInRequests(), 0);
}

TEST_F(SessionState, NewCodeRestartsTheCountAndClosesTheOldSocket)
{
    const QString first = scan();
    sdk.clock().advance(30s);
    EXPECT_EQ(repository.qrSeconds(), 30);
    const QString second = scan();
    EXPECT_NE(second, first);
    // Back from 30 to 0: the new code gets its full minute.
    EXPECT_EQ(repository.qrSeconds(), 0);
    // A first timer still running would add its own ticks, and the count would be past 30 here.
    sdk.clock().advance(30s);
    EXPECT_EQ(repository.qrSeconds(), 30); // one timer, not two
    EXPECT_TRUE(processEventsUntil([&] { return sdk.nas().portal().qr().socketCount(first) == 0; }));
}

TEST_F(SessionState, MalformedAcceptFiresNothing)
{
    const QString code = scan();
    // A phone number that is not a text: logged, nothing fired, the code stays on show.
    sdk.nas().portal().qr().send(
        code, QStringLiteral(R"({"data":{"action":"accept","login_sid":"x","phone_no":13900000001,"nas":"N"}})"));
    sdk.nas().portal().qr().send(code, QStringLiteral("not json"));
    // A valid message sent last as a marker. Messages on one WebSocket arrive in order, so once
    // its event is seen the two malformed ones have been received, and the single entry in
    // `logins` belongs to the reject.
    sdk.nas().portal().qr().reject(code);
    ASSERT_TRUE(processEventsUntil([&] { return !logins.empty(); }));
    EXPECT_EQ(logins, std::vector<int>{1});
    EXPECT_EQ(signInRequests(), 0);
}

// An accept message without login_sid is not treated as malformed: the request is still made, with
// an empty session, and the portal's refusal comes back as a login event with result 1.
TEST_F(SessionState, AcceptWithoutSessionSignsInWithAnEmptyOne)
{
    const QString code = scan();
    // Sent as raw text, because this message has to leave out a key.
    sdk.nas().portal().qr().send(
        code, QStringLiteral(R"({"data":{"action":"accept","phone_no":"13900000001","nas":"FAKENAS0001"}})"));
    ASSERT_TRUE(processEventsUntil([&] { return !logins.empty(); }));
    EXPECT_EQ(logins, std::vector<int>{1}); // the portal refuses an empty session
    ASSERT_EQ(signInRequests(), 1);
    EXPECT_EQ(sdk.nas().portal().server().log().withPath(signInPath)[0].jsonBody()["mobile_session"], "");
    EXPECT_FALSE(await(database().userDao().getUserInfo()));
}

// The pointer is compared with the one from before the call, so the address must be turned down
// before the present socket is replaced; the portal's log confirms that no request went out.
TEST_F(SessionState, QrSocketOpensOnlyWebSocketAddresses)
{
    const QWebSocket *before = repository.qrSocket();
    await(repository.initWebSocket(sdk.relayUri().toString() + QStringLiteral("/qrlogin?code=x")));
    EXPECT_EQ(repository.qrSocket(), before);
    EXPECT_TRUE(sdk.nas().portal().server().log().withPath(QStringLiteral("/qrlogin")).isEmpty());
}

TEST_F(SessionState, WhileSignedInNoQrCodeIsAskedForAndAnAcceptKeepsTheSession)
{
    // The code must be on show before the sign-in, since handleScan() asks for none afterwards.
    const QString code = scan();
    sdk.signIn();
    ASSERT_TRUE(processEventsUntil([&] { return repository.isLogin(); }));
    const QString sid = repository.sid();

    await(repository.handleScan());
    // The one request is that of scan() above; the handleScan() made while signed in adds none at
    // either server.
    EXPECT_EQ(barcodeRequests(), 1);

    // The code shown before the sign-in is approved on a phone: it is dropped.
    ASSERT_TRUE(sdk.nas().portal().qr().accept(code, ownerPhone));
    EXPECT_TRUE(processEventsUntil([&] { return sdk.nas().portal().qr().socketCount(code) == 0; }));
    drainEvents();
    EXPECT_TRUE(logins.empty());
    // The one sign-in is that of sdk.signIn(); the approval must not cause a second, which would
    // replace the session.
    EXPECT_EQ(signInRequests(), 1);
    EXPECT_EQ(await(database().userDao().getUserInfo())->userInfo.sessionId, sid);
}

// Two cases: a code already shown, and one whose reply arrives after the user has given up.
TEST_F(SessionState, GivingTheQrSignInUpForgetsItsCodeAlsoOneStillOnItsWay)
{
    const QString code = scan();
    repository.closeQrSignIn();
    EXPECT_TRUE(repository.qrCodeUrl().isEmpty());
    EXPECT_FALSE(repository.qrTimerRunning());
    EXPECT_TRUE(processEventsUntil([&] { return sdk.nas().portal().qr().socketCount(code) == 0; }));

    fixture::HttpServer &portal = sdk.nas().portal().server();
    // The portal keeps back the next reply to this path, which holds handleScan() at the point
    // where it waits for its code.
    portal.faults().inject(QStringLiteral("/hollvue/user/getLoginBarcodeInfo"), Fault::hold().once());
    // The task is kept and not awaited yet: a QCoro task starts running when called, so the
    // request goes out while the test carries on.
    QCoro::Task<> scanning = repository.handleScan();
    // Without this wait closeQrSignIn() could run before the request has reached the portal, and
    // the late reply would not be tested.
    ASSERT_TRUE(processEventsUntil([&] { return portal.heldReplyCount() == 1; }));
    repository.closeQrSignIn();
    portal.releaseHeldReplies();
    // Lets the coroutine run to its end before the checks; until then an empty URL would prove
    // nothing about the late code.
    await(std::move(scanning));
    EXPECT_TRUE(repository.qrCodeUrl().isEmpty());
    EXPECT_FALSE(repository.qrTimerRunning());
    EXPECT_EQ(repository.qrSocket(), nullptr);
}

TEST_F(SessionState, SwitchMovesTheRowWithoutAGapAndEndsTheLeftSession)
{
    sdk.nas().portal().terminals().setCheckNewTerminals(false);
    sdk.signIn();
    ASSERT_TRUE(processEventsUntil([&] { return repository.isLogin(); }));
    // Kept now, because switchTo() replaces the repository's session and the old one is looked up
    // at the device at the end.
    const QString left = repository.sid();
    const QString serial = sdk.nas().device().state().serial();
    // Gets a second session for the same user on the same device. The stored row is not touched
    // until switchTo() below.
    const auto moved = await(NasUser::switchLogin(ownerPhone, serial, serial, left, std::nullopt, serial));
    ASSERT_TRUE(moved.status() && moved.data().userInfo());
    const SdkUserInfo next = *moved.data().userInfo();

    // Whether a user was signed in at every change that the pages hear of.
    std::vector<bool> signedIn;
    // Destroyed before `signedIn`, which is declared above it, and the connection ends with it:
    // the lambda cannot run once the vector is gone.
    QObject context;
    QObject::connect(&repository, &UserRepository::userInfoChanged, &context,
                     [&] { signedIn.push_back(repository.isLogin()); });
    repository.setNewNickName(QStringLiteral("new name"));
    EXPECT_TRUE(await(repository.switchTo(next)));
    EXPECT_EQ(repository.sid(), next.sessionId);
    // Compared with a list of the same length holding true throughout. One false would mean that
    // the pages saw a moment without a user, as they would if the old row were deleted before the
    // new one was stored.
    EXPECT_EQ(signedIn, std::vector<bool>(signedIn.size(), true));
    EXPECT_TRUE(repository.newNickName().isEmpty());
    // The session left behind must be ended at the device, not just forgotten by the client.
    EXPECT_EQ(sdk.nas().device().state().sessionUser(left), nullptr);
    EXPECT_NE(sdk.nas().device().state().sessionUser(next.sessionId), nullptr);
}

TEST_F(SessionState, UsbChangeFiresTheEvent)
{
    sdk.signIn();
    ASSERT_TRUE(processEventsUntil([&] { return repository.isLogin(); }));
    std::vector<QString> changes;
    const EventSubscription usb =
        NasEventBus::on<UsbChangedEvent>([&changes](const UsbChangedEvent &event) { changes.push_back(event.data); });
    repository.initWebSocketFunction();
    fixture::DeviceEventChannel &events = sdk.nas().portal().deviceEvents();
    // Events pushed before the socket is open would have no receiver.
    ASSERT_TRUE(processEventsUntil([&] { return events.socketCount() == 1; }));

    // An event of another kind and one with empty data go first; they must fire nothing. All three
    // travel the same socket in order, so when the third has arrived the others have been
    // received.
    events.push({{"msg", "MSG_OTHER"}, {"status", true}, {"data", "ignored"}});
    events.pushUsbChanged(QString());
    events.pushUsbChanged(QStringLiteral("sdb1 added"));
    ASSERT_TRUE(processEventsUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes, std::vector<QString>{QStringLiteral("sdb1 added")});

    await(repository.logout());
    // Signing out must also close the event socket, or the device would go on reporting to a user
    // who has left.
    EXPECT_TRUE(processEventsUntil([&] { return events.socketCount() == 0; }));
}

TEST_F(SessionState, UserListLeavesOutAdministrators)
{
    sdk.nas().device().state().addUser({QStringLiteral("13900000002"), QStringLiteral("U1001"), QString(), false,
                                        QStringLiteral("member")});
    sdk.signIn();
    await(repository.getUserList());
    // The owner and the added member; the member list drops the owner, who is an administrator.
    ASSERT_EQ(repository.userList().size(), 2);
    ASSERT_EQ(repository.memberList().size(), 1);
    EXPECT_EQ(repository.memberList()[0].phone(), QStringLiteral("13900000002"));

    // A refused request must keep the list read before, so the pages do not go empty on a passing
    // failure.
    sdk.nas().device().server().faults().inject(QStringLiteral("/hollvue/user/getUserList"),
                                                Fault::answer(HttpResponse::failure(QStringLiteral("MSG_NOTFOUND"))));
    await(repository.getUserList());
    EXPECT_EQ(repository.userList().size(), 2);
    // The fake device is shared through the ConnectedSdk instance, so the added user is taken out
    // again for the tests that follow.
    sdk.nas().device().state().removeUser(QStringLiteral("13900000002"));
}

TEST_F(SessionState, DiskListAndItsFailure)
{
    sdk.signIn();
    DiskRepository disks;
    // Nothing here has asked for the list yet: the repository loads it on its own once
    // constructed, so it has to be created after the sign-in.
    ASSERT_TRUE(processEventsUntil([&] { return !disks.validDiskList().isEmpty(); }));
    EXPECT_EQ(disks.slotDiskList().size(), 2);
    EXPECT_TRUE(disks.isRaidModel());
    EXPECT_EQ(disks.diskSize(), QStringLiteral("3.64TB"));
    EXPECT_EQ(disks.diskUsed(), QStringLiteral("308.05GB"));

    sdk.nas().device().server().faults().inject(QStringLiteral("/hollvue/disk/getDiskList"),
                                                Fault::answer(HttpResponse::failure(QStringLiteral("MSG_NOTFOUND"))));
    await(disks.getDiskList());
    // Unlike the user list, the valid disks are cleared by a failure, and the figures derived from
    // them fall back with them, while the slots stay.
    EXPECT_TRUE(disks.validDiskList().isEmpty());
    EXPECT_EQ(disks.slotDiskList().size(), 2); // kept when no disk came back
    EXPECT_EQ(disks.raidType(), QString());
    EXPECT_EQ(disks.diskSize(), QStringLiteral("-1MB"));
    EXPECT_EQ(disks.diskOccupied(), QStringLiteral("0MB"));
}

// The argument is in megabytes. Below 1024 it is printed whole, above that with two decimals: 1536
// / 1024 gives 1.50GB. The unit is chosen before rounding, so 1048575, one short of a terabyte,
// shows as 1024.00GB and not as 1.00TB.
TEST(SessionFigures, HumanBytes)
{
    const std::vector<std::pair<qint64, const char *>> cases{{0, "0MB"},          {1023, "1023MB"},
                                                             {1024, "1.00GB"},    {1536, "1.50GB"},
                                                             {1048575, "1024.00GB"}, {1048576, "1.00TB"}};
    for (const auto &[megabytes, text] : cases)
        EXPECT_EQ(UserRepository::getHumanBytes(megabytes), QString::fromLatin1(text)) << megabytes;
}

// One stored record in megabytes, followed by the answers expected for it.
struct DiskCase
{
    qint64 total, used, free;
    bool half, nearFull;
    double percent;
};

TEST_F(SessionState, FiguresOfTheStoredRecord)
{
    // Without a stored record the disk counts as nearly full, with 0 percent, an empty logo
    // address and status -1.
    EXPECT_TRUE(repository.isDiskNearFull());
    EXPECT_EQ(repository.getTotalPercent(), 0);
    EXPECT_EQ(repository.getUserLogoUri(), QString());
    EXPECT_EQ(repository.status(), -1);

    // The flags follow `used`, the percentage follows `free`. Half flips between 500,000 and
    // 500,001 used, nearly full once less than 204,800 MB remain: 1,000,000 - 795,200 is exactly
    // that and still false. The percentage is (total - free) / total, held between 0.05 and 1: 10
    // / 1000 is raised to 0.05, and 1005 / 1000 is cut to 1.
    const std::vector<DiskCase> cases{
        {1'000'000, 500'000, 500'000, false, false, 0.5},  {1'000'000, 500'001, 500'000, true, false, 0.5},
        {1'000'000, 795'200, 500'000, true, false, 0.5},   {1'000'000, 795'201, 500'000, true, true, 0.5},
        {1'000, 10, 990, false, true, 0.05},               {1'000, -5, -5, false, true, 1.0},
    };
    qint64 round = 0;
    for (const DiskCase &c : cases) {
        SdkUserInfo info;
        info.nasSN = QStringLiteral("FIGURES");
        info.uname = QStringLiteral("U1000");
        // A new value each round, so no record equals the one before and the wait below cannot be
        // met by the previous row.
        info.createTime = QString::number(++round);
        info.sessionId = QStringLiteral("figures-session");
        info.disksizeMbytes = c.total;
        info.usedMbytes = c.used;
        info.diskfreeMbytes = c.free;
        await(database().userDao().login(info));
        // The repository may take up the stored row only after login() has returned; read too
        // early, the figures would be those of the previous case.
        ASSERT_TRUE(processEventsUntil([&] { return repository.userInfo() == info; }));
        SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.used) + "/" + std::to_string(c.free));
        EXPECT_EQ(repository.isDiskHalf(), c.half);
        EXPECT_EQ(repository.isDiskNearFull(), c.nearFull);
        EXPECT_DOUBLE_EQ(repository.getTotalPercent(), c.percent);
    }
    // The record sets no profile photo, so the query with the session follows the server's address
    // directly.
    EXPECT_EQ(repository.getUserLogoUri(), originServerUri().toString() + QStringLiteral("?sid=figures-session"));
}

} // namespace
