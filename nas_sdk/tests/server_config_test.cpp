// Probe sets against the fake device's wired and wireless addresses and the
// portal's relay, with each address's answer scripted, and the choice of set.
#include "connected_sdk_support.h"
#include "nas_sdk/server/constants_io.h"
#include "nas_sdk/server/server_config.h"

#include <gtest/gtest.h>

using fixture::Fault;
using fixture::HttpResponse;

namespace {

// The device and the portal are probed at this same path, so one name serves to script both
// servers and to find the probes in their logs.
const QString probePath = QStringLiteral("/hollvue/user/isHomeNas");

// How one address answers its probe.
struct Answer
{
    // The default is absent, so a value-initialised Answer means that the set has no such address.
    // The two fields below matter for reply alone.
    enum Kind { absent, reply, refuse, garbage, hold } kind = absent;
    bool status = false;
    const char *msg = "";
};

constexpr Answer none{};
constexpr Answer ok{Answer::reply, true, ""};
constexpr Answer refused{Answer::refuse};
constexpr Answer garbled{Answer::garbage};
constexpr Answer held{Answer::hold};
// An envelope that arrives but says false. Through the relay, its msg decides which cause of
// disconnection the set reports.
constexpr Answer says(const char *msg)
{
    return {Answer::reply, false, msg};
}

// Gives no fault for an absent address, as there is nothing to script for it. Callers must test
// the result before they use it.
std::optional<Fault> faultOf(const Answer &answer)
{
    switch (answer.kind) {
    case Answer::absent:
        return std::nullopt;
    case Answer::reply:
        return Fault::answer(HttpResponse::envelope(answer.status, QString::fromLatin1(answer.msg)));
    case Answer::refuse:
        return Fault::refuse();
    case Answer::garbage:
        // The answer does arrive over HTTP, but its body is no reply envelope.
        return Fault::answer(HttpResponse::text(502, "<html>bad gateway</html>"));
    case Answer::hold:
        // The request is taken and left unanswered until releaseHeldReplies() is called, which
        // keeps a probe pending for as long as a test needs.
        return Fault::hold();
    }
    return std::nullopt;
}

class ProbeSet : public ::testing::Test
{
protected:
    // The connected SDK is one instance shared by all the tests, so whatever an earlier test left
    // in it has to go first.
    void SetUp() override { sdk.reset(); }

    // Scripts the three addresses and makes a set of the present ones.
    std::shared_ptr<ServerConfig> makeSet(Answer wired, Answer wireless, Answer relay,
                                          NetworkConnectivity connectivity = NetworkConnectivity::wifi,
                                          qint64 userId = 1)
    {
        const auto at = [](const char *address) { return QHostAddress(QString::fromLatin1(address)); };
        // Both local addresses belong to one server with one list of faults. Without onlyAt() the
        // answer scripted for one address would also be given at the other.
        if (auto fault = faultOf(wired))
            sdk.nas().device().server().faults().inject(probePath, fault->onlyAt(at(fixture::FakeDevice::wiredAddress)));
        if (auto fault = faultOf(wireless))
            sdk.nas().device().server().faults().inject(
                probePath, fault->onlyAt(at(fixture::FakeDevice::wirelessAddress)));
        // A set has a relay in any case, so an absent one is scripted as ok. That also keeps
        // faultOf() from returning an empty optional, which is dereferenced here.
        sdk.nas().portal().server().faults().inject(probePath, *faultOf(relay.kind == Answer::absent ? ok : relay));
        // An absent local address is passed as an empty string, for which ServerConfig makes no
        // server: lanServer() or wlanServer() is then null.
        return std::make_shared<ServerConfig>(connectivity,
                                              wired.kind == Answer::absent ? QString() : sdk.nas().wired().authority(),
                                              sdk.nas().portalHost(), userId,
                                              wireless.kind == Answer::absent ? QString()
                                                                              : sdk.nas().wireless().authority(),
                                              sdk.nas().device().state().serial());
    }

    // Makes a set and waits until its probes have ended. The scripts are then cleared on both
    // servers, so that an answer nobody asked for cannot reach the next set that the same test
    // makes.
    std::shared_ptr<ServerConfig> probed(Answer wired, Answer wireless, Answer relay,
                                         NetworkConnectivity connectivity = NetworkConnectivity::wifi,
                                         qint64 userId = 1)
    {
        auto config = makeSet(wired, wireless, relay, connectivity, userId);
        await(config->start());
        sdk.nas().device().server().faults().clear();
        sdk.nas().portal().server().faults().clear();
        return config;
    }

