// Sign-in, sign-out and the device switch as the fake portal and device see
// them, and the session they leave in the stored cookies map.
#include "connected_sdk_support.h"
#include "nas_sdk/api/quelbar_tools.h"
#include "nas_sdk/api/sync.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log_io.h"
#include "nas_sdk/network/http_transport.h"
#include "nas_sdk/tests/log_capture.h"
#include "nas_sdk/tests/qstring_printer.h"

#include <QDirIterator>
#include <QFile>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using fixture::Fault;

namespace {

// This one path serves two uses: it picks the sign-in requests out of the portal's log, and it is
// where faults are injected. The device switch posts to it too, so lastLogin() also finds a switch
// request.
const QString loginPath = u"/hollvue/user/login"_s;

// The tests share one ConnectedSdk, with its fake portal and device, for the whole program, so
// SetUp has to undo what an earlier test left. A test then calls the real API, reads the request
// back from the fake server's log with lastLogin(), and checks what the call left in the cookies
// map and the user table. Several tests compare the whole map, so stray keys in it would fail
// them.
class SignInCalls : public testing::Test
{
protected:
    void SetUp() override
    {
        sdk().reset();
        // The emptied map is the known starting point. A test that wants to see a session survive
        // or be replaced puts its own map in afterwards.
        await(LocalStorage::putMap(Json::object()));
        // Codes sent by earlier tests of the program count against the resend limits.
        sdk().nas().portal().phoneCodes() = fixture::PhoneCodeBook();
    }

    static ConnectedSdk &sdk() { return ConnectedSdk::instance(); }
    static fixture::HttpServer &portal() { return sdk().nas().portal().server(); }
    static QString serial() { return sdk().nas().device().state().serial(); }

    // EXPECT is used because gtest's fatal assertions need a function returning void. With no
    // request logged the test is marked failed and an empty request is returned, so last() is not
    // called on an empty list.
    static fixture::HttpRequest lastLogin()
    {
        const auto requests = portal().log().withPath(loginPath);
        EXPECT_FALSE(requests.isEmpty());
        return requests.isEmpty() ? fixture::HttpRequest() : requests.last();
    }

