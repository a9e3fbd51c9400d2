// The browsing history against the fake device: ticks follow the entries
// across a reload that brings a new entry on top, the two clear buttons,
// an empty history still pulled and refreshed with F5, and where the tiles
// of an entry lie.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/widget/list_states.h"
#include "nas_pc/pages/recent/recent_list.h"
#include "nas_pc/pages/recent/recent_page.h"
#include "nas_pc/pages/recent/recent_entry_layout.h"
#include "nas_pc/pages/recent/recent_sdk.h"
#include "nas_sdk/api/misc.h"
#include "nas_sdk/notification/notification.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The pictures are identical, so a test built on them can depend only on their number and their
// position in the list.
Json pictureList(int count)
{
    Json pictures = Json::array();
    for (int i = 0; i < count; ++i)
        pictures.push_back({{"path_uname", "U1000"}, {"absolute_path", "/Photos/a.jpg"}, {"has_livp", false}});
    return pictures;
}

// Each test starts with three entries, 500 to 502 from top to bottom, already loaded into the
// model. Their picture counts are 1, 2 and 3.
class History : public ::testing::Test
{
protected:
    // The order matters: the entries go into the fake device's content first, so that the load of
    // page 0 at the end finds them. The model is registered before RecentSdk, which takes a
    // reference to it.
    History()
    {
        for (int i = 0; i < 3; ++i)
            FileBrowserEnvironment::content().history.append(
                Json{{"history_id", 500 + i}, {"type", 4}, {"create_time", "2024-05-01 10:00:00"},
                     {"term_model", "PC"}, {"pictureL", pictureList(i + 1)}});
        model = Locator::instance().put(std::make_unique<RecentViewModel>());
        sdk = Locator::instance().put(std::make_unique<RecentSdk>(*model));
        env.run(model->loadData(0));
    }
    // RecentSdk goes first because it holds a reference to the model; the other way round it would
    // briefly refer to a destroyed object.
    ~History() override
    {
        Locator::instance().remove<RecentSdk>();
        Locator::instance().remove<RecentViewModel>();
    }

    // The ids in list order, so that comparing with a literal list checks the order of the entries
    // as well as their presence.
    QList<qint64> ids() const
    {
        QList<qint64> list;
        for (const SdkRecentHistoryItem &entry : model->data.items())
            list.append(entry.history_id());
        return list;
    }

    FileBrowserEnvironment env;
    RecentViewModel *model = nullptr;
    RecentSdk *sdk = nullptr;
};

// The new entry pushes 501 from row 1 to row 2. A tick remembered by row would now sit on 500; one
// remembered by id stays on 501.
TEST_F(History, TicksFollowTheirEntriesWhenANewEntryComesOnTop)
{
    ASSERT_EQ(ids(), QList<qint64>({500, 501, 502}));
    sdk->setTicked(501, true);
    // The viewer adds what it showed, then tells the pages.
    QList<SdkRecentHistoryPicture> viewed{SdkRecentHistoryPicture::create(u"U1000"_s, u"/Photos/b.jpg"_s, false)};
    ASSERT_TRUE(env.run(NasMisc::addPicToHistory(viewed)).status());
    eventBus().fire(LatePageRefreshEvent{});
    // The reload finishes later, so the event loop runs until the fourth entry is there. If it
    // never came, the next assertion would catch it: of three entries, mid(1) leaves just 501 and
    // 502.
    processEventsUntil([&] { return model->data.size() == 4; });
    ASSERT_EQ(ids().mid(1), QList<qint64>({500, 501, 502}));
    EXPECT_FALSE(sdk->isTicked(ids().first()));
    EXPECT_TRUE(sdk->isTicked(501));

    // The task waits for the confirmation, so the lambda has to answer it while the task runs. It
    // returns false until the dialog is open, then dismisses it with true, the confirming result.
    env.run(sdk->clearTicked(), [] {
        if (DialogHost::instance()->openCount(u"normalDialog"_s) == 0)
            return false;
        DialogHost::instance()->dismiss(u"normalDialog"_s, true);
        return true;
    });
    // One request went out, naming the ticked id alone. Four entries less one leaves three, and
    // the removed id is no longer kept as ticked.
    EXPECT_EQ(env.bodiesOf("misc/removeFromHistory"), QList<QByteArray>{R"({"history_idL":[501]})"});
    EXPECT_EQ(ids().size(), 3);
    EXPECT_FALSE(ids().contains(501));
    EXPECT_TRUE(sdk->historyIds.value().isEmpty());
}

