/*
 * Checks that secrets, serials and phone numbers are masked before a log line reaches its file,
 * and that harmless look-alikes pass unchanged. The table cases go the whole way: a text enters a
 * logger with a folder of its own, the logger is destroyed so that its buffer is written, and the
 * line is read back without its header. Two further tests call scrubSecrets directly to pin down
 * which registered values count, and the last one follows a Qt warning through a message handler.
 * Registered values are shared state that outlives the registering call, so registration has to
 * come before the text is scrubbed.
 */
#include "nas_sdk/log/log_io.h"
#include "nas_sdk/log/log_scrub.h"
#include "nas_sdk/log/qt_message_scrub.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ScrubCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    // Read as UTF-8, since some rows hold a full-width colon or Chinese text.
    const char *text;
    // The whole text after scrubbing, not a fragment, so a mask that swallows a neighbouring
    // character fails too.
    const char *expected;
};

// Each text goes through the logger to its file and is read back from there.
class Scrub : public ::testing::TestWithParam<ScrubCase>
{
protected:
    // Runs once, before the first row. The rows RegisteredSecret and QrCode quote these two
    // values.
    static void SetUpTestSuite()
    {
        registerLogSecret(QStringLiteral("K3tFcQvwJfgytc04"));
        registerShortLivedLogSecret(QStringLiteral("QRc0de-77f1"));
    }

    // The text of the one line that logging `text` left in the file.
    static std::string loggedText(const QString &text)
    {
        // Declared outside the block so that the folder outlives the logger and its file can still
        // be read.
        QTemporaryDir documents;
        {
            LogImpl log(LogImpl::Location{documents.path(), QStringLiteral("Scrub"), false});
            QCoro::waitFor(log.init());
            // An info line is also printed; the capture keeps it out of the test's own output.
            testing::internal::CaptureStdout();
            log.log(LogLevel::info, text);
            testing::internal::GetCapturedStdout();
        } // the buffer is written when the logger goes
        QFile file(LogImpl::logRoot(documents.path()) + QStringLiteral("/Scrub/latest.log"));
        if (!file.open(QIODevice::ReadOnly))
            return "(no log file)";
        const QByteArray line = file.readAll();
        // A second line or a missing line end would make the cut below meaningless. The returned
        // notes match no expected text, so the case fails and shows what was in the file.
        if (!line.startsWith("[I] TIME: ") || !line.endsWith('\n') || line.count('\n') != 1)
            return "(not one line) " + line.toStdString();
        // "[I] TIME: " is 10 characters long and the time holds no blank, so the first blank from
        // index 10 on is the one before the text. chopped(1) drops the line end; an empty text
        // gives an empty string.
        return line.mid(line.indexOf(' ', 10) + 1).chopped(1).toStdString();
    }
};

