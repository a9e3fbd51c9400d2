// The URLs that image views and the player load from the device directly.
#include "connected_sdk_support.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/struct/string_extension.h"
#include "nas_sdk/tests/qstring_printer.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tests share one connected SDK, so each starts by resetting it. Thumbnail keeps a pointer to
// the repository between calls; it is cleared after each test so that it doesn't reach into the
// next one.
class MediaUrls : public testing::Test
{
protected:
    void SetUp() override
    {
        sdk().reset();
        Thumbnail::setUserRepository(&sdk().repository());
    }
    void TearDown() override { Thumbnail::setUserRepository(nullptr); }

    static ConnectedSdk &sdk() { return ConnectedSdk::instance(); }
};

TEST_F(MediaUrls, SignedInUrlsCarryTheSessionAndEncodeThePath)
{
    sdk().signIn();
    // The URLs begin with the address of the current server, so the LAN connection must be up
    // before they are compared.
    ASSERT_TRUE(sdk().waitForStatus(sdk().wiredUri(), ServerConnectivity::lan));
    const QString server = sdk().wiredUri().toString();
    const QString session = u"sid="_s + sdk().repository().sid() + u"&nas="_s + sdk().repository().sn();
    ASSERT_FALSE(sdk().repository().sid().isEmpty());
    const QString path = u"/photos/a#1 b.jpg"_s;
    // A raw "#" would start the fragment and cut off the rest of the path along with the session.
    const QString encoded = u"/photos/a%231%20b.jpg"_s;

    // generate() adds the session to the path as it is, with neither server nor encoding.
    EXPECT_EQ(Thumbnail::generate(path), path + u'?' + session);
    EXPECT_EQ(Thumbnail::thumbnail(path, u"U1000"_s), server + u"/hollvue/fs/thumbnail/U1000"_s + encoded + u'?' + session);
    EXPECT_EQ(Thumbnail::thumbnailHigh(path, u"U1000"_s),
              server + u"/hollvue/fs/thumbnail/U1000"_s + encoded + u"?quality=High&"_s + session);
    EXPECT_EQ(Thumbnail::normal(path, u"U1000"_s),
              server + u"/hollvue/fs/file/U1000"_s + encoded + u"?quality=Normal&"_s + session);
    EXPECT_EQ(Thumbnail::origin(path, u"U1000"_s),
              server + u"/hollvue/fs/file/U1000"_s + encoded + u"?quality=Origin&"_s + session);
    EXPECT_EQ(Thumbnail::srt(path, u"U1000"_s), server + u"/hollvue/fs/file/U1000"_s + encoded + u'?' + session);
    EXPECT_EQ(Thumbnail::movieWallPosterUrl(path), server + u"/hollvue/fs/file"_s + encoded + u'?' + session);
    // The caller's options bring their own "?", so the session has to follow with "&".
    EXPECT_EQ(Thumbnail::playUrl(path, u"?caps=demax&ffmode=3"_s, u"U1000"_s),
              server + u"/hollvue/media/play/U1000"_s + encoded + u"?caps=demax&ffmode=3&"_s + session);
}

TEST_F(MediaUrls, SessionValuesAreEncodedLikeEveryQueryValue)
{
    SdkUserInfo user;
    user.uname = u"U1000"_s;
    // Each of these characters has a meaning in a query: a raw "&" would end the value early, and
    // "+" may be read as a blank.
    user.sessionId = u"a&b=c+d%e f"_s;
    user.nasSN = u"SN&x=1"_s;
    user.profilePhoto = u"/avatar.png"_s;
    await(database().userDao().login(user));
    // The login goes to the database, and the repository learns of it later through the event
    // loop.
    ASSERT_TRUE(processEventsUntil([&] { return sdk().repository().sid() == user.sessionId; }));
    const QString session = u"sid=a%26b%3Dc%2Bd%25e%20f&nas=SN%26x%3D1"_s;
    const QString path = u"/photos/a.jpg"_s;

    for (const QString &url :
         {Thumbnail::generate(path), Thumbnail::thumbnail(path, u"U1000"_s), Thumbnail::thumbnailHigh(path, u"U1000"_s),
          Thumbnail::normal(path, u"U1000"_s), Thumbnail::origin(path, u"U1000"_s), Thumbnail::srt(path, u"U1000"_s),
          Thumbnail::movieWallPosterUrl(path), Thumbnail::playUrl(path, u"?caps=demax"_s, u"U1000"_s)}) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_TRUE(url.endsWith(session));
        // Parsed while still encoded and decoded value by value, as a receiver would do it, so the
        // original text must come back whole.
        const QUrlQuery query(QUrl(url).query(QUrl::FullyEncoded));
        EXPECT_EQ(query.queryItemValue(u"sid"_s, QUrl::FullyDecoded), user.sessionId);
        EXPECT_EQ(query.queryItemValue(u"nas"_s, QUrl::FullyDecoded), user.nasSN);
    }
    // The avatar's URL ends with the session alone, without the serial.
    EXPECT_TRUE(sdk().repository().getUserLogoUri().endsWith(u"/avatar.png?sid=a%26b%3Dc%2Bd%25e%20f"_s));
}

// Without a user the portal's https address stands in for the device, and both keys stay in the
// query with empty values.
TEST_F(MediaUrls, NobodySignedInGivesEmptySessionOnThePortal)
{
    EXPECT_EQ(Thumbnail::srt(u"/a.srt"_s, u"U1000"_s),
              u"https://"_s + sdk().nas().portalHost() + u"/hollvue/fs/file/U1000/a.srt?sid=&nas="_s);
}

// Port 80 is dropped for http and 443 for https, while other ports stay. An IPv6 host keeps its
// brackets, without which its colons would run into the port.
TEST(ServerOrigin, DefaultPortsAreLeftOut)
{
    const struct
    {
        const char *uri;
        QString origin;
    } cases[] = {
        {"http://192.168.1.20", u"http://192.168.1.20"_s},
        {"http://192.168.1.20:80", u"http://192.168.1.20"_s},
        {"http://192.168.1.20:8080", u"http://192.168.1.20:8080"_s},
        {"https://10.0.0.5:443", u"https://10.0.0.5"_s},
        {"https://10.0.0.5:8443", u"https://10.0.0.5:8443"_s},
        {"https://[fd00::1]:8443", u"https://[fd00::1]:8443"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Thumbnail::serverOrigin(QUrl(QString::fromLatin1(c.uri))), c.origin) << c.uri;
}

} // namespace
