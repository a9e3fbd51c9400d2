/*
 * Posts sign-in bodies to the fake portal and checks both the reply and the session it leaves on
 * the device. The SignIn fixture plants two different phone codes for the owner, one with the
 * device and one with the portal, so the outcome shows which of them a request was checked
 * against. A table covers single requests, accepted and refused. Separate tests cover what takes
 * several requests: a code and a mobile session that work once, and a session that ends at logout.
 */
#include "testing/tests/portal_test_support.h"

using namespace fixture;
using namespace fixture::test;

namespace {

const QString deviceCode = QStringLiteral("111111");
const QString portalCode = QStringLiteral("222222");

class SignIn : public FakeNasTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it creates nas. A code is then fixed before it is sent, as
        // send itself takes only the phone and the time.
        FakeNasTest::SetUp();
        nas->device().phoneCodes().setNextCode(deviceCode);
        nas->device().phoneCodes().send(ownerPhone, clock.now());
        nas->portal().phoneCodes().setNextCode(portalCode);
        nas->portal().phoneCodes().send(ownerPhone, clock.now());
    }

    // Bodies are written with placeholders because the portal's host is known only once nas runs,
    // after the table has been built. The body is taken by value, so the caller's template stays
    // intact and can be posted again.
    ClientReply signIn(QByteArray body, const QueryList &query = {})
    {
        body.replace("$PHONE", ownerPhone.toUtf8())
            .replace("$DIGEST", md5Twice(ownerPassword).toUtf8())
            .replace("$ONCE", md5Hex(ownerPassword).toUtf8())
            .replace("$PORTAL", nas->portalHost().toUtf8());
        return post(portalUrl(QStringLiteral("/hollvue/user/login"), query), body);
    }

    // A failed ASSERT leaves only this helper, not the calling test. The session id from the body
    // must reappear in the cookies, in this order and with the trailing semicolons, and must
    // resolve to a user on the device.
    void expectSignedIn(const ClientReply &reply)
    {
        ASSERT_TRUE(reply.succeeded()) << reply.body.dump();
        const nlohmann::ordered_json &user = reply.body["data"];
        const QString sid = jsonText(user, "sessionid");
        const QString serial = nas->device().state().serial();
        EXPECT_EQ(reply.cookies, (QList<QByteArray>{"sessionid=" + sid.toLatin1() + ';', "serial=" + serial.toLatin1() + ';'}));
        EXPECT_NE(nas->device().state().sessionUser(sid, serial), nullptr);
        EXPECT_EQ(jsonText(user, "eth0_ip"), nas->wired().authority());
        EXPECT_EQ(jsonText(user, "wlan0_ip"), nas->wireless().authority());
        EXPECT_EQ(jsonText(user, "portal_domain"), nas->portalHost());
        EXPECT_EQ(jsonText(user, "nas_sn"), serial);
        EXPECT_EQ(jsonText(user, "uname"), QStringLiteral("U1000"));
        // The exact count makes an added or dropped field fail here, even one not compared above.
        EXPECT_EQ(user.size(), 47u);
    }
};

struct SignInCase
{
    const char *name;
    QByteArray body;
    const char *nas; // the query's "nas"; nullptr for none
    DeviceLink link;
    const char *msg; // nullptr: signed in
};

class SignInWay : public SignIn, public ::testing::WithParamInterface<SignInCase>
{
};

TEST_P(SignInWay, IsAnsweredAsThePortal)
{
    const SignInCase &c = GetParam();
    nas->portal().setDeviceLink(c.link);
    QueryList query;
    if (c.nas)
        query.append({QStringLiteral("nas"), QString::fromLatin1(c.nas)});
    const ClientReply reply = signIn(c.body, query);
    // Refusals are expected without a transport or HTTP error; the outcome is read from the JSON
    // body alone.
    ASSERT_EQ(reply.error, QNetworkReply::NoError);
    if (!c.msg) {
        expectSignedIn(reply);
        return;
    }
    EXPECT_FALSE(reply.succeeded());
    EXPECT_EQ(reply.msg(), QString::fromLatin1(c.msg));
    EXPECT_TRUE(reply.cookies.isEmpty());
}

const char *const serial = FakeDevice::defaultSerial;

