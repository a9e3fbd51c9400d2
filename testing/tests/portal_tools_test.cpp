/*
 * Checks how the portal's tool calls are signed, refused and answered. The first tests compare
 * portalSignature with an MD5 worked out here from a hand-written canonical text, without a
 * server. The Tools fixture then uses portalSignature to sign its own requests to the running
 * fake, so a refusal can be traced to the field a test changed. The remaining tests follow the
 * phone codes: when one may be sent again, how it is verified, and whether the portal or the
 * device sent it.
 */
#include "testing/portal/portal_signature.h"
#include "testing/tests/portal_test_support.h"

#include <QCryptographicHash>

using namespace fixture;
using namespace fixture::test;
using namespace std::chrono_literals;

namespace {

// Serves as the key of the signature tests and, as it is not the portal's key, as the wrong one in
// RefusedTool.
const QString key = QStringLiteral("0123456789abcdef");

struct SignatureCase
{
    const char *name;
    const char *body;
    const char *signedText; // the text whose MD5 is the signature
};

class Signature : public ::testing::TestWithParam<SignatureCase>
{
};

TEST_P(Signature, SignsTheCanonicalText)
{
    const SignatureCase &c = GetParam();
    // The key goes last and takes no part in the sorting. For SortedKeys the hashed text is
    // "phone_no=13900000001&timestamp=1700000000&key=0123456789abcdef"; for NothingToSign it is
    // just "&key=0123456789abcdef", with the ampersand kept. The digest is compared in upper case.
    const QByteArray expected = QCryptographicHash::hash(QByteArray(c.signedText) + "&key=" + key.toUtf8(),
                                                         QCryptographicHash::Md5).toHex().toUpper();
    EXPECT_EQ(portalSignature(nlohmann::ordered_json::parse(c.body), key), QString::fromLatin1(expected));
}

// Keys sort by code unit, so "B" (0x42) precedes "a" (0x61), and "a" precedes the longer "a_".
// Empty strings and nulls drop out, but 0 and false are values and stay. Encoding works on UTF-8
// bytes, three for the Chinese character; a blank becomes %20 while a plus sign is left alone.
INSTANTIATE_TEST_SUITE_P(
    Table, Signature,
    ::testing::Values(
        SignatureCase{"SortedKeys", R"({"timestamp":1700000000,"phone_no":"13900000001"})",
                      "phone_no=13900000001&timestamp=1700000000"},
        SignatureCase{"CodeUnitOrder", R"({"b":"1","a_":"3","B":"2","a":"4"})", "B=2&a=4&a_=3&b=1"},
        SignatureCase{"EmptyAndNullLeftOut", R"({"captcha":"","x":null,"zero":0,"flag":false})", "flag=false&zero=0"},
        SignatureCase{"PlusStaysBlankEncoded", R"({"v":"a+b c"})", "v=a+b%20c"},
        SignatureCase{"ComponentEncoding", R"({"v":"张&=/?#~*'()!-_."})", "v=%E5%BC%A0%26%3D%2F%3F%23~*'()!-_."},
        SignatureCase{"NothingToSign", R"({"v":""})", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SignatureKey, DependsOnTheKey)
{
    const auto body = nlohmann::ordered_json::parse(R"({"phone_no":"1","timestamp":2})");
    EXPECT_NE(portalSignature(body, key), portalSignature(body, QStringLiteral("fedcba9876543210")));
}

class Tools : public FakeNasTest
{
protected:
    // The signature travels in the query and the body goes out as it was signed. Passing another
    // signKey gives a well-formed signature that the portal must refuse.
    ClientReply call(const QString &tool, nlohmann::ordered_json body, const QString &signKey = QString::fromLatin1(FakePortal::defaultSignKey))
    {
        const QUrl url = portalUrl(QStringLiteral("/tools/") + tool, {{QStringLiteral("sign"), portalSignature(body, signKey)}});
        return postJson(url, body);
    }

    // The fields that getCaptcha_svr asks for; the refused rows show that it turns down a missing
    // timestamp and another company. The timestamp has to be a JSON number.
    static nlohmann::ordered_json codeRequest(const QString &phone)
    {
        return {{"phone_no", phone.toStdString()}, {"timestamp", 1700000000}, {"company_name", "vqk"}};
    }
};

TEST_F(Tools, DeviceListNamesTheDevicesOfThePhone)
{
    ClientReply reply = call(QStringLiteral("getNasListByPhone"), {{"phone_no", ownerPhone.toStdString()}, {"timestamp", 1700000000}});
    ASSERT_TRUE(reply.succeeded()) << reply.body.dump();
    // The comparison is on the dumped text of an ordered_json, so it fixes the order of the fields
    // as well as their values.
    EXPECT_EQ(reply.body["data"].dump(),
              R"([{"sn":"FAKENAS0001","online":1,"admin_phone":"13900000001","nas_model":"K7","phone":"13900000001",)"
              R"("phone_name":"13900000001","create_time":"2024-01-01 08:00:00"}])");

    // Losing the link changes "online" to 0 but does not take the device off the list.
    nas->portal().setDeviceLink(DeviceLink::Lost);
    reply = call(QStringLiteral("getNasListByPhone"), {{"phone_no", ownerPhone.toStdString()}, {"timestamp", 1700000000}});
    EXPECT_EQ(reply.body["data"][0]["online"], 0);

    // A phone without devices is a success with an empty array, not an error.
    reply = call(QStringLiteral("getNasListByPhone"), {{"phone_no", "13000000000"}, {"timestamp", 1700000000}});
    EXPECT_TRUE(reply.succeeded());
    EXPECT_EQ(reply.body["data"], nlohmann::ordered_json::array());
}

struct RefusedCase
{
    const char *name;
    const char *tool;
    const char *body;
    bool rightKey;
    const char *message;
};

class RefusedTool : public Tools, public ::testing::WithParamInterface<RefusedCase>
{
};

// All rows share one result code, so data.message is what shows which check refused the call. No
// code was sent before the call, so the last line shows that a refused one sends none.
TEST_P(RefusedTool, AnswersInvalidParameter)
{
    const RefusedCase &c = GetParam();
    const ClientReply reply = call(QString::fromLatin1(c.tool), nlohmann::ordered_json::parse(c.body),
                                   c.rightKey ? QString::fromLatin1(FakePortal::defaultSignKey) : key);
    EXPECT_FALSE(reply.succeeded());
    EXPECT_EQ(reply.msg(), QStringLiteral("MSG_INVALID_PARAMETER"));
    EXPECT_EQ(jsonText(reply.body["data"], "message"), QString::fromLatin1(c.message));
    EXPECT_FALSE(nas->portal().phoneCodes().sentCode(ownerPhone));
}

// Apart from OtherKey, the rows are signed correctly over their faulty body. They get past the
// signature check and fail on the field they are named for.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedTool,
    ::testing::Values(
        RefusedCase{"OtherKey", "getCaptcha_svr", R"({"phone_no":"13900000001","timestamp":1,"company_name":"vqk"})",
                    false, "invalid sign"},
        RefusedCase{"NoTimestamp", "getCaptcha_svr", R"({"phone_no":"13900000001","company_name":"vqk"})", true,
                    "invalid timestamp"},
        RefusedCase{"TimestampAsText", "getNasListByPhone", R"({"phone_no":"13900000001","timestamp":"1"})", true,
                    "invalid timestamp"},
        RefusedCase{"OtherCompany", "getCaptcha_svr", R"({"phone_no":"13900000001","timestamp":1,"company_name":"x"})",
                    true, "invalid phone number or company"},
        RefusedCase{"PhoneWithBlanks", "getNasListByPhone", R"({"phone_no":"139 0000 0001","timestamp":1})", true,
                    "invalid phone number"}),
    [](const auto &info) { return std::string(info.param.name); });

// Leaving the signature out is answered with the same message as a wrong one.
TEST_F(Tools, UnsignedCallIsRefused)
{
    const ClientReply reply = postJson(portalUrl(QStringLiteral("/tools/getCaptcha_svr")), codeRequest(ownerPhone));
    EXPECT_EQ(jsonText(reply.body["data"], "message"), QStringLiteral("invalid sign"));
}

TEST_F(Tools, PhoneCodeIsSentOncePerIntervalAndVerified)
{
    nas->portal().phoneCodes().setNextCode(QStringLiteral("123456"));
    EXPECT_TRUE(call(QStringLiteral("getCaptcha_svr"), codeRequest(ownerPhone)).succeeded());
    EXPECT_EQ(nas->portal().phoneCodes().sentCode(ownerPhone), QStringLiteral("123456"));

    // The limit is one code per 60 seconds on the virtual clock: 59 seconds after the first it is
    // still too soon.
    clock.advance(59s);
    const ClientReply tooSoon = call(QStringLiteral("getCaptcha_svr"), codeRequest(ownerPhone));
    EXPECT_EQ(tooSoon.msg(), QStringLiteral("MSG_INVALID_PARAMETER"));
    EXPECT_EQ(jsonText(tooSoon.body["data"], "message"), QStringLiteral("check frequency failed:触发分钟级流控Permits:1"));

    const auto verify = [this](const char *code) {
        return call(QStringLiteral("phoneCaptchaValid_svr"),
                    {{"phone_no", ownerPhone.toStdString()}, {"captcha", code}, {"timestamp", 1700000000}});
    };
    // A wrong guess does not use the code up, since the right one is accepted straight after it.
    const ClientReply wrong = verify("654321");
    EXPECT_EQ(wrong.msg(), QStringLiteral("MSG_CAPTCHA_ERR"));
    EXPECT_EQ(wrong.body["data"]["captchaVerified"], false);
    const ClientReply right = verify("123456");
    EXPECT_TRUE(right.succeeded());
    EXPECT_EQ(right.body["data"]["captchaVerified"], true);

    // This makes 59 + 1 = 60 seconds since the first code, so the refused attempt in between did
    // not restart the interval. The new code was not chosen by the test, so only its presence is
    // checked.
    clock.advance(1s);
    EXPECT_TRUE(call(QStringLiteral("getCaptcha_svr"), codeRequest(ownerPhone)).succeeded());
    EXPECT_NE(nas->portal().phoneCodes().sentCode(ownerPhone), std::nullopt);
}

// The device's route takes the request without a signature but needs the serial in the query. The
// code must show up in the device's store and not in the portal's, as the two are separate.
TEST_F(Tools, DeviceSendsItsOwnCodeToACallerNamingItsSerial)
{
    nas->device().phoneCodes().setNextCode(QStringLiteral("777777"));
    const QUrl withoutSerial = portalUrl(QStringLiteral("/hollvue/user/getCaptcha"));
    EXPECT_EQ(postJson(withoutSerial, codeRequest(ownerPhone)).msg(), QStringLiteral("MSG_USER_NEED_LOGIN"));

    // Through the relay, as the client asks before it has a session.
    const QUrl url = portalUrl(QStringLiteral("/hollvue/user/getCaptcha"), {{QStringLiteral("nas"), nas->device().state().serial()}});
    EXPECT_TRUE(postJson(url, codeRequest(ownerPhone)).succeeded());
    EXPECT_EQ(nas->device().phoneCodes().sentCode(ownerPhone), QStringLiteral("777777"));
    EXPECT_FALSE(nas->portal().phoneCodes().sentCode(ownerPhone));
}

TEST_F(Tools, AnyResultCodeOnDemand)
{
    // The fault applies to one call and answers it in place of the tool. The second call succeeds
    // without the clock moving, so the failed one did not count towards the interval either.
    nas->portal().server().faults().inject(
        QStringLiteral("/tools/getCaptcha_svr"),
        Fault::answer(HttpResponse::failure(QStringLiteral("MSG_OUTER_SERVICE_ERR"), {{"message", "SMS gateway down"}})).once());
    const ClientReply failed = call(QStringLiteral("getCaptcha_svr"), codeRequest(ownerPhone));
    EXPECT_EQ(failed.msg(), QStringLiteral("MSG_OUTER_SERVICE_ERR"));
    EXPECT_EQ(jsonText(failed.body["data"], "message"), QStringLiteral("SMS gateway down"));
    EXPECT_FALSE(nas->portal().phoneCodes().sentCode(ownerPhone)); // the call itself did not run
    EXPECT_TRUE(call(QStringLiteral("getCaptcha_svr"), codeRequest(ownerPhone)).succeeded());
}

} // namespace
