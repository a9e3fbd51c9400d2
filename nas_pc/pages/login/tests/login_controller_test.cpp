// The sign-in controllers against the fake device and portal: the code
// requests with their rate limits, each way of signing in to a device, the
// reply table of a device sign-in, the account switch and the QR outcome.
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/login_page.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/nas_list_view_model.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_core/toast/toast_queue.h"
#include "sign_in_rig.h"
#include "testing/test_main/flush_deletes.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using nas_file_manager::i18n::t;

namespace {

// The form that the view model and the LoginSdk take. The fake's code books are asked with the
// bare ownerPhone instead, without the dial code.
const QString kIntlOwner = u"+86"_s + ownerPhone;

class LoginControllerTest : public ::testing::Test
{
protected:
    LoginControllerTest()
    {
        viewModel.phoneNo = kIntlOwner;
    }

    // The record of the fake's device as the device list shows it.
    SdkNasListSvr listedDevice()
    {
        // Each call loads the list again, so a test that changes the fake first gets the new
        // state. value(0) yields a default record when the list is empty, so a failed load shows
        // up as a wrong serial and not as a crash.
        await(viewModel.loadData());
        return viewModel.devices.value().value(0);
    }

    // Two separate books: getCodeSvr makes the portal send a code, getCode with a serial makes the
    // device send one. A test has to read the code from the book of the side it asked.
    fixture::PhoneCodeBook &portalCodes() { return rig.nas().portal().phoneCodes(); }
    fixture::PhoneCodeBook &deviceCodes() { return rig.nas().device().phoneCodes(); }
    QString serial() { return rig.nas().device().state().serial(); }