    // The body's keys in the order sent.
    static QStringList keysOf(const Json &body)
    {
        // The order can only be checked because Json keeps the order of insertion. The expected
        // lists start with type, then name, which a key-sorting type would turn round.
        QStringList keys;
        for (const auto &[key, value] : body.items())
            keys.append(QString::fromStdString(key));
        return keys;
    }
};

TEST_F(SignInCalls, PhoneCodeCheckedByThePortalReplacesPasswordAndDeviceCode)
{
    // The fake portal draws the code while it answers this call, so the call has to succeed before
    // sentCode() is dereferenced on the next line.
    ASSERT_TRUE(await(NasQuelbarTools::getCaptchaSvr(ownerPhone)).status());
    const QString code = *sdk().nas().portal().phoneCodes().sentCode(ownerPhone);

    // The digest, the device code and the foreign domain are passed on purpose: the checks below
    // show that the phone code displaces the first two and that the domain sent is the portal's
    // own host.
    const auto reply = await(NasUser::login(ownerPhone, u"digest"_s, u"device-code"_s, serial(), std::nullopt, code,
                                            u"elsewhere.example"_s));

    ASSERT_TRUE(reply.status()) << reply.toString().toStdString();
    const fixture::HttpRequest request = lastLogin();
    const Json body = request.jsonBody();
    // The list is compared whole, so a pwd_md5 or a key for the device code would fail it as
    // surely as a lost key.
    EXPECT_EQ(keysOf(body), (QStringList{u"type"_s, u"name"_s, u"term_uniq_id"_s, u"svrmode_captcha"_s, u"svrmode_domain"_s}));
    EXPECT_EQ(body["svrmode_domain"], sdk().nas().portalHost().toStdString());
    EXPECT_EQ(request.rawQuery, "nas=FAKENAS0001");
    // The session of the reply's cookies is kept for the calls before the user is stored.
    ASSERT_NE(reply.data().userInfo(), nullptr);
    // Comparing the whole map shows that the sign-in leaves exactly sid and nas. NasUser::login
    // writes them itself; the repository is not involved here.
    EXPECT_EQ(await(LocalStorage::getMap()), (Json{{"sid", reply.data().userInfo()->sessionId}, {"nas", serial()}}));
}

TEST_F(SignInCalls, QrSignInSendsEmptyNameAndDigestAndNeverAPhoneModel)
{
    // A session from before is put in, so that the last check can tell an untouched map from one
    // that was emptied or rewritten.
    await(LocalStorage::putMap(Json{{"sid", "old"}}));
    const auto reply = await(NasUser::login(QString(), QString(), std::nullopt, serial(), u"mobile-session"_s));

    const Json body = lastLogin().jsonBody();
    // Empty name and digest are still sent as keys with empty text, while the absent device code
    // leaves no key at all.
    EXPECT_EQ(keysOf(body), (QStringList{u"type"_s, u"name"_s, u"term_uniq_id"_s, u"pwd_md5"_s, u"mobile_session"_s}));
    EXPECT_EQ(body["name"], "");
    EXPECT_EQ(body["pwd_md5"], "");
    // Refused: the stored map stays as it was.
    EXPECT_FALSE(reply.status());
    EXPECT_EQ(await(LocalStorage::getMap()), (Json{{"sid", "old"}}));
}

TEST_F(SignInCalls, WithoutADeviceSerialNoNasOfItsOwn)
{
    // No serial is passed and SetUp has emptied the map, so the query has to be entirely empty,
    // without even a bare "nas=".
    await(NasUser::login(ownerPhone, NasUser::md5sum(ownerPassword)));
    EXPECT_EQ(lastLogin().rawQuery, "");
}

TEST_F(SignInCalls, TransportFailureIsAFailedReplyWithoutUserRecord)
{
    await(LocalStorage::putMap(Json{{"sid", "old"}, {"nas", "OLD"}}));
    // The connection itself is refused, so there is no HTTP status and no body to build a reply
    // from.
    portal().faults().inject(loginPath, Fault::refuse());

    // NasUser::login turns the failure into a reply with status false, so callers need no try
    // block. NasUser::switchLogin differs: it throws HttpError for the same fault.
    const auto reply = await(NasUser::login(ownerPhone, NasUser::md5sum(ownerPassword), std::nullopt, serial()));

    EXPECT_FALSE(reply.status());
    EXPECT_EQ(reply.err(), NasError::networkError);
    ASSERT_NE(reply.data().error(), nullptr);
    // With no body received, the message is the text of an empty JSON object, not an empty string.
    EXPECT_EQ(reply.data().error()->message, u"{}"_s);
    EXPECT_EQ(await(LocalStorage::getMap()), (Json{{"sid", "old"}, {"nas", "OLD"}}));
}

// This goes through the repository, the layer that records the user, and not through
// NasUser::login alone. A positive status is not enough to be signed in: the data must hold a
// session id that is non-empty text of sensible size and a record naming both user and device.
// Each refused row must leave the user table, isLogin() and the cookies map as they were.
TEST_F(SignInCalls, OnlyASignInWithAUsableSessionIsStored)
{
    // The portal's real sign-in runs and sets its cookie; the body is replaced.
    const auto replacedData = [](Json data) {
        // The data is wrapped in an envelope that claims success, so a row can only be refused for
        // what its data holds. once() limits the fault to a single request.
        return Fault::malformedBody(QByteArray::fromStdString(Json{{"status", true}, {"msg", ""}, {"data", data}}.dump()))
            .once();
    };
    // The session id is left out here: withSession() adds one to a copy, and the row without a
    // session id uses the record as it stands.
    const Json record{{"uname", "U1000"}, {"nas_sn", "FAKENAS0001"}};
    const auto withSession = [&record](Json sid) {
        Json data = record;
        data["sessionid"] = std::move(sid);
        return data;
    };
    struct Case
    {
        const char *name;
        // Without a fault the portal answers by itself, as in the row with the wrong password.
        std::optional<Fault> fault;
        QString password;
        bool forged; // a reply that says yes without a usable session
    };
    // The session id is null, true, an object, an array, a number, an empty text and then 70 *
    // 1024 = 71680 letters. The later rows drop or empty whole fields, and the last two fail
    // without any forged reply.
    const Case cases[] = {
        {"empty data", replacedData(Json::object()), ownerPassword, true},
        {"session id null", replacedData(withSession(nullptr)), ownerPassword, true},
        {"session id true", replacedData(withSession(true)), ownerPassword, true},
        {"session id an object", replacedData(withSession(Json{{"sid", "s"}})), ownerPassword, true},
        {"session id an array", replacedData(withSession(Json::array({"s"}))), ownerPassword, true},
        {"session id a number", replacedData(withSession(123456)), ownerPassword, true},
        {"session id an empty text", replacedData(withSession("")), ownerPassword, true},
        {"session id of 70 kB", replacedData(withSession(std::string(70 * 1024, 'a'))), ownerPassword, true},
        {"session id missing", replacedData(record), ownerPassword, true},
        {"session id without a user record", replacedData(Json{{"sessionid", "s-1"}}), ownerPassword, true},
        {"record naming no user", replacedData(Json{{"sessionid", "s-1"}, {"uname", ""}, {"nas_sn", "FAKENAS0001"}}),
         ownerPassword, true},
        {"record naming no device", replacedData(Json{{"sessionid", "s-1"}, {"uname", "U1000"}}), ownerPassword, true},
        {"data missing", Fault::malformedBody(R"({"status":true,"msg":""})").once(), ownerPassword, true},
        {"wrong password", std::nullopt, u"wrong-pass"_s, false},
        // Always: a refused request may be sent again.
        {"transport failure", Fault::refuse(), ownerPassword, false},
    };
    // The serial is the real one and only the sid is old, so a session written by a refused
    // sign-in shows up as a changed sid.
    const Json stored{{"sid", "old"}, {"nas", serial().toStdString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fault injected without once() would otherwise stay in force for the next row.
        portal().faults().clear();
        if (c.fault)
            portal().faults().inject(loginPath, *c.fault);
        // The map is written again for each row, so one row's damage cannot spread to the next.
        await(LocalStorage::putMap(stored));

        const auto reply = await(sdk().repository().login(ownerPhone, NasUser::md5sum(c.password), {.nasSn = serial()}));

        EXPECT_FALSE(reply.status());
        if (c.forged) {
            // Qt treats a null and an empty QString as equal, so either passes. Only the forged
            // rows are checked, since a real refusal may bring a text of its own.
            EXPECT_EQ(reply.msg(), QString());
            EXPECT_EQ(reply.data().userInfo(), nullptr);
        }
        EXPECT_FALSE(await(database().userDao().getUserInfo()).has_value());
        EXPECT_FALSE(sdk().repository().isLogin());
        // In the forged rows the portal has already sent its session cookie, so this also shows
        // that the cookie alone does not replace the stored session.
        EXPECT_EQ(await(LocalStorage::getMap()), stored);
    }
    // The same sign-in with the portal's own reply is stored, with its session
    // (the device list empties the stored map first).
    portal().faults().clear();
    await(LocalStorage::putMap(Json::object()));
    const auto reply = await(sdk().repository().login(ownerPhone, NasUser::md5sum(ownerPassword), {.nasSn = serial()}));
    ASSERT_TRUE(reply.status()) << reply.toString().toStdString();
    EXPECT_TRUE(sdk().repository().isLogin());
    // The map and the repository must name the same session, or later calls would be sent with a
    // different one from the user's.
    EXPECT_EQ(await(LocalStorage::getMap())["sid"], sdk().repository().sid().toStdString());
}

TEST_F(SignInCalls, LogoutClearsTheUserAndEndsItsSessionOnTheDevice)
{
    sdk().signIn();
    // The record is copied before signing out, because the table is empty afterwards and the
    // expected query is built from its session and serial.
    const SdkUserInfo user = await(database().userDao().getUserInfo())->userInfo;
    // A stale stored map must not be what the device is asked to close.
    await(LocalStorage::putMap(Json{{"sid", "stale"}, {"nas", "STALE"}}));
    // Clearing the log after signing in makes the count of one below cover the sign-out alone.
    sdk().nas().device().server().log().clear();

    EXPECT_TRUE(await(NasUser::logout()).status());

    EXPECT_FALSE(await(database().userDao().getUserInfo()).has_value());
    const auto requests = sdk().nas().device().server().log().withPath(u"/hollvue/user/logout"_s);
    ASSERT_EQ(requests.size(), 1);
    // The session comes from the user record: had the stored map been used, the query would read
    // "sid=stale&nas=STALE".
    EXPECT_EQ(requests.first().rawQuery, (u"sid="_s + user.sessionId + u"&nas="_s + user.nasSN).toLatin1());
    EXPECT_EQ(sdk().nas().device().state().sessionUser(user.sessionId), nullptr);
}

TEST_F(SignInCalls, SwitchUsesAClientOfItsOwnWithoutTheSession)
{
    sdk().signIn();
    const SdkUserInfo user = await(database().userDao().getUserInfo())->userInfo;

    // The reply is not looked at; the test is about the request. The absent code leaves no key of
    // its own in the body below.
    await(NasUser::switchLogin(ownerPhone, serial(), u"OTHERNAS"_s, user.sessionId, std::nullopt, u"OTHERNAS"_s));

    const fixture::HttpRequest request = lastLogin();
    // Although the owner is signed in, the query has no sid. The session travels only in the body,
    // as from_sid.
    EXPECT_EQ(request.rawQuery, "nas=OTHERNAS");
    // The body is compared byte for byte, so the order of the keys counts as well as their values.
    EXPECT_EQ(request.body, R"({"name":"13900000001","from_nas":"FAKENAS0001","to_nas":"OTHERNAS","from_sid":")"
                                + user.sessionId.toLatin1() + R"("})");
}