    ConnectedSdk &sdk = ConnectedSdk::instance();
};

enum class Chosen { wired, wireless, relay };

// The scripted answers of the three addresses, followed by the server, the connection class and
// the cause that the set must end with.
struct ProbeCase
{
    const char *name;
    Answer wired, wireless, relay;
    Chosen chosen;
    ServerConnectivity connectivity;
    ServerDisconnectType cause;
};

class ProbeScenario : public ProbeSet, public ::testing::WithParamInterface<ProbeCase>
{
};

TEST_P(ProbeScenario, ChoosesTheServerClassAndCause)
{
    const ProbeCase &c = GetParam();
    const auto config = probed(c.wired, c.wireless, c.relay);

    ASSERT_TRUE(config->finished());
    // The casts give the branches of the conditional one common type, as the three accessors
    // return different ones. The relay is returned by reference and so is there in any set.
    const Server *expected = c.chosen == Chosen::wired      ? static_cast<const Server *>(config->lanServer())
                             : c.chosen == Chosen::wireless ? static_cast<const Server *>(config->wlanServer())
                                                            : &config->remoteServer();
    // current() can be null as well, so a null expectation would match it and let a set without a
    // choice pass.
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(config->current(), expected);
    EXPECT_EQ(config->serverConnectivity(), c.connectivity);
    EXPECT_EQ(config->serverDisconnectType(), c.cause);
    // Only present addresses are probed (a refused request may be sent again).
    if (c.wired.kind != Answer::refuse) {
        EXPECT_EQ(sdk.wiredProbes(), c.wired.kind == Answer::absent ? 0 : 1);
    }
    if (c.wireless.kind != Answer::refuse) {
        EXPECT_EQ(sdk.wirelessProbes(), c.wireless.kind == Answer::absent ? 0 : 1);
    }
    if (c.relay.kind != Answer::refuse) {
        // The relay is probed once even where a local address answers true, as in WiredWins: a set
        // does not stop at its first good answer.
        EXPECT_EQ(sdk.relayProbes(), 1);
    }
}

using SC = ServerConnectivity;
using SD = ServerDisconnectType;

// Wired goes before wireless and wireless before the relay, which stays the choice even when
// nothing answers. Either local address counts as lan. With the relay chosen, its answer sets the
// cause: no usable reply or MSG_INVALID_PARAMETER gives localToPortal; a lost, initialising or
// mismatched device gives portalToNas; and a missing sign-in or stale session gives none, since
// the portal itself was reached.
INSTANTIATE_TEST_SUITE_P(
    Table, ProbeScenario,
    ::testing::Values(
        ProbeCase{"WiredWins", ok, ok, ok, Chosen::wired, SC::lan, SD::none},
        ProbeCase{"WirelessWhenWiredSaysFalse", says("MSG_SID_NAS_INVALID"), ok, ok, Chosen::wireless, SC::lan,
                  SD::none},
        ProbeCase{"WirelessWhenWiredRefuses", refused, ok, ok, Chosen::wireless, SC::lan, SD::none},
        ProbeCase{"WirelessAlone", none, ok, ok, Chosen::wireless, SC::lan, SD::none},
        ProbeCase{"RelayWhenNoLocalAnswer", refused, says("MSG_SID_NAS_INVALID"), ok, Chosen::relay, SC::wan,
                  SD::none},
        ProbeCase{"RelayAlone", none, none, ok, Chosen::relay, SC::wan, SD::none},
        ProbeCase{"NothingAnswers", refused, refused, refused, Chosen::relay, SC::wan, SD::localToPortal},
        ProbeCase{"PortalLostTheDevice", refused, refused, says("MSG_NAS_CONNECTION_LOST"), Chosen::relay, SC::wan,
                  SD::portalToNas},
        ProbeCase{"DeviceInitialising", none, none, says("MSG_IS_INITING"), Chosen::relay, SC::wan, SD::portalToNas},
        ProbeCase{"DeviceStateMismatch", none, none, says("MSG_SYSTEM_STATUS_ERROR"), Chosen::relay, SC::wan,
                  SD::portalToNas},
        ProbeCase{"PortalRefusesTheCall", none, none, says("MSG_INVALID_PARAMETER"), Chosen::relay, SC::wan,
                  SD::localToPortal},
        ProbeCase{"PortalWantsSignIn", refused, none, says("MSG_USER_NEED_LOGIN"), Chosen::relay, SC::wan, SD::none},
        ProbeCase{"PortalSessionStale", none, none, says("MSG_SID_NAS_INVALID"), Chosen::relay, SC::wan, SD::none},
        ProbeCase{"RelayAnswersGarbage", refused, none, garbled, Chosen::relay, SC::wan, SD::localToPortal}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProbeSet, ALocalAddressThatIsNotTheSignedInDeviceNeverGetsTheSession)
{
    const QString statusPath = QStringLiteral("/hollvue/misc/getSimpleSystemStatus");
    const QHostAddress wired(QString::fromLatin1(fixture::FakeDevice::wiredAddress));
    struct Case
    {
        const char *name;
        Fault answer; // of the wired address to the device-status question
    };
    // The reply must carry the serial of the signed-in device. The first case names another
    // serial, the second says true without naming one, and the third never arrives. In all three
    // the wired address has to be passed over.
    const Case cases[] = {
        {"another device", Fault::answer(HttpResponse::success(nlohmann::ordered_json{{"nas_sn", "OTHERNAS0002"}}))},
        {"any host saying yes", Fault::answer(HttpResponse::envelope(true, QString()))},
        {"no answer", Fault::refuse()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // From before the sign-in on, for the server manager's own probes too.
        sdk.nas().device().server().faults().inject(statusPath, c.answer.onlyAt(wired));
        // Starts the log afresh, so the loop below looks at the requests made from this sign-in
        // on.
        sdk.nas().device().server().log().clear();
        sdk.signIn();

        // All three addresses would answer their probe with true, so wired can lose here only
        // through the device-status question.
        const auto config = probed(ok, ok, ok);

        EXPECT_EQ(config->current(), config->wlanServer());
        EXPECT_FALSE(config->lanServer()->connective());
        // Nothing that carries the session went to the wired address.
        for (const fixture::HttpRequest &request : sdk.nas().device().server().log().entries()) {
            // The log covers both local addresses, and requests to the wireless one may carry the
            // session. At the wired one only the status question is allowed, and without a sid.
            if (request.localAddress.isEqual(wired)) {
                EXPECT_EQ(request.path, statusPath);
                EXPECT_FALSE(request.queryValue(QStringLiteral("sid")).has_value());
            }
        }
        // SetUp() runs once for the whole test, so each case has to undo its own sign-in and
        // scripts before the next begins.
        sdk.reset();
    }
}

TEST_F(ProbeSet, TargetsOfAPrivateAddressRecord)
{
    // Only the addresses are built: nothing is sent outside loopback.
    const ServerConfig config(NetworkConnectivity::wifi, QStringLiteral("192.168.1.20"), QString(), 7, QString(),
                              QStringLiteral("SN1"));
    ASSERT_NE(config.lanServer(), nullptr);
    EXPECT_EQ(config.lanServer()->uri(), QUrl(QStringLiteral("http://192.168.1.20")));
    EXPECT_EQ(config.wlanServer(), nullptr);
    // With an empty portal host the relay falls back to the origin server, over https, while the
    // local address above is used over http.
    EXPECT_EQ(config.remoteServer().uri(), QUrl(QStringLiteral("https://") + originServer()));
    EXPECT_FALSE(config.finished());
    // start() was never called, so no server has been chosen, and the class reads as wan until a
    // probe shows otherwise.
    EXPECT_EQ(config.current(), nullptr);
    EXPECT_EQ(config.serverConnectivity(), ServerConnectivity::wan);
    // The two trailing spaces are part of the expected text.
    EXPECT_EQ(config.toString(), QStringLiteral("7 NetworkConnectivity.wifi 192.168.1.20  "));
}

TEST_F(ProbeSet, ProbeCarriesTheMicrosecondTimeOnTheRootSegment)
{
    // The wireless address is absent, so the device's log holds the wired probe and nothing else
    // at this path.
    probed(ok, none, ok);
    const auto requests = sdk.nas().device().server().log().withPath(probePath);
    ASSERT_EQ(requests.size(), 1);
    const std::optional<QString> time = requests[0].queryValue(QStringLiteral("t"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->size(), 16); // microseconds since the epoch, in this century
    EXPECT_GT(time->toLongLong(), 0);
}

TEST_F(ProbeSet, EqualityIsTheThreeAddresses)
{
    const ServerConfig a(NetworkConnectivity::wifi, QStringLiteral("10.0.0.2"), QStringLiteral("p"), 1, QString(),
                         QStringLiteral("SN1"));
    // Differs from a in connection class and user but not in addresses, so it must be equal and
    // hash alike.
    const ServerConfig b(NetworkConnectivity::mobile, QStringLiteral("10.0.0.2"), QStringLiteral("p"), 2, QString(),
                         QStringLiteral("SN1"));
    // Adds a wireless address to those of a, which is enough to make it unequal.
    const ServerConfig c(NetworkConnectivity::wifi, QStringLiteral("10.0.0.2"), QStringLiteral("p"), 1,
                         QStringLiteral("10.0.0.3"), QStringLiteral("SN1"));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_FALSE(a == c);
}

TEST_F(ProbeSet, AnUnfinishedSetIsNotChosenBeforeItsRelayEnds)
{
    // A finished set that has just its relay to offer. It is the weaker choice, but for now the
    // one that can be used.
    ServerConfigList configs{probed(none, none, ok)};
    const std::shared_ptr<ServerConfig> older = configs.front();

    auto newer = makeSet(ok, none, held);
    configs.push_back(newer);
    bool done = false;
    // The coroutine takes its values as parameters because these are copied into its frame.
    // Captures would live in the temporary lambda, which is gone at the end of this statement
    // while the coroutine is still waiting.
    [](std::shared_ptr<ServerConfig> config, bool *done) -> QCoro::Task<> {
        co_await config->start();
        *done = true;
    }(newer, &done);
    // Once the portal holds one reply, the relay probe has arrived and is waiting, so the set
    // cannot finish by itself.
    ASSERT_TRUE(processEventsUntil([&] { return sdk.nas().portal().server().heldReplyCount() == 1; }));

    // The wired address has answered true, but the set waits for its relay.
    EXPECT_TRUE(newer->lanServer()->finished());
    EXPECT_FALSE(newer->finished());
    // The newer set already has a local address that answered true, yet the older one is returned,
    // and the newer one stays in the list.
    EXPECT_EQ(chooseServerConfig(configs, 1, NetworkConnectivity::wifi), older);

    sdk.nas().portal().server().releaseHeldReplies();
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    EXPECT_EQ(chooseServerConfig(configs, 1, NetworkConnectivity::wifi), newer);
    EXPECT_EQ(newer->current(), newer->lanServer());
    // The older set had other addresses: it goes once the newer one is chosen.
    EXPECT_EQ(configs, ServerConfigList{newer});
}

TEST_F(ProbeSet, OnlySetsOfTheUserAndClassAreCandidates)
{
    // The first set has the right user but the wrong class, the second the right class but user 2.
    // Neither may stand in for the other.
    ServerConfigList configs{probed(none, none, ok, NetworkConnectivity::mobile),
                             probed(none, none, ok, NetworkConnectivity::wifi, 2)};
    EXPECT_EQ(chooseServerConfig(configs, 1, NetworkConnectivity::wifi), nullptr);
    // Without a choice nothing is dropped: both sets can still serve another user or class.
    EXPECT_EQ(configs.size(), 2u);
}

TEST_F(ProbeSet, SetsThatCanNoLongerBeChosenAreDropped)
{
    // What a refresh every 25 s leaves behind: finished sets of one user, class and addresses.
    ServerConfigList configs;
    for (int i = 0; i < 5; ++i)
        configs.push_back(probed(ok, none, ok));
    const auto otherClass = probed(ok, none, ok, NetworkConnectivity::mobile);
    configs.push_back(otherClass);
    // Never started, so it can't be chosen yet. It has to stay all the same, as it may finish
    // later.
    const auto unfinished = makeSet(ok, none, ok);
    configs.push_back(unfinished);
    // The last of the five equal sets. The choice falls on the most recent one.
    const auto newest = configs[4];

    EXPECT_EQ(chooseServerConfig(configs, 1, NetworkConnectivity::wifi), newest);
    // Seven sets shrink to three. The list holds shared pointers and compares them as such, so
    // this proves that the newest set itself was kept and not an older one with the same
    // addresses.
    EXPECT_EQ(configs, (ServerConfigList{newest, otherClass, unfinished}));
}

} // namespace
