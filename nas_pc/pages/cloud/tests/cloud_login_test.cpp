// Binding through the browser: the login address opens only when safe, and a
// callback handed over by a later launch binds only the drive whose login
// this client started, once and within 10 minutes. The demo console ends a
// started login as the browser would.
#include "browser_stand_in.h"
#include "cloud_test_support.h"
#include "log_capture.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/router/locator.h"
#include "nas_core/utils/protocol_handler.h"
#include "nas_pc/pages/cloud/baidu/baidu_sdk.h"
#include "nas_pc/pages/cloud/cloud_events.h"
#include "nas_pc/pages/cloud/cloud_login.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_sdk.h"
#include "testing/demo/demo_cloud_login.h"
#include "testing/device/pan_drives.h"

#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Holds what a login needs on the client's side. The tests make the listeners themselves as
// locals, so these are gone before the destructor removes the drives they were given.
class CloudLoginTest : public ::testing::Test
{
protected:
    // The random part of the name keeps `running` apart from a real client and from other test
    // runs on the same machine, so a callback reaches this test alone.
    CloudLoginTest()
        : instanceName(u"cloud-login-test-"_s + QUuid::createUuid().toString(QUuid::Id128))
        , running(u"quelbar"_s, instanceName)
    {
        running.listen({u"client"_s});
        baidu = Locator::instance().put(std::make_unique<BaiduSdk>());
        mobile = Locator::instance().put(std::make_unique<MobileCloudSdk>());
    }
    ~CloudLoginTest() override
    {
        // The Locator owns both drives; removing them here, in the destructor's body, ends them
        // while `running`, `browser` and `env` still exist.
        Locator::instance().remove<BaiduSdk>();
        Locator::instance().remove<MobileCloudSdk>();
    }

    // A later launch hands `url` over, as the browser makes the system do.
    void launchWith(const QString &url)
    {
        // The spy must listen before the hand-over, or a quick delivery would go unseen and the
        // wait below would have nothing to end it.
        QSignalSpy delivered(&running, &ProtocolHandler::activationRequested);
        ProtocolHandler later(u"quelbar"_s, instanceName);
        ASSERT_TRUE(later.forwardToRunningInstance({u"client"_s, url}));
        processEventsUntil([&delivered] { return !delivered.isEmpty(); });
        // Delivery is only the start: tests count requests as soon as this returns, so what the
        // callback set off needs its turn first.
        CloudEnvironment::settle();
    }

    // Members are built in this order: `env` comes before all that may use the device, and
    // `instanceName` before `running`, which is constructed from it.
    CloudEnvironment env;
    BrowserStandIn browser;
    QString instanceName;
    ProtocolHandler running;
    BaiduSdk *baidu = nullptr;
    MobileCloudSdk *mobile = nullptr;
};

TEST_F(CloudLoginTest, TheDevicesLoginPageOpensAndItsCallbackBindsTheDrive)
{
    CapturedLog log;
    CloudLoginListener listener(baidu, &running);
    int bindings = 0;
    const EventSubscription heard = NasEventBus::on<CloudBindingSuccessEvent>([&bindings](const auto &) { ++bindings; });
    env.run(startCloudLogin(baidu));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().path(), u"/panlogin/baidu"_s);

    // The device's page sends the browser back with a token in the fragment.
    launchWith(u"quelbar://baidu#access_token=demo.baidu%2Btoken&expires_in=2592000"_s);
    env.advance(2s);
    // The token goes on exactly as the fragment spells it: `%2B` is not decoded to `+`, and
    // `expires_in` is left out.
    EXPECT_EQ(CloudEnvironment::bodyOf("pan/panInit"), QByteArray(R"({"panType":"Baidu","access_token":"demo.baidu%2Btoken"})"));
    EXPECT_EQ(baidu->accessToken, u"demo.baidu%2Btoken"_s);
    EXPECT_TRUE(baidu->isBound.value());
    EXPECT_EQ(bindings, 1);
    const QString lines = log.text();
    // Shows that the log did record the request; without this, an empty log would pass the next
    // check too.
    EXPECT_TRUE(lines.contains(u"pan/panInit"_s));
    EXPECT_FALSE(lines.contains(u"demo.baidu"_s)); // the token stays out of the log
}

TEST_F(CloudLoginTest, TheDemoConsoleEndsTheLoginsThisClientStarted)
{
    CloudLoginListener baiduListener(baidu, &running);
    CloudLoginListener mobileListener(mobile, &running);
    const fixture::DeviceContent &device = CloudEnvironment::content();
    EXPECT_TRUE(completeCloudLogin(device, u"baidu"_s, instanceName).contains(u"no client has asked"_s));
    EXPECT_TRUE(completeCloudLogin(device, u"dropbox"_s, instanceName).contains(u"baidu or mobile139"_s));

    // The list's type is spelled out because the two pointers have different classes, from which
    // no common type would be deduced.
    for (CloudSdk *sdk : std::initializer_list<CloudSdk *>{baidu, mobile}) {
        SCOPED_TRACE(sdk->panType().toStdString());
        env.run(startCloudLogin(sdk));
        // Drops the requests of starting the login, so the count below covers this drive's
        // callback alone.
        CloudEnvironment::clearLog();
        QSignalSpy delivered(&running, &ProtocolHandler::urlReceived);
        EXPECT_TRUE(completeCloudLogin(device, sdk->panType().toLower(), instanceName).contains(u"login is done"_s));
        processEventsUntil([sdk] { return sdk->isBound.value(); });
        EXPECT_TRUE(sdk->isBound.value());
        EXPECT_EQ(CloudEnvironment::requestsTo("pan/panInit"), 1);
        // Fatal, because `first()` below needs an element.
        ASSERT_EQ(delivered.size(), 1);
        EXPECT_EQ(delivered.first().first().toUrl().toEncoded(), fixture::cloudLoginCallback(sdk->panType()));
        // Done: the device asks for a new login first.
        EXPECT_TRUE(completeCloudLogin(device, sdk->panType(), instanceName).contains(u"no client has asked"_s));
    }
}