TEST_F(SignInCalls, SwitchFailsOnTransportErrorsAndStatusesOutside2xx)
{
    // One fault gives no answer at all, the other a complete answer with status 500. Both must
    // reach the caller as HttpError.
    for (Fault fault : {Fault::refuse(), Fault::status(500)}) {
        portal().faults().clear();
        portal().faults().inject(loginPath, fault);
        EXPECT_THROW(await(NasUser::switchLogin(ownerPhone, serial(), serial(), u"s"_s, u"1234"_s, serial())), HttpError);
    }
}

// What the log files of every worker hold, once they have been written.
QString everyLogFile()
{
    // Moving the test clock makes the flush due without a real wait, and draining the events lets
    // it run before the files are read.
    ConnectedSdk::instance().clock().advance(std::chrono::seconds(2)); // the log files' flush
    drainEvents();
    QString logs;
    const QString root = LogImpl::logRoot(LogImpl::Location::forCurrentThread().documentsFolder);
    for (QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        QFile file(files.next());
        // A file that cannot be opened is skipped, so an empty result proves nothing. Callers
        // therefore first require lines they know must be there.
        if (file.open(QIODevice::ReadOnly))
            logs += QString::fromUtf8(file.readAll());
    }
    return logs;
}

TEST_F(SignInCalls, SessionsDigestsAndCodesNeverReachTheLog)
{
    const QString digest = NasUser::md5sum(ownerPassword);
    const QString deviceCode = u"987654"_s;
    // The outcome does not matter here: the call only has to take the digest and the device code
    // past the code that logs sign-in parameters.
    await(NasUser::login(ownerPhone, digest, deviceCode, serial()));
    sdk().signIn();
    const QString sid = await(database().userDao().getUserInfo())->userInfo.sessionId;
    // A reply that is no envelope is logged whole.
    sdk().nas().device().server().faults().inject(
        u"/hollvue/user/getUserList"_s,
        Fault::answer(fixture::HttpResponse::json(Json{{"sessionid", sid.toStdString()}, {"captcha", "135790"}})));
    await(NasUser::getUserList());
    const QString logs = everyLogFile();
    // These lines must be present first, or the search for secrets would pass on a log that holds
    // nothing.
    ASSERT_TRUE(logs.contains(u"login params : "_s));
    ASSERT_TRUE(logs.contains(u"/hollvue/user/getUserList"_s));
    for (const QString &secret : {sid, digest, deviceCode, u"135790"_s})
        EXPECT_FALSE(logs.contains(secret)) << secret.toStdString();
}