TEST_P(Scrub, LogFileShowsNoSecretAndNoWholePhoneNumber)
{
    EXPECT_EQ(loggedText(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Secret values become "***", while phone numbers keep their last four digits: +8613812345678
// gives ***5678. A bare JSON number gets a quoted mask, so "qrToken":7 stays valid JSON once
// scrubbed, and JSON escaped inside a string keeps its backslashes. The rows of kept text guard
// the other side: 13812345678901 has too many digits for a phone number, and "monkey" or "signal"
// merely contain "key" or "sign".
INSTANTIATE_TEST_SUITE_P(
    Table, Scrub,
    ::testing::Values(
        ScrubCase{"TerminalIdAfterAFullWidthColon", "_termUniqId  uuid：1ef8a7c2-5d4b-6e10-9f3a-0242ac120002  termUniqIdKey:termUniqId",
                  "_termUniqId  uuid：***  termUniqIdKey:termUniqId"},
        ScrubCase{"TerminalIdInTheSignInBody", R"(login params : {"type":"PC","name":"U1","term_uniq_id":"1ef8a7c2-5d4b"})",
                  R"(login params : {"type":"PC","name":"U1","term_uniq_id":"***"})"},
        ScrubCase{"CloudAccountNumber", "data :baidu-user msisdn:8613900000001", "data :baidu-user msisdn:***0001"},
        ScrubCase{"SessionKeysInUrl", "GET http://10.0.0.2/hollvue/file/list?t=1&sid=abc123&nas=SN0042&path=%2Fa",
                  "GET http://10.0.0.2/hollvue/file/list?t=1&sid=***&nas=***&path=%2Fa"},
        ScrubCase{"ShareKeyInUrl",
                  "response.requestOptions.uri :http://10.0.0.2/hollvue/verysync/rest/localapi/secret/check?key=RW-9k2LmQ&sid=s1",
                  "response.requestOptions.uri :http://10.0.0.2/hollvue/verysync/rest/localapi/secret/check?key=***&sid=***"},
        ScrubCase{"SignatureInQuery", "POST /tools/getCaptcha_svr?sign=9f8e7d",
                  "POST /tools/getCaptcha_svr?sign=***"},
        ScrubCase{"SignatureLine", "signValue :9F8E7D6C5B4A39281706F5E4D3C2B1A0", "signValue :***"},
        ScrubCase{"ShareKeysOfAnyCase",
                  R"({"id":"F1","readOnlySecret":"RO-1","readWriteSecret":"RW-2","CLIENT_SECRET":7,"key":"k-3"})",
                  R"({"id":"F1","readOnlySecret":"***","readWriteSecret":"***","CLIENT_SECRET":"***","key":"***"})"},
        ScrubCase{"Serials",
                  R"({"nas_sn":"SN0042","nasSN":"SN0042","serial":"WD-1","from_nas":"SN1","to_nas":"SN2"})",
                  R"({"nas_sn":"***","nasSN":"***","serial":"***","from_nas":"***","to_nas":"***"})"},
        ScrubCase{"SerialCookie", "set-cookie: serial=SN0042; Path=/", "set-cookie: serial=***; Path=/"},
        ScrubCase{"CloudSignInUuid", R"({"panType":"Mobile139","uuid":"c0ffee-42"})",
                  R"({"panType":"Mobile139","uuid":"***"})"},
        ScrubCase{"SessionsOfOtherNames", R"({"login_sid":"L1","from_sid":"F2","mobile_session":"M3","svrmode_captcha":"4"})",
                  R"({"login_sid":"***","from_sid":"***","mobile_session":"***","svrmode_captcha":"***"})"},
        ScrubCase{"CaptchaInJson", R"({"phone_no":"13800000000","captcha":"123456"})",
                  R"({"phone_no":"***0000","captcha":"***"})"},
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
        ScrubCase{"RegisteredSecret", "signing key K3tFcQvwJfgytc04 loaded", "signing key *** loaded"},
        ScrubCase{"QrCode", "Uri.parse(wsUrl) :wss://portal.test/ws/qr?code=QRc0de-77f1",
                  "Uri.parse(wsUrl) :wss://portal.test/ws/qr?code=***"},
        ScrubCase{"PhoneNumberTyped", "phoneNumber :+8613812345678", "phoneNumber :***5678"},
        ScrubCase{"PhoneNumberWithBlanks", "onSaved phoneNum:+44 7700 900123", "onSaved phoneNum:***0123"},
        ScrubCase{"PhoneNumberInSignedParams", R"(params :{"phone_no":"13812345678","timestamp":1767603600})",
                  R"(params :{"phone_no":"***5678","timestamp":1767603600})"},
        ScrubCase{"PhoneNumberAsSignInName", R"(login params : {"type":"PC","name":"+8613812345678"})",
                  R"(login params : {"type":"PC","name":"***5678"})"},
        ScrubCase{"PhoneNumberAsNumber", R"(收到webSocket消息 event:{"data":{"action":"accept","phone_no":13812345678}})",
                  R"(收到webSocket消息 event:{"data":{"action":"accept","phone_no":"***5678"}})"},
        ScrubCase{"PhoneNumberInsideJsonText", R"({"body":"{\"phone\":\"07700900123\"}"})",
                  R"({"body":"{\"phone\":\"***0123\"}"})"},
        ScrubCase{"PhoneNumberInForm", "phone_no=%2B8613812345678&x=1", "phone_no=***5678&x=1"},
        ScrubCase{"PhoneNumberInText", "user 138 1234 5678 and 13912345678 signed in",
                  "user ***5678 and ***5678 signed in"},
        ScrubCase{"NumbersThatAreNoPhoneNumbers",
                  R"(size 1048576 at 1767603600123 id 13812345678901 v1.13812345678 {"tel":"110","isMobileCheck":true})",
                  R"(size 1048576 at 1767603600123 id 13812345678901 v1.13812345678 {"tel":"110","isMobileCheck":true})"},
        ScrubCase{"LookAlikeKeysKept",
                  R"({"nas_name":"home","sidebar":1,"designation":"x","keyword":"k","monkey":2} signal=3 consign=4)",
                  R"({"nas_name":"home","sidebar":1,"designation":"x","keyword":"k","monkey":2} signal=3 consign=4)"},
        ScrubCase{"PlainLineKept", "server manager current server http://192.168.1.5:80",
                  "server manager current server http://192.168.1.5:80"},
        ScrubCase{"Empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Three characters are too few for either kind of secret. Masking such a value would also blank
// out the same letters wherever they turn up in ordinary text.
TEST(ScrubSecret, ShortValuesAreNotRegistered)
{
    registerLogSecret(QStringLiteral("ab1"));
    registerShortLivedLogSecret(QStringLiteral("cd2"));
    EXPECT_EQ(scrubSecrets(QStringLiteral("ab1 cd2")), QStringLiteral("ab1 cd2"));
}

// A thousand short-lived values push out the oldest ones, but not the lasting value registered
// before them all.
TEST(ScrubSecret, OnlyTheMostRecentShortLivedValuesAreKept)
{
    registerLogSecret(QStringLiteral("lasting-value"));
    // Zero padding gives code-0000 to code-0999, all of one length, so that no value is the
    // beginning of another.
    for (int i = 0; i < 1000; ++i)
        registerShortLivedLogSecret(QStringLiteral("code-%1").arg(i, 4, 10, QLatin1Char('0')));
    // From code-0872 to code-0999 there are 128 values, so at least that many must be held;
    // code-0000 is long gone and shows again.
    EXPECT_EQ(scrubSecrets(QStringLiteral("code-0999 code-0872 code-0000 lasting-value")),
              QStringLiteral("*** *** code-0000 ***"));
}

// Global because a Qt message handler is a plain function pointer and can't carry state of its
// own.
QStringList g_qtMessages;

void keepQtMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_qtMessages.append(message);
}

// Qt's warning about a link the desktop could not open quotes the link whole.
TEST(ScrubQtMessages, QtsOwnMessagesShowNoSessionKey)
{
    // Installed first, so that the scrubbing handler finds it in place and passes the scrubbed
    // text on to it.
    qInstallMessageHandler(keepQtMessage);
    scrubQtMessages();
    // The second call must change nothing; the count of one message below would show a doubled
    // delivery.
    scrubQtMessages();
    qWarning("Unable to open potplayer://http://127.0.0.1:8080/v.mp4?sid=S3ss10nK3y&nas=NAS0123456");
    // Qt's default handler comes back before the checks, since a failed ASSERT leaves the test at
    // once.
    qInstallMessageHandler(nullptr);
    ASSERT_EQ(g_qtMessages.size(), 1);
    EXPECT_FALSE(g_qtMessages.front().contains(u"S3ss10nK3y"));
    EXPECT_FALSE(g_qtMessages.front().contains(u"NAS0123456"));
    // The rest of the link has to survive, or the warning would be of no use.
    EXPECT_TRUE(g_qtMessages.front().contains(u"127.0.0.1:8080/v.mp4"));
}

} // namespace