TEST_F(CloudLoginTest, TheDemoConsoleSaysWhenNoClientListens)
{
    // Asked by a client that has gone since.
    CloudEnvironment::content().cloudLoginsAsked.insert(u"Baidu"_s);
    // The entry made by hand gets the console past its "no client has asked" answer to the
    // hand-over, which finds nobody: `running` listens under the name without "-gone".
    EXPECT_EQ(completeCloudLogin(CloudEnvironment::content(), u"baidu"_s, instanceName + u"-gone"_s),
              u"Cloud: no running client listens on "_s + instanceName + u"-gone"_s);
    CloudEnvironment::content().cloudLoginsAsked.clear();
}

TEST_F(CloudLoginTest, ChinaMobileBindsWithTheUuidOfItsLoginAddress)
{
    CloudLoginListener listener(mobile, &running);
    env.run(startCloudLogin(mobile));
    EXPECT_EQ(mobile->uuid, u"uuid-Mobile139"_s);
    launchWith(u"quelbar://mobile139?access_token=ignored"_s);
    env.advance(2s);
    // The uuid kept since the login started is what binds this drive; the token in the callback's
    // query does not reach the device.
    EXPECT_EQ(CloudEnvironment::bodyOf("pan/panInit"), QByteArray(R"({"panType":"Mobile139","uuid":"uuid-Mobile139"})"));
    EXPECT_TRUE(mobile->isBound.value());
}

TEST_F(CloudLoginTest, ForgedOrLateCallbacksAreRefused)
{
    CloudLoginListener baiduListener(baidu, &running);
    CloudLoginListener mobileListener(mobile, &running);
    struct Case
    {
        const char *name;
        bool loginStarted;
        std::chrono::seconds waited;
        QString url;
    };
    // "No login started" must stay first, as later cases start logins that a refused callback may
    // leave open. With a user part or a port the URL's host is still `baidu`, so comparing hosts
    // alone would accept both. 601 s is one second past the 10 minutes.
    const std::vector<Case> cases{
        {"no login started", false, 0s, u"quelbar://baidu#access_token=x"_s},
        {"another host", true, 0s, u"quelbar://evil#access_token=x"_s},
        {"a user part", true, 0s, u"quelbar://me@baidu#access_token=x"_s},
        {"a port", true, 0s, u"quelbar://baidu:80#access_token=x"_s},
        {"after 10 minutes", true, 601s, u"quelbar://baidu#access_token=x"_s},
    };
    for (const Case &tried : cases) {
        SCOPED_TRACE(tried.name);
        // Starting anew in each case counts the wait from that case's own login, not from an
        // earlier one.
        if (tried.loginStarted)
            env.run(startCloudLogin(baidu));
        env.advance(tried.waited, 1s);
        CloudEnvironment::clearLog();
        launchWith(tried.url);
        EXPECT_EQ(CloudEnvironment::requestsTo("pan/panInit"), 0);
        EXPECT_FALSE(baidu->isBound.value());
    }
}

TEST_F(CloudLoginTest, ACallbackIsTakenOnceAndOnlyForItsOwnDrive)
{
    CloudLoginListener baiduListener(baidu, &running);
    CloudLoginListener mobileListener(mobile, &running);
    env.run(startCloudLogin(baidu));
    CapturedLog log;
    launchWith(u"quelbar://mobile139#access_token=forgedsecret"_s); // China Mobile's login was never started
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/panInit"), 0);
    launchWith(u"quelbar://baidu#access_token=first"_s);
    launchWith(u"quelbar://baidu#access_token=second"_s);
    // The first Baidu callback uses up the started login, so the second finds none: one request,
    // and the token stays "first".
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/panInit"), 1);
    EXPECT_EQ(baidu->accessToken, u"first"_s);
    EXPECT_FALSE(log.text().contains(u"forgedsecret"_s));
}

TEST_F(CloudLoginTest, ACallbackWithoutATokenInItsFragmentSendsNothing)
{
    CloudLoginListener listener(baidu, &running);
    env.run(startCloudLogin(baidu));
    // The login is open and the host is right, so only the token's place, in the query instead of
    // the fragment, can be the reason for refusal.
    launchWith(u"quelbar://baidu?access_token=inTheQuery"_s);
    EXPECT_EQ(CloudEnvironment::requestsTo("pan/panInit"), 0);
    // With no request there is no reply to end a loading display, so none may be left showing.
    EXPECT_FALSE(DialogHost::instance()->isLoading());
}

TEST(CloudLoginAddress, OpensOnlyHttpsOrLoopbackHttp)
{
    EXPECT_TRUE(isOpenableLoginUrl(QUrl(u"https://openapi.baidu.com/oauth/2.0/authorize?x=1"_s)));
    EXPECT_TRUE(isOpenableLoginUrl(QUrl(u"http://127.0.0.2:8080/panlogin/baidu"_s)));
    EXPECT_FALSE(isOpenableLoginUrl(QUrl(u"http://login.example/panlogin"_s)));
    // An address in the local network is not loopback, so plain http is refused there as well.
    EXPECT_FALSE(isOpenableLoginUrl(QUrl(u"http://192.168.1.2/panlogin"_s)));
    EXPECT_FALSE(isOpenableLoginUrl(QUrl(u"file:///etc/passwd"_s)));
    EXPECT_FALSE(isOpenableLoginUrl(QUrl(u"javascript:alert(1)"_s)));
}

} // namespace
