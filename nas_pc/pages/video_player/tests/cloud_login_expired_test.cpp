// A China Mobile cloud film whose drive login expired on the device: the
// player shows why, asks, and on confirmation goes back and hands over to
// the rebinding of the drive that the application installed.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_table.h"
#include "nas_core/utils/sp_util.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_pc/pages/video_player/media_kit_player_page.h"
#include "nas_pc/pages/video_player/video_player_open.h"
#include "nas_sdk/struct/movie_wall.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One device answer together with the user's reply to the dialog.
struct ExpiredLoginCase
{
    const char *name;
    const char *msg;
    bool confirm;
};

class CloudLoginExpiredTest : public ::testing::TestWithParam<ExpiredLoginCase>
{
protected:
    void SetUp() override
    {
        env.run(SpUtil::getInstance());
        // The player's state looks up both the StrategyModel and the PlayerSdk when it is
        // constructed, so they are registered before any page can open.
        Locator::instance().put(std::make_unique<StrategyModel>());
        // The storage type marks the film as one on the cloud drive, which sends opening it
        // through the device's drive request that the test makes fail.
        const SdkFilmsDetailList film(nlohmann::ordered_json{{"absolute_path", "/Films/Cloud film.mkv"},
                                                             {"title", "Cloud film"},
                                                             {"fs_id", "139-42"},
                                                             {"play_pos", 0},
                                                             {"duration", 7200},
                                                             {"storage_type", "Mobile139"}});
        PlayerSdk::put(Locator::instance()).initPlayer(0, {film}, true);
        // Counts the hand-overs instead of opening anything.
        setCloudRebindOpener([this] { ++rebinds; });
        // An empty page below the player, so that going back has somewhere to land and shows in
        // the route names.
        routes.add(RouteEntry{u"/home"_s, [](const RouteSettings &) { return new QWidget; }});
        routes.add(RouteEntry{QString::fromLatin1(kVideoPlayerRoute), newVideoPlayerPage});
        window.resize(1080, 720);
        navigator = new Navigator(routes, Locator::instance(), &window);
        navigator->resize(window.size());
        navigator->makeRoot();
        navigator->openInitial(u"/home"_s);
        window.show();
    }

    void TearDown() override
    {
        // The opener captures this fixture, so it is cleared before the fixture goes.
        setCloudRebindOpener({});
        // The pages go first and pending events are drained, since the player still uses the two
        // registered objects removed below.
        delete navigator;
        drainEvents();
        Locator::instance().remove<PlayerSdk>();
        Locator::instance().remove<StrategyModel>();
    }

    MediaKitPlayerPage *playerPage() const
    {
        // Null when no route is current or the top page is not the player.
        return navigator->current() ? qobject_cast<MediaKitPlayerPage *>(navigator->current()->page()) : nullptr;
    }

    static QStringList dialogTexts(QWidget *dialog)
    {
        QStringList texts;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }

    FileBrowserEnvironment env;
    RouteTable routes;
    QWidget window;
    Navigator *navigator = nullptr;
    int rebinds = 0;
};

TEST_P(CloudLoginExpiredTest, ShowsWhyAsksAndRebindsOnlyWhenConfirmed)
{
    const ExpiredLoginCase &c = GetParam();
    // Set before the player opens, so that its request for the film's address gets the failure
    // with this case's message.
    FileBrowserEnvironment::device().server().faults().inject(
        u"/hollvue/pan/getFileInfo"_s, fixture::Fault::answer(fixture::HttpResponse::failure(QString::fromUtf8(c.msg))));
    DialogHost *host = DialogHost::instance();
    ASSERT_TRUE(host);

    openVideoPlayer();
    // The dialog comes only after the device has answered, so the test runs the event loop until
    // exactly one is open.
    ASSERT_TRUE(processEventsUntil([&] { return host->openCount(u"normalDialog"_s) == 1; }));

    MediaKitPlayerPage *page = playerPage();
    ASSERT_TRUE(page);
    // Different device messages must lead to this same text, both on the page and in the dialog.
    const QString expired = u"Mobile cloud drive login expired, please log in again"_s;
    // Asks whether the label is shown within the page, whatever the state of the window around it.
    EXPECT_TRUE(page->errorLabel()->isVisibleTo(page));
    EXPECT_EQ(page->errorLabel()->text(), expired);
    const QStringList texts = dialogTexts(host->content(u"normalDialog"_s));
    EXPECT_TRUE(texts.contains(u"Reminder"_s)) << texts.join(u" | ").toStdString();
    EXPECT_TRUE(texts.contains(expired)) << texts.join(u" | ").toStdString();
    EXPECT_EQ(rebinds, 0) << "nothing before the answer";

    // Closing with a boolean result stands for the user's answer: true confirms, false cancels.
    host->dismiss(u"normalDialog"_s, QVariant(c.confirm));
    ASSERT_TRUE(processEventsUntil([&] { return host->openCount(u"normalDialog"_s) == 0; }));
    // Lets work that follows the closed dialog finish, so a wrong rebind after cancelling would be
    // counted before the checks below.
    drainEvents();

    // Confirming pops the player and leaves only the home page; cancelling keeps the player on top
    // of it.
    QStringList stack{u"/home"_s};
    if (!c.confirm)
        stack.append(QString::fromLatin1(kVideoPlayerRoute));
    EXPECT_EQ(navigator->names(), stack);
    EXPECT_EQ(rebinds, c.confirm ? 1 : 0);
}

// Both messages are run with a confirmation, and one of them also with a cancellation. The names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloudLoginExpiredTest,
    ::testing::Values(ExpiredLoginCase{"needLoginConfirmed", "MSG_PAN_NEED_LOGIN", true},
                      ExpiredLoginCase{"invalidAccessConfirmed", "INVALID_THIRD_PARTY_ACCESS", true},
                      ExpiredLoginCase{"needLoginCancelled", "MSG_PAN_NEED_LOGIN", false}),
    [](const ::testing::TestParamInfo<ExpiredLoginCase> &info) { return std::string(info.param.name); });

} // namespace