TEST_F(SignInCalls, PhoneNumbersSerialsSignaturesQrCodesAndShareKeysNeverReachTheLog)
{
    // The capture has to exist before the first call, since the requests below are checked through
    // the lines it collects.
    CapturedLog log;
    // The QR code comes first, as on the sign-in page: signed in, the request
    // would go to whichever server is chosen, and the device on the local
    // network gives no sign-in codes.
    const QString wsPath = await(NasUser::getLoginBarcodeInfo()).data().ws_path();
    const QString qrCode = QUrlQuery(QUrl(wsPath)).queryItemValue(u"code"_s);
    // Every text contains the empty text, so an empty code would make the search at the end fail
    // for the wrong reason.
    ASSERT_FALSE(qrCode.isEmpty());
    Log::i(u"Uri.parse(wsUrl) :"_s + wsPath); // as the QR panel's socket writes it
    sdk().signIn();
    const QString sid = await(database().userDao().getUserInfo())->userInfo.sessionId;
    ASSERT_TRUE(await(NasQuelbarTools::getNasListByPhone(ownerPhone)).status());
    const std::optional<QString> signature =
        portal().log().withPath(u"/tools/getNasListByPhone"_s).last().queryValue(u"sign"_s);
    // The signature is dereferenced in the loop below, so the test has to stop here when the
    // request carried none.
    ASSERT_TRUE(signature.has_value());
    const QString shareKey = u"RW-share-key-0042"_s;
    // Whether the key is accepted is of no interest; only the way its request is logged is
    // checked.
    await(NasSync::checkSecret(shareKey));

    const QString logs = log.text();
    ASSERT_TRUE(logs.contains(u"login params : "_s));
    ASSERT_TRUE(logs.contains(u"signValue :***"_s));
    ASSERT_TRUE(logs.contains(u"Uri.parse(wsUrl) :"_s));
    ASSERT_TRUE(logs.contains(u"secret/check?key=***"_s));
    EXPECT_TRUE(logs.contains(u"***0001"_s)) << "the phone number's last 4 digits";
    for (const QString &secret : {ownerPhone, serial(), sid, *signature, qrCode, shareKey})
        EXPECT_FALSE(logs.contains(secret)) << secret.toStdString();
}

