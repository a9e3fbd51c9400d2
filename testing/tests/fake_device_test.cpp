/*
 * Checks the fake device over real HTTP on loopback addresses, and its session bookkeeping
 * directly. The fixture registers one user, opens a session and starts listening; call() then
 * sends a GET with a chosen query and hands back the reply body, which the tests compare as exact
 * text. Calls are tried with and without a valid sid and nas to show which of them need a session.
 * The last test uses a DeviceState alone, without a network.
 */
#include "testing/device/fake_device.h"
#include "testing/tests/network_test_support.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace fixture;
using namespace fixture::test;

namespace {

const QString phone = QStringLiteral("13900000001");

// A device with one signed-in user, listening on 127.0.0.2. A failed ASSERT in SetUp keeps the
// test body from running, so tests may use sid and wired unchecked.
class FakeDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.state().addUser({phone, QStringLiteral("owner"), QStringLiteral("e10adc3949ba59abbe56e057f20f883e"), true});
        // The user must be added first: a session for an unknown phone comes back empty.
        sid = device.state().openSession(phone);
        ASSERT_FALSE(sid.isEmpty());
        const auto listening = device.listen(QHostAddress(QStringLiteral("127.0.0.2")));
        ASSERT_TRUE(listening);
        wired = *listening;
    }

    // Returns the body whatever the HTTP status. A timeout gives a text that matches no expected
    // reply, since ASSERT cannot be used in a function that returns a value.
    QByteArray call(const Endpoint &endpoint, const QString &path, const QList<std::pair<QString, QString>> &query)
    {
        QUrl url = urlOf(endpoint, path);
        QUrlQuery items;
        for (const auto &[key, value] : query)
            items.addQueryItem(key, value);
        url.setQuery(items);
        QNetworkReply *reply = manager->get(QNetworkRequest(url));
        if (!waitForFinished(reply))
            return "timed out";
        reply->deleteLater();
        return reply->readAll();
    }

    FakeDevice device;
    QString sid;
    Endpoint wired;
    std::unique_ptr<QNetworkAccessManager> manager = makeManager();
};

// One row of the probe table. A false rightSid or rightNas, or a true closeSession, spoils one
// part of an otherwise valid request; name becomes the test's suffix.
struct ProbeCase
{
    const char *name;
    bool rightSid;
    bool rightNas;
    bool closeSession;
    QByteArray reply;
};

class Probe : public FakeDeviceTest, public ::testing::WithParamInterface<ProbeCase>
{
};

TEST_P(Probe, AnswersByTheSession)
{
    const ProbeCase &c = GetParam();
    const QString usedSid = c.rightSid ? sid : QStringLiteral("0123456789abcdef");
    // Closed after SetUp opened it, so the sid sent below was valid once.
    if (c.closeSession)
        device.state().closeSession(sid);
    const QString nas = c.rightNas ? device.state().serial() : QStringLiteral("OTHERNAS");
    const QByteArray reply = call(wired, QStringLiteral("/hollvue/user/isHomeNas"),
                                  {{QStringLiteral("t"), QStringLiteral("1700000000000000")},
                                   {QStringLiteral("sid"), usedSid},
                                   {QStringLiteral("nas"), nas}});
    EXPECT_EQ(reply, c.reply);
}

