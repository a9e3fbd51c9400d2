#include "nas_sdk/log/log_scrub.h"

#include <gtest/gtest.h>

namespace {

struct ScrubCase
{
    const char *name;
    const char *text;
    const char *expected;
};

class Scrub : public ::testing::TestWithParam<ScrubCase>
{
};

TEST_P(Scrub, HidesSecretValues)
{
    registerLogSecret(QStringLiteral("K3yOfTheSigner16"));
    EXPECT_EQ(scrubSecrets(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Scrub,
    ::testing::Values(
        ScrubCase{"SessionKeysInUrl", "GET http://10.0.0.2/hollvue/file/list?t=1&sid=abc123&nas=SN0042&path=%2Fa",
                  "GET http://10.0.0.2/hollvue/file/list?t=1&sid=***&nas=***&path=%2Fa"},
        ScrubCase{"SignatureInQuery", "POST /tools/getCaptcha_svr?sign=9f8e7d",
                  "POST /tools/getCaptcha_svr?sign=***"},
        ScrubCase{"CaptchaInJson", R"({"phone":"13800000000","captcha":"123456"})",
                  R"({"phone":"13800000000","captcha":"***"})"},
        ScrubCase{"PasswordDigests", R"({"pwd_md5":"e10adc","new_pwd_md5":"c4ca42", "user":"bob"})",
                  R"({"pwd_md5":"***","new_pwd_md5":"***", "user":"bob"})"},
        ScrubCase{"TokenKeys", R"({"token": "t-1","accessToken":"a\"b","qrToken":7})",
                  R"({"token": "***","accessToken":"***","qrToken":"***"})"},
        ScrubCase{"NumberAndUpperCaseValues", R"({"captcha":123456,"SID":"X"})",
                  R"({"captcha":"***","SID":"***"})"},
        ScrubCase{"SessionInsideCookiesText", R"({"cookies":"{\"sid\":\"abc\",\"nas\":\"SN1\"}"})",
                  R"({"cookies":"{\"sid\":\"***\",\"nas\":\"***\"}"})"},
        ScrubCase{"CookieHeader", "Cookie: sessionid=xyz; path=/", "Cookie: sessionid=***; path=/"},
        ScrubCase{"PasswordInForm", "password=hunter2&user=bob", "password=***&user=bob"},
        ScrubCase{"RegisteredSecret", "signing key K3yOfTheSigner16 loaded", "signing key *** loaded"},
        ScrubCase{"LookAlikeKeysKept", R"({"nas_name":"home","sidebar":1,"designation":"x"} signal=3 consign=4)",
                  R"({"nas_name":"home","sidebar":1,"designation":"x"} signal=3 consign=4)"},
        ScrubCase{"PlainLineKept", "server manager current server http://192.168.1.5:80",
                  "server manager current server http://192.168.1.5:80"},
        ScrubCase{"Empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScrubSecret, ShortValuesAreNotRegistered)
{
    registerLogSecret(QStringLiteral("ab1"));
    EXPECT_EQ(scrubSecrets(QStringLiteral("ab1 cd")), QStringLiteral("ab1 cd"));
}

} // namespace