TEST_F(History, ClearingAskNothingOfTheDeviceWithoutTicksOrEntries)
{
    // No lambda answers a dialog here: with nothing ticked the task must end on its own, after the
    // toast.
    env.run(sdk->clearTicked());
    EXPECT_EQ(env.takeToasts(), QStringList{u"Please select the records to be cleared"_s});
    env.run(sdk->clearAll(), [] {
        if (DialogHost::instance()->openCount(u"normalDialog"_s) == 0)
            return false;
        DialogHost::instance()->dismiss(u"normalDialog"_s, true);
        return true;
    });
    EXPECT_TRUE(model->data.isEmpty());
    EXPECT_TRUE(FileBrowserEnvironment::content().history.isEmpty());
    // The list is empty by now, so this call ends with the toast. The count of one clearHistory
    // request below belongs to the confirmed call before it.
    env.run(sdk->clearAll());
    EXPECT_EQ(env.takeToasts(), QStringList{u"No data available"_s});
    EXPECT_EQ(env.bodiesOf("misc/clearHistory").size(), 1);
    EXPECT_TRUE(env.bodiesOf("misc/removeFromHistory").isEmpty());
}

// An empty history keeps its list under the empty view: a pull over it and
// F5 read the first page again.
TEST(RecentPage, AnEmptyHistoryRefreshesOnPullAndF5)
{
    FileBrowserEnvironment env;
    QWidget window;
    window.resize(1280, 800);
    auto *page = new Recent(&window);
    page->resize(window.size());
    window.show();
    // Counts the list requests so far; the pull and F5 are each measured by how much this number
    // grows.
    const auto requests = [&] { return env.bodiesOf("misc/getHistory").size(); };
    // Both conditions are needed: the first load must have finished, and no later refresh may
    // still be running.
    const auto settled = [page] { return page->model().loaded.value() && !page->model().refresh.isRefreshing(); };
    ASSERT_TRUE(processEventsUntil(settled));
    ASSERT_EQ(page->states()->state(), ListStates::State::empty);
    // The pointer finds the rows; the pull and F5 ask for one list each.
    EXPECT_EQ(pullAndPressF5(page->list(), requests, settled), (PullAndF5{true, 1, 1}));
    EXPECT_EQ(page->states()->state(), ListStates::State::empty);
}

// One row of the table: the number of pictures put in, the number of tiles expected, and whether
// the last tile stands for further pictures.
struct TileCase
{
    const char *name;
    int pictures;
    int tiles;
    bool more;
};

class RecentTiles : public ::testing::TestWithParam<TileCase>
{
};

// Six and seven pictures lie on either side of the limit. Both give six tiles, but with seven the
// tile at index 5 carries the `more` mark, while with six it is an ordinary picture.
TEST_P(RecentTiles, ShowSixAtMostWithTheLastStandingForTheRest)
{
    const SdkRecentHistoryItem entry(Json{{"type", 4}, {"pictureL", pictureList(GetParam().pictures)}});
    const RecentEntryLayout layout = RecentEntryLayout::of(entry, {}, 900);
    ASSERT_EQ(layout.tiles.size(), GetParam().tiles);
    EXPECT_TRUE(layout.video.isNull());
    for (int i = 0; i < layout.tiles.size(); ++i) {
        EXPECT_EQ(layout.tiles.at(i).pictureIndex, i);
        EXPECT_EQ(layout.tiles.at(i).more, GetParam().more && i == 5);
    }
}

// The lambda turns the name of each case into the test's suffix, so a failure reads as Six, Seven
// or One instead of an index.
INSTANTIATE_TEST_SUITE_P(Table, RecentTiles,
                         ::testing::Values(TileCase{"Six", 6, 6, false}, TileCase{"Seven", 7, 6, true},
                                           TileCase{"One", 1, 1, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Type 4 gives picture tiles; type 7 has no pictures and no special meaning here, and still gets a
// video tile of the fixed size.
TEST(RecentLayout, AnyOtherTypeShowsTheVideoTile)
{
    const RecentEntryLayout layout = RecentEntryLayout::of(SdkRecentHistoryItem(Json{{"type", 7}}), {}, 900);
    EXPECT_TRUE(layout.tiles.isEmpty());
    EXPECT_EQ(layout.video.size(), RecentEntryLayout::kVideoTile);
}

TEST(RecentLayout, AnimatedPicturesComeWhole)
{
    EXPECT_TRUE(recentPictureIsWhole(u"/a/Funny.GIF"_s));
    EXPECT_TRUE(recentPictureIsWhole(u"/webp/a.jpg"_s));
    EXPECT_FALSE(recentPictureIsWhole(u"/a/b.jpg"_s));
}

} // namespace