    // Declared first because the two members below take its repository by reference: it is built
    // before them and destroyed after them. Both share that one repository, so the session of a
    // sign-in through one is seen by the other.
    SignInRig rig;
    LoginSdk loginSdk{rig.repository()};
    NasListViewModel viewModel{rig.repository(), loginSdk};
};

TEST_F(LoginControllerTest, RateLimitWordingPicksItsToastFirstMatchWins)
{
    // The fourth row holds both wordings, the daily one first in the text, and still expects the
    // hourly toast. So the order of the checks decides, not the position in the message.
    const std::pair<QString, QString> cases[] = {
        {u"check frequency failed:触发小时级流控Permits:5"_s, t().login().tooManyRequests()},
        {u"check frequency failed:触发天级流控Permits:10"_s, t().login().dailyLimitReached()},
        {u"check frequency failed:触发分钟级流控Permits:1"_s, t().login().tooManyRequests()},
        {u"触发天级流控 触发小时级流控"_s, t().login().tooManyRequests()},
        {u"some other failure"_s, QString()},
    };
    for (const auto &[message, toast] : cases) {
        SCOPED_TRACE(message.toStdString());
        // The returned text is empty in each row, also for a wording that is not recognised. The
        // toast is the only sign that a limit was found.
        EXPECT_EQ(loginSdk.getCaptchaErrorMsg(message), QString());
        if (toast.isEmpty()) {
            // Also shows that taking the toasts of the row before left none on display.
            EXPECT_EQ(rig.host().toasts().current(), std::nullopt);
            continue;
        }
        // Shown for 3 s, not the usual 1.5 s.
        rig.sdk().clock().advance(2s);
        // Two seconds lie between the usual 1.5 s and the 3 s of this toast, so a toast with the
        // usual duration would be gone by now.
        EXPECT_EQ(rig.host().toasts().current(), toast);
        EXPECT_EQ(rig.takeToasts(), QStringList{toast});
    }
}

TEST_F(LoginControllerTest, PortalCodeRequestsFollowThePortalsLimits)
{
    // Sent, then refused within the minute, then five an hour, then ten a day.
    EXPECT_TRUE(await(loginSdk.getCodeSvr(kIntlOwner)));
    EXPECT_EQ(rig.takeToasts(), QStringList{t().login().verificationCodeSentSuccess()});
    EXPECT_TRUE(portalCodes().sentCode(ownerPhone).has_value());

    // No time has passed on the peer's clock since the first code, so this is the refusal within
    // the minute.
    EXPECT_FALSE(await(loginSdk.getCodeSvr(kIntlOwner)));
    EXPECT_EQ(rig.takeToasts(), QStringList{t().login().tooManyRequests()});

    // Starts at 1 because the first code above counts too: with five an hour, four more are sent
    // here. Steps of 61 s get past the minute limit and leave the hourly one to fill up.
    for (int sent = 1; sent < fixture::PhoneCodeBook::hourlyLimit; ++sent) {
        rig.peerClock().advance(61s);
        EXPECT_TRUE(await(loginSdk.getCodeSvr(kIntlOwner)));
    }
    // Rules out the minute limit once more, so the refusal below can only come from the hourly
    // one. By now 5 x 61 s = 305 s have passed, well within the hour.
    rig.peerClock().advance(61s);
    // Drops the toasts of the codes sent in the loop, so that the next check sees the refusal
    // alone.
    rig.takeToasts();
    EXPECT_FALSE(await(loginSdk.getCodeSvr(kIntlOwner)));
    EXPECT_EQ(rig.takeToasts(), QStringList{t().login().tooManyRequests()});

    // Goes on from five codes to ten. After 61 minutes the earlier codes no longer count for the
    // hour, while they still do for the day.
    for (int sent = fixture::PhoneCodeBook::hourlyLimit; sent < fixture::PhoneCodeBook::dailyLimit; ++sent) {
        rig.peerClock().advance(61min);
        EXPECT_TRUE(await(loginSdk.getCodeSvr(kIntlOwner)));
    }
    // The hour is clear again, about six hours after the first code, so only the daily limit is
    // left to refuse this request. Its toast differs from the one of the two shorter limits.
    rig.peerClock().advance(61min);
    rig.takeToasts();
    EXPECT_FALSE(await(loginSdk.getCodeSvr(kIntlOwner)));
    EXPECT_EQ(rig.takeToasts(), QStringList{t().login().dailyLimitReached()});
}

TEST_F(LoginControllerTest, CodeRequestFailuresShowOneToastOrNone)
{
    const QString codePath = u"/hollvue/user/getCaptcha"_s;
    const QString portalPath = u"/tools/getCaptcha_svr"_s;
    struct Case
    {
        const char *name;
        // Picks both the server that gets the fault and the request that is sent, so the two
        // cannot drift apart in a row.
        bool portal;
        // The loop dereferences it, so each row has to fill it in.
        std::optional<fixture::HttpResponse> answer;
        QStringList toasts;
    };
    // The first and the fifth row carry the same error code and differ in the message: an empty
    // one shows nothing, the daily wording shows the daily limit. An outer service error shows the
    // same toast from the portal and from the device, with or without a message.
    const Case cases[] = {
        {"invalid parameter without message", true,
         fixture::HttpResponse::failure(u"MSG_INVALID_PARAMETER"_s, {{"message", ""}}), {}},
        {"outer service error", true, fixture::HttpResponse::failure(u"MSG_OUTER_SERVICE_ERR"_s),
         {t().mine().verificationCodeSendFailedPleaseTry()}},
        {"device outer service error without message", false,
         fixture::HttpResponse::failure(u"MSG_OUTER_SERVICE_ERR"_s, {{"message", ""}}),
         {t().mine().verificationCodeSendFailedPleaseTry()}},
        {"device not found", false, fixture::HttpResponse::failure(u"MSG_NOTFOUND"_s),
         {t().login().invalidPhoneNumberFormat()}},
        {"device rate limit", false,
         fixture::HttpResponse::failure(u"MSG_INVALID_PARAMETER"_s, {{"message", "触发天级流控"}}),
         {t().login().dailyLimitReached()}},
        {"device permission error", false, fixture::HttpResponse::failure(u"MSG_PERMISSION_ERR"_s),
         {nas_core::ErrorExtension::getErrorCode(u"MSG_PERMISSION_ERR")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixture::HttpServer &server = c.portal ? rig.nas().portal().server() : rig.nas().device().server();
        // The fault serves one request only, so the next row and the request after the loop do not
        // meet it again.
        server.faults().inject(c.portal ? portalPath : codePath, fixture::Fault::answer(*c.answer).once());
        const bool sent = c.portal ? await(loginSdk.getCodeSvr(kIntlOwner))
                                   : await(loginSdk.getCode(kIntlOwner, serial()));
        // False also in the row without a toast: a caller has to go by the result, not by whether
        // something was shown.
        EXPECT_FALSE(sent);
        EXPECT_EQ(rig.takeToasts(), c.toasts);
    }
    // The device answers a code request that names its serial.
    EXPECT_TRUE(await(loginSdk.getCode(kIntlOwner, serial())));
    EXPECT_TRUE(deviceCodes().sentCode(ownerPhone).has_value());
}

TEST_F(LoginControllerTest, DeviceListShowsTheDeviceWithItsFlags)
{
    const SdkNasListSvr device = listedDevice();
    EXPECT_EQ(device.sn(), serial());
    EXPECT_TRUE(device.hasOnline());
    EXPECT_TRUE(device.hasAdminPhone());
    EXPECT_FALSE(viewModel.loading.value());

    // Cuts the fake device off from the portal. The list is loaded anew below, because the flag
    // belongs to the record that a load brings.
    rig.nas().portal().setDeviceLink(fixture::DeviceLink::Lost);
    EXPECT_FALSE(listedDevice().hasOnline());
}

TEST_F(LoginControllerTest, DevicesAreOrderedOnlineFirstNewestFirstAndAnEmptyAnswerKeepsThem)
{
    // Only the serial, the online flag and the creation time differ between the records, so
    // nothing else can account for the order.
    const auto record = [](const char *sn, int online, const char *created) {
        return nlohmann::ordered_json{{"sn", sn}, {"online", online}, {"admin_phone", "1"}, {"nas_model", "K7"},
                                      {"phone", "1"}, {"phone_name", "1"}, {"create_time", created}};
    };
    // The newest record is off line and arrives first. Sorting by date alone, or keeping the order
    // of arrival, would leave it at the top; the expected list has it last.
    const nlohmann::ordered_json three = nlohmann::ordered_json::array(
        {record("offline-2024-03", 0, "2024-03-01 10:00:00"), record("online-2023", 1, "2023-01-01 10:00:00"),
         record("online-2024", 1, "2024-01-01 10:00:00")});
    const QString listPath = u"/tools/getNasListByPhone"_s;
    rig.nas().portal().server().faults().inject(listPath, fixture::Fault::answer(fixture::HttpResponse::success(three)).once());
    await(viewModel.loadData());
    QStringList order;
    for (const SdkNasListSvr &device : viewModel.devices.value())
        order.append(device.sn());
    EXPECT_EQ(order, (QStringList{u"online-2024"_s, u"online-2023"_s, u"offline-2024-03"_s}));

    // A successful answer with an empty array, not an error: loadData has to tell it from a list
    // with devices and leave the three in place.
    rig.nas().portal().server().faults().inject(
        listPath, fixture::Fault::answer(fixture::HttpResponse::success(nlohmann::ordered_json::array())).once());
    await(viewModel.loadData());
    EXPECT_EQ(viewModel.devices.value().size(), 3);

    // An error keeps the three devices as well, but unlike the empty answer it is reported, with
    // the text that belongs to the error code.
    rig.nas().portal().server().faults().inject(
        listPath, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_PERMISSION_ERR"_s)).once());
    await(viewModel.loadData());
    EXPECT_EQ(viewModel.devices.value().size(), 3);
    EXPECT_EQ(rig.takeToasts(), QStringList{nas_core::ErrorExtension::getErrorCode(u"MSG_PERMISSION_ERR")});
}

TEST_F(LoginControllerTest, SignInWithAVerifiedPortalCodeSendsNoPasswordAndOpensHome)
{
    const SdkNasListSvr device = listedDevice();
    // Fixed before the request, since this is the code that the portal sends next.
    portalCodes().setNextCode(u"135790"_s);
    ASSERT_TRUE(await(loginSdk.getCodeSvr(kIntlOwner)));
    // A portal code in the view model makes login() take the code road. pwd stays empty here, so
    // nothing could be signed in with a password.
    viewModel.captcha = u"135790"_s;

    EXPECT_TRUE(await(viewModel.login(device.phoneName())));
    EXPECT_EQ(rig.homeOpenings(), 1);
    // The home route stands alone, so there is no way back from it to the list.
    EXPECT_EQ(rig.navigator().names(), QStringList{u"/home"_s});
    ASSERT_TRUE(viewModel.userInfo.value().has_value());
    EXPECT_EQ(viewModel.userInfo.value()->uname, u"U1000"_s);
    EXPECT_TRUE(await(rig.repository().isCaptchaLogin()));
    // The portal's request log shows what really went out: one sign-in, with the code under
    // svrmode_captcha and without a password hash.
    const auto signIns = rig.nas().portal().server().log().withPath(u"/hollvue/user/login"_s);
    ASSERT_EQ(signIns.size(), 1);
    EXPECT_FALSE(signIns.first().jsonBody().contains("pwd_md5"));
    EXPECT_EQ(fixture::jsonText(signIns.first().jsonBody(), "svrmode_captcha"), u"135790"_s);
}

TEST_F(LoginControllerTest, PasswordSignInOpensHomeWithTheStoredUser)
{
    const SdkNasListSvr device = listedDevice();
    viewModel.pwd = ownerPassword;
    EXPECT_TRUE(await(viewModel.login(device.phoneName())));
    EXPECT_EQ(rig.homeOpenings(), 1);
    // Read from the database and not from the view model, so that the test fails when the sign-in
    // was accepted but not stored. The serial ties the row to the chosen device.
    const std::optional<UserData> stored = await(database().userDao().getUserInfo());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->userInfo.nasSN, serial());
    EXPECT_FALSE(rig.host().isLoading());
}

TEST_F(LoginControllerTest, FailedDeviceSignInsShowTheirToastAndStayOnTheList)
{
    const SdkNasListSvr device = listedDevice();
    const QString loginPath = u"/hollvue/user/login"_s;
    struct Case
    {
        const char *name;
        // Runs after the loop has put the right password back, so a row changes just the one thing
        // that it is about.
        std::function<void()> arrange;
        QString toast;
    };
    // The lambdas of the table hold this reference and loginPath by reference, so both are
    // declared before the table and live as long as it does.
    fixture::FakeNas &nas = rig.nas();
    const Case cases[] = {
        {"wrong password", [this] { viewModel.pwd = u"wrong-pass"_s; },
         nas_core::ErrorExtension::getErrorCode(u"MSG_INVALID_USERPWD")},
        {"account without password",
         [&nas, &loginPath] {
             // The same error code as for a wrong password. The extra "nopwd" is what sets the two
             // apart and leads to a toast of its own.
             nas.portal().server().faults().inject(
                 loginPath, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_INVALID_USERPWD"_s, "nopwd")).once());
         },
         t().login().noPwdSet()},
        {"disabled account",
         [&nas] {
             // Changes a copy of the fake's record and hands it back with addUser; the end of the
             // loop restores the account in the same way.
             fixture::DeviceUser owner = *nas.device().state().user(ownerPhone);
             owner.status = 10;
             nas.device().state().addUser(owner);
         },
         t().login().forbidAlready()},
        {"unknown device", [&nas, &loginPath] {
             nas.portal().server().faults().inject(
                 loginPath, fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_NOTFOUND"_s)).once());
         },
         t().login().userNameOrPasswordIncorrect()},
        {"free text", [&nas, &loginPath] {
             // A text that is no known error code reaches the user unchanged.
             nas.portal().server().faults().inject(
                 loginPath, fixture::Fault::answer(fixture::HttpResponse::failure(u"device is updating"_s)).once());
         },
         u"device is updating"_s},
        {"success without a session", [&nas, &loginPath] {
             // The status says success, but the data holds no session. It has to count as a
             // failure: no home page, no stored user, and the toast for an unknown error.
             nas.portal().server().faults().inject(
                 loginPath, fixture::Fault::malformedBody(R"({"status":true,"msg":"","data":{}})").once());
         },
         t().mine().unknownError()},
        {"device off line", [&nas] { nas.portal().setDeviceLink(fixture::DeviceLink::Lost); },
         nas_core::ErrorExtension::getErrorCode(u"MSG_NAS_CONNECTION_LOST")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before arrange(), which overwrites it in the first row. The other way round, that
        // row would sign in with the right password.
        viewModel.pwd = ownerPassword;
        c.arrange();
        EXPECT_FALSE(await(viewModel.login(device.phoneName())));
        EXPECT_EQ(rig.takeToasts(), QStringList{c.toast});
        EXPECT_EQ(rig.homeOpenings(), 0);
        EXPECT_FALSE(rig.host().isLoading());
        // Only a device check asks for the verification; an ordinary failure must not open it.
        EXPECT_FALSE(loginSdk.showMobileVerification.value());
        // No failure may leave a user row behind, as the application would take it for a signed-in
        // account.
        EXPECT_FALSE(await(database().userDao().getUserInfo()).has_value());
        // Back to a device that answers.
        nas.portal().setDeviceLink(fixture::DeviceLink::Online);
        fixture::DeviceUser owner = *nas.device().state().user(ownerPhone);
        // Undoes the status 10 of the disabled account. Otherwise the rows after it would run
        // against an account that is refused for another reason.
        owner.status = 5;
        nas.device().state().addUser(owner);
    }
}

TEST_F(LoginControllerTest, NewDeviceCheckAsksForVerificationWithTheListsAccountName)
{
    // Builds the stack sign-in page and device list, so that the check further down can tell that
    // login() took the list away and left the page under it.
    rig.navigator().clearAndPush(u"/login"_s);
    rig.navigator().push(u"/login/nasList"_s);
    const SdkNasListSvr device = listedDevice();
    rig.nas().portal().terminals().setCheckNewTerminals(true);
    viewModel.pwd = ownerPassword;
    // The code request of the verification takes its serial from here, so it has to be set before
    // that request.
    loginSdk.selectedSn = device.sn();

    // False although nothing failed for good: the sign-in is only put off until the verification.
    // That is why no toast may appear either.
    EXPECT_FALSE(await(viewModel.login(device.phoneName())));
    EXPECT_TRUE(loginSdk.showMobileVerification.value());
    EXPECT_EQ(loginSdk.verifyPhone, kIntlOwner);
    EXPECT_EQ(loginSdk.verifyName, device.phoneName());
    // Kept as typed. It is hashed with md5sum only when the verification signs in, so a hash
    // stored here would be hashed twice.
    EXPECT_EQ(loginSdk.verifyPwd, ownerPassword);
    EXPECT_EQ(rig.navigator().names(), QStringList{u"/login"_s});
    EXPECT_TRUE(rig.takeToasts().isEmpty());

    // The verification's own sign-in: the device code, the list's account name.
    ASSERT_TRUE(await(loginSdk.getCode(loginSdk.verifyPhone, loginSdk.selectedSn)));
    const QString code = *deviceCodes().sentCode(ownerPhone);
    LoginOptions options;
    // The wrong code goes first. It must be refused with its own error and must leave the sent
    // code usable for the attempt that follows.
    options.captcha = u"000000"_s;
    EXPECT_EQ(await(rig.repository().login(loginSdk.verifyName, NasUser::md5sum(loginSdk.verifyPwd), options)).msg(),
              u"MSG_CAPTCHA_ERR"_s);
    options.captcha = code;
    EXPECT_TRUE(await(rig.repository().login(loginSdk.verifyName, NasUser::md5sum(loginSdk.verifyPwd), options)).status());
    // The terminal is known from now on.
    EXPECT_TRUE(await(viewModel.login(device.phoneName())));
}

TEST_F(LoginControllerTest, SwitchWithAWrongCodeKeepsTheAccountAndARightOneSwitches)
{
    rig.sdk().signIn();
    // The repository learns the signed-in row through its watch.
    ASSERT_TRUE(rig.waitFor([this] { return !rig.repository().sid().isEmpty(); }));
    // The measure for both halves of the test: unchanged after the wrong code, replaced after the
    // right one.
    const QString sidBefore = rig.repository().sid();
    const SdkNasListSvr device = listedDevice();
    rig.nas().portal().terminals().setCheckNewTerminals(true);
    viewModel.from = u"switch"_s;
    // Confirms the code dialog that the switch opened.
    const auto confirm = [this](const QString &code) {
        // Looked up at each call, because each switch opens a dialog of its own. A failing ASSERT
        // leaves only this lambda, not the test.
        QWidget *dialog = rig.host().content(u"captchaDialog"_s);
        ASSERT_NE(dialog, nullptr);
        auto *field = dialog->findChild<MyTextField *>();
        field->input()->setText(code);
        QTest::keyClick(field->input(), Qt::Key_Return);
    };

    // Returns as soon as the dialog is open, not when the switch is done. The outcome therefore
    // has to be waited for after confirm().
    await(viewModel.switchAccount(device));
    ASSERT_EQ(rig.host().openCount(u"captchaDialog"_s), 1);
    confirm(u"000000"_s);
    // Waits for the toast and for the end of the loading state, since the checks below need the
    // attempt to be over.
    ASSERT_TRUE(rig.waitFor([this] { return rig.host().toasts().current().has_value() && !rig.host().isLoading(); }));
    EXPECT_EQ(rig.takeToasts(), QStringList{t().common().incorrectVerificationCode()});
    // Waited for, not read once: the repository follows the stored row through its watch and may
    // catch up a little later.
    EXPECT_TRUE(rig.waitFor([&] { return rig.repository().sid() == sidBefore; }));
    EXPECT_EQ(rig.homeOpenings(), 0);

    await(viewModel.switchAccount(device));
    // Asks the device for the code directly, with the phone and serial of the record, and not
    // through the dialog's button.
    ASSERT_TRUE(await(loginSdk.getCode(device.phone(), device.sn())));
    // Drops the toast about the sent code, so that the last check finds the one about the switch
    // alone.
    rig.takeToasts();
    confirm(*deviceCodes().sentCode(ownerPhone));
    ASSERT_TRUE(rig.waitFor([this] { return rig.homeOpenings() == 1 && !rig.host().isLoading(); }));
    EXPECT_EQ(rig.takeToasts(), QStringList{t().login().accountSwitchedSuccessfully()});
    EXPECT_TRUE(rig.waitFor([&] { return rig.repository().isLogin() && rig.repository().sid() != sidBefore; }));
    // The session it left is closed on the device.
    EXPECT_EQ(rig.nas().device().state().sessionUser(sidBefore), nullptr);
}

TEST_F(LoginControllerTest, QrAcceptanceOpensHomeOnceHoweverOftenTheTabWasShown)
{
    rig.navigator().clearAndPush(u"/login"_s);
    auto *login = qobject_cast<Login *>(rig.navigator().current()->page());
    ASSERT_NE(login, nullptr);
    // The page has a LoginSdk of its own. The one of the fixture plays no part here, so the tabs
    // have to be changed on this one.
    LoginSdk &pageSdk = login->loginSdk();
    // Shows the QR tab three times. If each showing added a listener that stayed, one acceptance
    // would open the main page up to three times.
    for (int tab : {LoginSdk::kQrTab, LoginSdk::kCodeTab, LoginSdk::kQrTab, LoginSdk::kAccountTab, LoginSdk::kQrTab})
        pageSdk.tabIndex.set(tab);

    // The code the page fetched when it opened, once its socket is open.
    fixture::QrSignIn &qr = rig.nas().portal().qr();
    ASSERT_TRUE(rig.waitFor([&] { return qr.socketCount(qr.latestCode()) > 0; }));
    const QString code = qr.latestCode();
    ASSERT_TRUE(qr.accept(code, ownerPhone));
    ASSERT_TRUE(rig.waitFor([&] { return rig.homeOpenings() > 0; }));
    // Lets events that are still queued run first. Without this, a second opening could come after
    // the count and go unnoticed.
    drainEvents();
    EXPECT_EQ(rig.homeOpenings(), 1);
    EXPECT_EQ(rig.takeToasts(), QStringList{t().login().success()});
    EXPECT_TRUE(rig.repository().isLogin());
}

TEST_F(LoginControllerTest, QrCodeIsAskedForEachTimeItsTabShowsAndGivenUpWithThePage)
{
    const QString barcodePath = u"/hollvue/user/getLoginBarcodeInfo"_s;
    // Counts anew at each call, so it can be used inside waitFor.
    const auto barcodeRequests = [&] { return rig.nas().portal().server().log().withPath(barcodePath).size(); };
    rig.navigator().clearAndPush(u"/login"_s);
    auto *login = qobject_cast<Login *>(rig.navigator().current()->page());
    ASSERT_NE(login, nullptr);
    LoginSdk &pageSdk = login->loginSdk();
    // Leaves the QR tab before the event loop runs again, so the page has not asked for a code
    // yet.
    pageSdk.tabIndex.set(LoginSdk::kAccountTab);
    // A portal call made after the page opened: what the page sent has arrived by its answer.
    await(NasUser::isHomeNas());
    EXPECT_EQ(barcodeRequests(), 0);
    EXPECT_EQ(rig.repository().qrSocket(), nullptr);

    fixture::QrSignIn &qr = rig.nas().portal().qr();
    pageSdk.tabIndex.set(LoginSdk::kQrTab);
    // Both conditions are needed: the request alone does not tell that the socket for its code is
    // open.
    ASSERT_TRUE(rig.waitFor([&] { return barcodeRequests() == 1 && qr.socketCount(qr.latestCode()) == 1; }));
    const QString first = qr.latestCode();
    // Shown again, the tab asks for a fresh code, whose expiry it counts.
    pageSdk.tabIndex.set(LoginSdk::kCodeTab);
    // Leaving the tab stops the expiry timer, so no timer runs for a code that is not on show.
    EXPECT_FALSE(rig.repository().qrTimerRunning());
    pageSdk.tabIndex.set(LoginSdk::kQrTab);
    ASSERT_TRUE(rig.waitFor([&] { return barcodeRequests() == 2 && qr.socketCount(qr.latestCode()) == 1; }));
    const QString code = qr.latestCode();
    EXPECT_NE(code, first);
    EXPECT_TRUE(rig.repository().qrTimerRunning());

    // Replaces the stack and so gives up the page. flushDeletes then carries out the deferred
    // deletion; until then the page could still hold its socket open.
    rig.navigator().clearAndPush(u"/home"_s);
    flushDeletes();
    EXPECT_TRUE(rig.waitFor([&] { return qr.socketCount(code) == 0; }));
    EXPECT_TRUE(rig.repository().qrCodeUrl().isEmpty());
}

} // namespace
