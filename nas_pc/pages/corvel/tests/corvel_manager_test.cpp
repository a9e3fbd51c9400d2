// The membership asked at start-up, against the fake device on virtual time.
#include "connected_sdk_support.h"
#include "nas_pc/pages/corvel/corvel_manager.h"
#include "nas_sdk/util/clock.h"
#include "testing/http/fault.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Both the connected SDK and the CorvelManager are process-wide instances, so whatever one test
// leaves in them would reach the next; SetUp puts each back to a known start.
class Membership : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk.reset();
        sdk.signIn();
        membership() = {};
        manager.isVip.set(false);
        manager.remainingDay.set(0);
        manager.qvMemberInfo.reset();
    }
    // Runs even after a failed ASSERT, so a planted reply cannot outlive its test.
    void TearDown() override { sdk.nas().device().server().faults().clear(); }

    fixture::DeviceMembership &membership() { return sdk.nas().device().services().membership; }

    // The device's local time `offset` from now, as the device writes it (no zone).
    static QString expiryIn(std::chrono::seconds offset)
    {
        // Qt::ISODate drops fractions of a second, so the expiry can land slightly early. The
        // spare 5h in 240h + 5h keeps that from turning 10 days into 9.
        return toLocalDateTime(Clock::current()->now() + offset).toString(Qt::ISODate);
    }

    ConnectedSdk &sdk = ConnectedSdk::instance();
    CorvelManager &manager = CorvelManager::instance();
};

// Whole days are cut, not rounded: 36h is 1.5 days and gives 1, -36h gives -1. Both 5h and -5h cut
// to 0, which is then reported as 1.
TEST_F(Membership, RemainingDaysTruncateTowardZeroAndZeroCountsAsOne)
{
    const struct
    {
        std::chrono::seconds offset;
        int days;
    } rows[] = {
        {240h + 5h, 10}, {36h, 1}, {5h, 1}, {-5h, 1}, {-36h, -1}, {-72h, -3},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.offset.count());
        EXPECT_EQ(manager.getVipExpireDate(expiryIn(row.offset)), row.days);
        EXPECT_EQ(manager.remainingDay(), row.days);
    }
    // A zone is honoured.
    const QString utc = toLocalDateTime(Clock::current()->now() + 50h).toUTC().toString(Qt::ISODate);
    // 50h is 2 days and 2 hours. On a machine at UTC+8, reading the text as local time would leave
    // 42h and give 1.
    EXPECT_EQ(manager.getVipExpireDate(utc), 2);
}

TEST_F(Membership, EmptyExpiryChangesNothingAndAnUnreadableOneFails)
{
    // A value other than 0 tells "left alone" apart from "reset".
    manager.remainingDay.set(7);
    EXPECT_EQ(manager.getVipExpireDate(QString()), 0);
    EXPECT_EQ(manager.remainingDay(), 7);
    EXPECT_THROW(manager.getVipExpireDate(u"next tuesday"_s), std::invalid_argument);
    EXPECT_EQ(manager.remainingDay(), 7);
}

TEST_F(Membership, StartUpQueryKeepsTheDeviceAnswer)
{
    membership().isVip = true;
    membership().vipExpireTime = expiryIn(240h + 5h);
    await(manager.ensureInitialized());
    EXPECT_TRUE(manager.isVip());
    EXPECT_EQ(manager.remainingDay(), 10);
    // Stops here when empty, since the next line dereferences the optional.
    ASSERT_TRUE(manager.qvMemberInfo.has_value());
    EXPECT_EQ(manager.qvMemberInfo->vipExpireTime(), membership().vipExpireTime);
    EXPECT_EQ(sdk.nas().device().server().log().withPath(u"/hollvue/qv/get_qv_member_info"_s).size(), 1);
}

// The steps build on each other's state, and each await has to reach the device again for the
// expectations to hold.
TEST_F(Membership, AnswersWithoutDateOrInfoOrDataOrSuccess)
{
    membership().isVip = true;
    await(manager.ensureInitialized());
    EXPECT_TRUE(manager.isVip()) << "an empty expiry still sets the membership flag";
    EXPECT_EQ(manager.remainingDay(), 0);

    membership().withInfo = false;
    await(manager.ensureInitialized());
    EXPECT_FALSE(manager.isVip()) << "a reply without info is no membership";
    EXPECT_EQ(manager.remainingDay(), 0);

    // A reply that cannot be read, and a refused one, change nothing.
    manager.isVip.set(true);
    auto &faults = sdk.nas().device().server().faults();
    faults.inject(u"/hollvue/qv/get_qv_member_info"_s,
                  fixture::Fault::answer(fixture::HttpResponse::json({{"status", true}, {"msg", ""}})));
    // The failure must end inside ensureInitialized, because an exception would otherwise reach
    // whoever awaits start-up.
    EXPECT_NO_THROW(await(manager.ensureInitialized()));
    EXPECT_TRUE(manager.isVip());
    faults.clear();
    faults.inject(u"/hollvue/qv/get_qv_member_info"_s,
                  fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s)));
    await(manager.ensureInitialized());
    EXPECT_TRUE(manager.isVip());
}

} // namespace
