#include "testing/tests/portal_test_support.h"

using namespace fixture;
using namespace fixture::test;

namespace {

const QString probePath = QStringLiteral("/hollvue/user/isHomeNas");

class Relay : public FakeNasTest
{
protected:
    void SetUp() override
    {
        FakeNasTest::SetUp();
        sid = signInOwner();
        ASSERT_FALSE(sid.isEmpty());
    }

    QueryList probeQuery() const
    {
        QueryList query{{QStringLiteral("t"), QStringLiteral("1700000000000000")}};
        return query + session(sid);
    }

    ClientReply probe(const Endpoint &endpoint) { return get(deviceUrl(endpoint, probePath, probeQuery())); }
    ClientReply probeRelay() { return get(portalUrl(probePath, probeQuery())); }

    QString sid;
};

TEST_F(Relay, ForwardsToTheDeviceAsSent)
{
    const ClientReply reply = probeRelay();
    EXPECT_EQ(reply.error, QNetworkReply::NoError);
    EXPECT_EQ(reply.body.dump(), R"({"status":true,"msg":"","data":{}})");

    const QList<HttpRequest> atPortal = nas->portal().server().log().withPath(probePath);
    const QList<HttpRequest> atDevice = nas->device().server().log().withPath(probePath);
    ASSERT_EQ(atPortal.size(), 1);
    ASSERT_EQ(atDevice.size(), 1);
    EXPECT_EQ(atDevice[0].rawQuery, atPortal[0].rawQuery);
    EXPECT_TRUE(atDevice[0].encrypted); // came through the portal
    EXPECT_EQ(atDevice[0].localAddress, QHostAddress(QString::fromLatin1(FakePortal::address)));
}

TEST_F(Relay, UserRecordRefreshGoesThroughThePortal)
{
    const ClientReply reply = get(portalUrl(QStringLiteral("/hollvue/user/getInfo"), session(sid)));
    ASSERT_TRUE(reply.succeeded());
    EXPECT_EQ(jsonText(reply.body["data"], "sessionid"), sid);
    EXPECT_EQ(jsonText(reply.body["data"], "eth0_ip"), nas->wired().authority());
    EXPECT_EQ(jsonText(reply.body["data"], "portal_domain"), nas->portalHost());
}

TEST_F(Relay, DiskListComesFromTheDevice)
{
    const ClientReply reply = get(portalUrl(QStringLiteral("/hollvue/disk/getDiskList"), session(sid)));
    ASSERT_TRUE(reply.succeeded());
    EXPECT_EQ(reply.body["data"]["raidType"], "RAID1");
    EXPECT_EQ(reply.body["data"]["validDiskL"].size(), 2u);
    EXPECT_EQ(reply.body["data"]["used_mbytes"], 315447);
}

struct AnswerCase
{
    const char *name;
    DeviceLink link;
    bool withSerial;
    bool staleSession;
    const char *msg; // "" for a successful probe
};

class RelayAnswer : public Relay, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(RelayAnswer, SaysWhyTheDeviceCannotBeReached)
{
    const AnswerCase &c = GetParam();
    nas->portal().setDeviceLink(c.link);
    if (c.staleSession)
        nas->device().state().closeSession(sid);
    QueryList query = probeQuery();
    if (!c.withSerial)
        query.removeIf([](const auto &item) { return item.first == u"nas" || item.first == u"sid"; });
    const ClientReply reply = get(portalUrl(probePath, query));
    ASSERT_EQ(reply.error, QNetworkReply::NoError);
    EXPECT_EQ(reply.succeeded(), *c.msg == '\0');
    EXPECT_EQ(reply.msg(), QString::fromLatin1(c.msg));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RelayAnswer,
    ::testing::Values(AnswerCase{"Online", DeviceLink::Online, true, false, ""},
                      AnswerCase{"NoSession", DeviceLink::Online, false, false, "MSG_USER_NEED_LOGIN"},
                      AnswerCase{"StaleSession", DeviceLink::Online, true, true, "MSG_SID_NAS_INVALID"},
                      AnswerCase{"DeviceLost", DeviceLink::Lost, true, false, "MSG_NAS_CONNECTION_LOST"},
                      AnswerCase{"DeviceInitialising", DeviceLink::Initialising, true, false, "MSG_IS_INITING"},
                      AnswerCase{"StatusMismatch", DeviceLink::StatusMismatch, true, false, "MSG_SYSTEM_STATUS_ERROR"}),
    [](const auto &info) { return std::string(info.param.name); });

struct DeviceFaultCase
{
    const char *name;
    Fault fault;
    const char *msg;
};

class RelayedDeviceFault : public Relay, public ::testing::WithParamInterface<DeviceFaultCase>
{
};

TEST_P(RelayedDeviceFault, ReachesTheClientAsAReply)
{
    nas->device().server().faults().inject(probePath, GetParam().fault);
    const ClientReply reply = probeRelay();
    EXPECT_EQ(reply.error, QNetworkReply::NoError);
    EXPECT_EQ(reply.msg(), QString::fromLatin1(GetParam().msg));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RelayedDeviceFault,
    ::testing::Values(DeviceFaultCase{"Refuse", Fault::refuse(), "MSG_NAS_CONNECTION_LOST"},
                      DeviceFaultCase{"DropAfterHeaders", Fault::dropAfterHeaders(), "MSG_NAS_CONNECTION_LOST"},
                      DeviceFaultCase{"Answer", Fault::answer(HttpResponse::failure(QStringLiteral("MSG_IS_INITING"))),
                                      "MSG_IS_INITING"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Relay, PortalFaultsActOnTheRelay)
{
    // Always: the client resends a request whose kept-alive connection closed.
    nas->portal().server().faults().inject(QStringLiteral("/hollvue/*"), Fault::refuse());
    EXPECT_NE(probeRelay().error, QNetworkReply::NoError);
    EXPECT_TRUE(nas->device().server().log().withPath(probePath).isEmpty());
    nas->portal().server().faults().clear();
    EXPECT_TRUE(probeRelay().succeeded());
}

TEST_F(Relay, FaultBoundToOneAddressLeavesTheOthers)
{
    const QHostAddress wired(QString::fromLatin1(FakeDevice::wiredAddress));
    nas->device().server().faults().inject(probePath, Fault::answer(HttpResponse::failure(QStringLiteral("MSG_SID_NAS_INVALID"))).onlyAt(wired));
    EXPECT_EQ(probe(nas->wired()).msg(), QStringLiteral("MSG_SID_NAS_INVALID"));
    EXPECT_TRUE(probe(nas->wireless()).succeeded());
    EXPECT_TRUE(probeRelay().succeeded());
}

TEST_F(Relay, RefusingAddressRefusesConnectionsUntilItListensAgain)
{
    ASSERT_TRUE(probe(nas->wired()).succeeded()); // leaves a kept-alive connection behind
    ASSERT_TRUE(nas->device().server().setRefusing(nas->wired(), true));
    EXPECT_NE(probe(nas->wired()).error, QNetworkReply::NoError);
    EXPECT_EQ(probe(nas->wired()).error, QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(probe(nas->wireless()).succeeded());
    EXPECT_TRUE(probeRelay().succeeded());

    ASSERT_TRUE(nas->device().server().setRefusing(nas->wired(), false));
    EXPECT_TRUE(probe(nas->wired()).succeeded());
    EXPECT_FALSE(nas->device().server().setRefusing(Endpoint{QHostAddress(QStringLiteral("127.0.0.9")), 1}, true));
}

} // namespace
