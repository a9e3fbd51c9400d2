// The poster wall's China Mobile 139 source controller against the fake
// device: the account and the bound drives, the picker's folder map, and the
// reload after the binding.
#include "file_test_support.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "testing/http/fault.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tests build their own controller on the stack, while the fake device is reached through
// static calls, so what a test changes there can outlive it.
class PosterMobileCloud : public ::testing::Test
{
protected:
    ~PosterMobileCloud() override
    {
        Locator::instance().remove<PosterMobileCloudSdk>();
        Locator::instance().remove<PosterWallSdk>();
        // A prepared answer that no request used up would otherwise be given to a later test.
        FileBrowserEnvironment::device().server().faults().clear();
    }

    // The answer serves a single request to that path; the next one gets the device's normal reply
    // again.
    static void answerOnce(const char *path, fixture::HttpResponse reply)
    {
        FileBrowserEnvironment::device().server().faults().inject(QString::fromLatin1(path),
                                                                  fixture::Fault::answer(std::move(reply)).once());
    }

    // This changes only the device. A controller learns of the account at its next getUserInfo,
    // which is why the tests query again afterwards.
    static void bindDrive()
    {
        FileBrowserEnvironment::content().cloudAccounts.insert(
            u"Mobile139"_s, Json{{"baidu_name", ""}, {"msisdn", "13900000001"}, {"avatar_url", ""}});
    }

    FileBrowserEnvironment env;
};

} // namespace

TEST_F(PosterMobileCloud, TheAccountQuerySetsTheFlagAndOnlyANeededLoginClearsIt)
{
    PosterMobileCloudSdk sdk;
    env.run(sdk.getUserInfo());
    EXPECT_FALSE(sdk.isAuthorized.value());

    bindDrive();
    env.run(sdk.getUserInfo());
    EXPECT_TRUE(sdk.isAuthorized.value());
    EXPECT_EQ(sdk.userInfo.msisdn(), u"13900000001"_s);

    // An expired login still counts as authorised; a missing one does not.
    answerOnce("/hollvue/pan/getUserInfo", fixture::HttpResponse::failure(u"INVALID_THIRD_PARTY_ACCESS"_s));
    // The flag is already true from the query before, so this shows that the failure leaves it
    // set.
    env.run(sdk.getUserInfo());
    EXPECT_TRUE(sdk.isAuthorized.value());
    FileBrowserEnvironment::content().cloudAccounts.clear();
    env.run(sdk.getUserInfo());
    EXPECT_FALSE(sdk.isAuthorized.value());
}

TEST_F(PosterMobileCloud, TheBoundDriveListKeepsChinaMobileInAnyCase)
{
    answerOnce("/hollvue/pan/panList",
               fixture::HttpResponse::success(Json::array(
                   {Json{{"panType", "Mobile139"}}, Json{{"panType", "Baidu"}}, Json{{"panType", "MOBILE139"}}})));
    PosterMobileCloudSdk sdk;
    env.run(sdk.getPanList());
    // Of the three drives Baidu is dropped. The other two keep their order and their own spelling,
    // so the case is ignored for matching but not changed.
    ASSERT_EQ(sdk.panList.size(), 2);
    EXPECT_EQ(sdk.panList.items()[0].panType(), u"Mobile139"_s);
    EXPECT_EQ(sdk.panList.items()[1].panType(), u"MOBILE139"_s);

    // A failed read keeps the list.
    answerOnce("/hollvue/pan/panList", fixture::HttpResponse::failure(u"MSG_SERVER_ERROR"_s));
    // The one prepared success is used up, and this failure must leave the two entries in place
    // instead of emptying the list.
    env.run(sdk.getPanList());
    EXPECT_EQ(sdk.panList.size(), 2);
}