// Most refused rows differ from an accepted one in a single point. The account stores the
// password's MD5, so $ONCE equals the stored value and is still refused; the client has to send
// $DIGEST, the MD5 of that hex text. A device code goes in "captcha" beside the password, a portal
// code in "svrmode_captcha" with the portal's own domain: 111111 passes in the first and fails in
// the second. DeviceLost sends valid credentials, so only the link can cause its refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, SignInWay,
    ::testing::Values(
        SignInCase{"Password", R"({"type":"PC","name":"$PHONE","term_uniq_id":"t1","pwd_md5":"$DIGEST"})", serial,
                   DeviceLink::Online, nullptr},
        SignInCase{"PasswordWithoutSerial", R"({"type":"PC","name":"$PHONE","pwd_md5":"$DIGEST"})", nullptr,
                   DeviceLink::Online, nullptr},
        SignInCase{"PasswordDigestedOnce", R"({"name":"$PHONE","pwd_md5":"$ONCE"})", serial,
                   DeviceLink::Online, "MSG_INVALID_USERPWD"},
        SignInCase{"WrongPassword", R"({"name":"$PHONE","pwd_md5":"00000000000000000000000000000000"})", serial,
                   DeviceLink::Online, "MSG_INVALID_USERPWD"},
        SignInCase{"UnknownPhone", R"({"name":"13000000000","pwd_md5":"$DIGEST"})", serial, DeviceLink::Online,
                   "MSG_USER_NOTFOUND"},
        SignInCase{"OtherDevice", R"({"name":"$PHONE","pwd_md5":"$DIGEST"})", "OTHERNAS", DeviceLink::Online,
                   "MSG_NOTFOUND"},
        SignInCase{"PasswordAndDeviceCode", R"({"name":"$PHONE","captcha":"111111","pwd_md5":"$DIGEST"})", serial,
                   DeviceLink::Online, nullptr},
        SignInCase{"PasswordAndWrongDeviceCode", R"({"name":"$PHONE","captcha":"999999","pwd_md5":"$DIGEST"})", serial,
                   DeviceLink::Online, "MSG_CAPTCHA_ERR"},
        SignInCase{"PortalCode", R"({"name":"$PHONE","svrmode_captcha":"222222","svrmode_domain":"$PORTAL"})", serial,
                   DeviceLink::Online, nullptr},
        SignInCase{"WrongPortalCode", R"({"name":"$PHONE","svrmode_captcha":"999999","svrmode_domain":"$PORTAL"})",
                   serial, DeviceLink::Online, "MSG_CAPTCHA_ERR"},
        SignInCase{"DeviceCodeAsPortalCode", R"({"name":"$PHONE","svrmode_captcha":"111111","svrmode_domain":"$PORTAL"})",
                   serial, DeviceLink::Online, "MSG_CAPTCHA_ERR"},
        SignInCase{"PortalCodeForOtherDomain", R"({"name":"$PHONE","svrmode_captcha":"222222","svrmode_domain":"example.com"})",
                   serial, DeviceLink::Online, "MSG_INVALID_PARAMETER"},
        SignInCase{"UnknownMobileSession", R"({"name":"","pwd_md5":"","mobile_session":"feedface"})", serial,
                   DeviceLink::Online, "MSG_SID_NAS_INVALID"},
        SignInCase{"BodyNotJson", "name=x", serial, DeviceLink::Online, "MSG_INVALID_PARAMETER"},
        SignInCase{"DeviceLost", R"({"name":"$PHONE","pwd_md5":"$DIGEST"})", serial, DeviceLink::Lost,
                   "MSG_NAS_CONNECTION_LOST"}),
    [](const auto &info) { return std::string(info.param.name); });

// The same body is posted twice without a "nas" query. The first sign-in uses the code up, so the
// second gets the answer a wrong code would get.
TEST_F(SignIn, PhoneCodeSignsInOnce)
{
    const QByteArray body = R"({"name":"$PHONE","svrmode_captcha":"222222","svrmode_domain":"$PORTAL"})";
    expectSignedIn(signIn(body));
    EXPECT_EQ(signIn(body).msg(), QStringLiteral("MSG_CAPTCHA_ERR"));
}

// The socket is opened before the approval because the mobile session is read from the message the
// approval sends to it.
TEST_F(SignIn, QrApprovalSignsInOnceWithItsMobileSession)
{
    const QString code = nas->portal().qr().issue();
    auto socket = openWebSocket(QUrl(QStringLiteral("wss://%1/qrlogin?code=%2").arg(nas->portalHost(), code)));
    ASSERT_TRUE(socket);
    ASSERT_TRUE(nas->portal().qr().accept(code, ownerPhone));
    const auto message = nlohmann::ordered_json::parse(nextMessage(*socket).toStdString(), nullptr, false);
    const QString mobileSession = jsonText(message["data"], "login_sid");
    ASSERT_FALSE(mobileSession.isEmpty());

    const QueryList query{{QStringLiteral("nas"), QString::fromLatin1(serial)}};
    // Name and password stay empty, so the mobile session alone identifies the user. The body has
    // no placeholders and passes through signIn unchanged.
    const QByteArray body = R"({"type":"PC","name":"","pwd_md5":"","mobile_session":")" + mobileSession.toLatin1() + R"("})";
    expectSignedIn(signIn(body, query));
    // A used mobile session is answered like one that never existed.
    EXPECT_EQ(signIn(body, query).msg(), QStringLiteral("MSG_SID_NAS_INVALID"));
}

// The first probe shows that the session works, so the refusal of the same probe at the end can be
// put down to the logout between them.
TEST_F(SignIn, SessionAnswersTheDeviceUntilLogout)
{
    const QString sid = signInOwner();
    ASSERT_FALSE(sid.isEmpty());
    const QString probe = QStringLiteral("/hollvue/user/isHomeNas");
    EXPECT_TRUE(get(deviceUrl(nas->wired(), probe, session(sid))).succeeded());
    EXPECT_TRUE(get(deviceUrl(nas->wired(), QStringLiteral("/hollvue/user/logout"), session(sid))).succeeded());
    EXPECT_EQ(get(deviceUrl(nas->wired(), probe, session(sid))).msg(), QStringLiteral("MSG_SID_NAS_INVALID"));
}

} // namespace