// Where the device is and what it answers stay out of the log: the probes of
// its addresses with their home check, the requests made there, and a reply
// that cannot be read.
TEST_F(SignInCalls, TheDevicesAddressesAndRepliesNeverReachTheLog)
{
    // The workers log too: what is counted is what this test added.
    const QStringList hidden{sdk().wiredUri().authority(), sdk().wirelessUri().authority(),
                             sdk().relayUri().authority(), u"private-file-listing"_s, u" data:{"_s};
    const QStringList written{u"server manager server:"_s, u"/hollvue/user/getUserList"_s};
    // Returns one count for each text, in the order of the list, so two results can be compared
    // place by place.
    const auto count = [](const QString &logs, const QStringList &texts) {
        QList<qsizetype> counts;
        for (const QString &text : texts)
            counts.append(logs.count(text));
        return counts;
    };
    // The files still hold the lines of earlier tests, so this snapshot is the base for both
    // comparisons below.
    const QString earlier = everyLogFile();
    sdk().signIn();
    // The probes ask the device's addresses, so they have to finish if their lines are to be part
    // of the comparison.
    sdk().waitForProbeSetsToEnd();
    // The body is plain text sent with status 200, so the request itself succeeds and only reading
    // the reply fails.
    const QByteArray body = "private-file-listing MSG_NAS_CONNECTION_LOST";
    sdk().nas().device().server().faults().inject(
        u"/hollvue/user/getUserList"_s, Fault::answer(fixture::HttpResponse::text(200, body)).once());
    await(NasUser::getUserList());

    // The workers write their lines in batches of their own.
    QString logs;
    // Both kinds of line must have grown in number before the hidden texts are compared. The poll
    // keeps its last snapshot in logs, so the final check uses the very text that satisfied it.
    ASSERT_TRUE(pollUntil([&] {
        logs = everyLogFile();
        const QList<qsizetype> now = count(logs, written);
        const QList<qsizetype> before = count(earlier, written);
        return now[0] > before[0] && now[1] > before[1];
    })) << "the probes and the request were not logged";
    // The counts must be equal, not zero: a text found three times before must still be found
    // exactly three times.
    EXPECT_EQ(count(logs, hidden), count(earlier, hidden)) << hidden.join(u", "_s).toStdString();
}

} // namespace