// Three different causes give one and the same message, so the reply does not tell a caller which
// part was wrong.
INSTANTIATE_TEST_SUITE_P(
    Table, Probe,
    ::testing::Values(ProbeCase{"ValidSession", true, true, false, R"({"status":true,"msg":"","data":{}})"},
                      ProbeCase{"UnknownSid", false, true, false,
                                R"({"status":false,"msg":"MSG_SID_NAS_INVALID","data":{}})"},
                      ProbeCase{"OtherDevice", true, false, false,
                                R"({"status":false,"msg":"MSG_SID_NAS_INVALID","data":{}})"},
                      ProbeCase{"ClosedSession", true, true, true,
                                R"({"status":false,"msg":"MSG_SID_NAS_INVALID","data":{}})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FakeDeviceTest, ProbeWithoutSessionKeysFails)
{
    EXPECT_EQ(call(wired, QStringLiteral("/hollvue/user/isHomeNas"), {}),
              R"({"status":false,"msg":"MSG_SID_NAS_INVALID","data":{}})");
}

TEST_F(FakeDeviceTest, AnswersOnEachOfItsAddresses)
{
    // A second listen adds an address: wired is still called after it.
    const auto wireless = device.listen(QHostAddress(QStringLiteral("127.0.0.3")));
    ASSERT_TRUE(wireless);
    const QList<std::pair<QString, QString>> session{{QStringLiteral("sid"), sid},
                                                     {QStringLiteral("nas"), device.state().serial()}};
    EXPECT_EQ(call(wired, QStringLiteral("/hollvue/user/isHomeNas"), session),
              R"({"status":true,"msg":"","data":{}})");
    EXPECT_EQ(call(*wireless, QStringLiteral("/hollvue/user/isHomeNas"), session),
              R"({"status":true,"msg":"","data":{}})");

    const auto &log = device.server().log().entries();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].localAddress, QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(log[1].localAddress, QHostAddress(QStringLiteral("127.0.0.3")));
    EXPECT_EQ(log[1].localPort, wireless->port);
}

TEST_F(FakeDeviceTest, NewCallIsOneEntryWithTheSessionChecked)
{
    // Access is left at its default here, which refuses a call without a session before the
    // handler runs, so call.user may be dereferenced.
    device.on("GET", QStringLiteral("misc"), QStringLiteral("whoami"), [](const DeviceCall &call) {
        return HttpResponse::success({{"name", call.user->name.toStdString()}, {"nas", call.state.serial().toStdString()}});
    });
    // The part matched by * arrives as a list of segments: "a" and "b" join to "a/b". Access::Open
    // lets the call through without sid or nas.
    device.on("GET", QStringLiteral("misc"), QStringLiteral("open/*"), [](const DeviceCall &call) {
        return HttpResponse::success(call.request.wildcardTail.join(u'/').toStdString());
    }, FakeDevice::Access::Open);

    EXPECT_EQ(call(wired, QStringLiteral("/hollvue/misc/whoami"),
                   {{QStringLiteral("sid"), sid}, {QStringLiteral("nas"), device.state().serial()}}),
              R"({"status":true,"msg":"","data":{"name":"owner","nas":"FAKENAS0001"}})");
    EXPECT_EQ(call(wired, QStringLiteral("/hollvue/misc/whoami"), {}),
              R"({"status":false,"msg":"MSG_SID_NAS_INVALID","data":{}})");
    EXPECT_EQ(call(wired, QStringLiteral("/hollvue/misc/open/a/b"), {}), R"({"status":true,"msg":"","data":"a/b"})");
}

TEST_F(FakeDeviceTest, PicturesComeWithASessionAndAnUploadedPhotoIsKept)
{
    device.content().addFile(QStringLiteral("owner"), QStringLiteral("/Photos/a.jpg"), "jpeg bytes");
    const QList<std::pair<QString, QString>> session{{QStringLiteral("sid"), sid},
                                                     {QStringLiteral("nas"), device.state().serial()}};
    // The first segment after thumbnail is the user's name and the rest the file's path, so
    // owner/Photos/a.jpg finds /Photos/a.jpg of owner; the name alone is no file.
    EXPECT_EQ(call(wired, QStringLiteral("/hollvue/fs/thumbnail/owner/Photos/a.jpg"), session), "jpeg bytes");
    EXPECT_EQ(call(wired, QStringLiteral("/hollvue/fs/thumbnail/owner/Photos/b.jpg"), session), "no such file");
    EXPECT_EQ(call(wired, QStringLiteral("/hollvue/fs/thumbnail/owner"), session), "not a file");
    EXPECT_EQ(call(wired, QStringLiteral("/hollvue/fs/thumbnail/owner/Photos/a.jpg"), {}),
              R"({"status":false,"msg":"MSG_SID_NAS_INVALID","data":{}})");

    const QString photo = QStringLiteral("/user/photo/owner.png");
    const QList<std::pair<QString, QString>> sidOnly{{QStringLiteral("sid"), sid}};
    // Asked before the upload, so that the bytes read later can only come from it. This path needs
    // no nas, only the sid.
    EXPECT_EQ(call(wired, photo, sidOnly), "no such picture");
    QUrl upload = urlOf(wired, QStringLiteral("/hollvue/user/uploadPhoto"));
    // The upload names no user: the session's sid decides whose picture it becomes.
    upload.setQuery(QStringLiteral("sid=") + sid + QStringLiteral("&nas=") + device.state().serial());
    QNetworkRequest request(upload);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply *reply = manager->post(request, QByteArrayLiteral("png bytes"));
    ASSERT_TRUE(waitForFinished(reply));
    reply->deleteLater();
    EXPECT_EQ(reply->readAll(), R"({"status":true,"msg":"","data":{}})");
    EXPECT_EQ(call(wired, photo, sidOnly), "png bytes");
    EXPECT_EQ(call(wired, photo, {}), R"({"status":false,"msg":"MSG_SID_NAS_INVALID","data":{}})");
}

TEST(DeviceState, SessionsBelongToKnownUsers)
{
    DeviceState state(QStringLiteral("NAS1"));
    EXPECT_TRUE(state.openSession(phone).isEmpty());
    state.addUser({phone, QStringLiteral("a"), QString(), false});
    // The same phone replaces the earlier entry instead of adding one: one user is left, named b.
    state.addUser({phone, QStringLiteral("b"), QString(), true});
    ASSERT_EQ(state.users().size(), 1);
    EXPECT_EQ(state.user(phone)->name, QStringLiteral("b"));

    const QString first = state.openSession(phone);
    const QString second = state.openSession(phone);
    EXPECT_NE(first, second);
    // Compares pointers, so the session must lead to the very entry in the state; a sid asked for
    // with another serial gives null.
    EXPECT_EQ(state.sessionUser(first, QStringLiteral("NAS1")), state.user(phone));
    EXPECT_EQ(state.sessionUser(first, QStringLiteral("NAS2")), nullptr);
    state.closeSession(first);
    EXPECT_EQ(state.sessionUser(first, QStringLiteral("NAS1")), nullptr);
    EXPECT_NE(state.sessionUser(second, QStringLiteral("NAS1")), nullptr);
}

} // namespace
