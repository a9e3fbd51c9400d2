// The player controller: the list kept in step with file events, indexes kept
// in range, video stepping, poster mode and rotation.
#include "nas_core/router/locator.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/preview/player_sdk.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// The name is what follows the last slash: "/a/1.jpg" gives "1.jpg", and a path without a slash is
// its own name.
SdkFileItem fileItem(const QString &path, const QString &type = u"PIC"_s)
{
    return SdkFileItem(Json{{"absolute_path", path},
                            {"file_name", path.mid(path.lastIndexOf(u'/') + 1)},
                            {"file_type", type},
                            {"uname", "admin"}});
}

SdkFilmsDetailList film(const QString &title)
{
    return SdkFilmsDetailList(Json{{"title", title}, {"absolute_path", u"/Movies/"_s + title + u".mkv"_s}});
}

// Keeps the list's order, so comparing the result checks positions as well as membership.
QStringList paths(const PlayerSdk &player)
{
    QStringList list;
    for (const PlayerItem &item : player.items.items())
        list.append(item.absolutePath());
    return list;
}

class PlayerSdkTest : public ::testing::Test
{
protected:
    // Three pictures and a video, shown from `index` by an attached view.
    void open(int index)
    {
        player.initPlayer(index, {fileItem(u"/a/1.jpg"_s), fileItem(u"/a/2.jpg"_s), fileItem(u"/a/v.mp4"_s, u"VIDEO"_s),
                                  fileItem(u"/a/3.jpg"_s)});
        // Has to follow initPlayer, which replaces the page controller; attaching earlier would
        // reach the old one.
        player.pageController()->attach(index);
    }

    PlayerSdk player;
};

// A page built while the page that registered the list leaves (the video
// player pushed as its opener goes) takes a list that lives as long as it does.
TEST(PlayerSdkRegistration, APageBuiltAsTheRegisteringRouteLeavesGetsALivingList)
{
    Locator locator;
    // Only the addresses of these two serve, as owner identities; their values are not read.
    const int opener = 0;
    const int player = 0;
    PlayerSdk *leaving = nullptr;
    {
        const Locator::Scope scope(locator, &opener);
        leaving = &PlayerSdk::put(locator);
    }
    {
        // Still live: a page built over it shares its list.
        const Locator::Scope scope(locator, &player);
        EXPECT_EQ(&PlayerSdk::put(locator), leaving);
    }
    // Marked but not yet removed: in this state put must stop handing out the leaving controller,
    // although it is still registered by its owner.
    locator.markRemoving(&opener);
    PlayerSdk *taken = nullptr;
    {
        const Locator::Scope scope(locator, &player);
        taken = &PlayerSdk::put(locator);
    }
    locator.removeOwner(&opener);
    // Removing the opener must leave the second registration in place, so the lookup now finds the
    // one taken by the player.
    EXPECT_EQ(locator.find<PlayerSdk>(), taken);
    locator.removeOwner(&player);
}

TEST_F(PlayerSdkTest, InitPlayerStartsANewListAtTheIndexAndLeavesTheOtherFields)
{
    // Both fields get values that initPlayer would not produce from index 1, so a reset of either
    // would show in the checks below.
    player.tempPlayerPosterIndex = 3;
    player.previewIndex.set(2);
    const auto before = player.pageController();
    open(1);
    EXPECT_EQ(player.items.size(), 4);
    EXPECT_EQ(player.currentIndex(), 1);
    EXPECT_NE(player.pageController(), before);
    EXPECT_EQ(player.pageController()->initialPage(), 1);
    EXPECT_EQ(player.tempPlayerPosterIndex, 3);
    EXPECT_EQ(player.previewIndex(), 2);
    EXPECT_EQ(player.currentItem()->absolutePath(), u"/a/2.jpg"_s);
}

// One case for each of three record types, since each stores its name and path in its own way. The
// second path, "/x/x.jpg/x.jpg", has a folder named like the file: only the last segment may
// change, giving "/x/x.jpg/z.jpg".
TEST_F(PlayerSdkTest, RenameReplacesTheLastPathSegmentAndShowsTheNewTitle)
{
    open(0);
    player.items.append(PlayerItem(SdkPhotoRemote(Json{{"absolute_path", "/x/x.jpg/x.jpg"}})));
    player.items.append(PlayerItem(SdkShareListItem(Json{{"absolute_path", "/s/x.jpg"}, {"name", "x.jpg"}})));
    const struct
    {
        QString from, to, path, title;
    } cases[] = {
        {u"/a/1.jpg"_s, u"y.jpg"_s, u"/a/y.jpg"_s, u"y.jpg"_s},
        {u"/x/x.jpg/x.jpg"_s, u"z.jpg"_s, u"/x/x.jpg/z.jpg"_s, u"z.jpg"_s},
        {u"/s/x.jpg"_s, u"w.jpg"_s, u"/s/w.jpg"_s, u"w.jpg"_s},
    };
    for (const auto &c : cases) {
        // Looked up before the event, because the old path can no longer be found after the
        // rename.
        const int index = player.indexOfPath(c.from);
        ASSERT_GE(index, 0) << c.from.toStdString();
        ASSERT_TRUE(NasEventBus::fire(FileRenameEvent({c.from}, c.to)));
        EXPECT_EQ(player.items.at(index).absolutePath(), c.path);
        EXPECT_EQ(player.items.at(index).playable()->fileName(), c.title);
        EXPECT_EQ(player.renamedTitle(), c.to);
    }
}

// Three events that must be ignored: a path outside the list, a known path with a null name, and a
// name without a path.
TEST_F(PlayerSdkTest, RenameOfAnUnknownPathOrWithoutANameChangesNothing)
{
    open(0);
    const QStringList before = paths(player);
    ASSERT_TRUE(NasEventBus::fire(FileRenameEvent({u"/elsewhere.jpg"_s}, u"y.jpg"_s)));
    ASSERT_TRUE(NasEventBus::fire(FileRenameEvent({u"/a/1.jpg"_s}, QString())));
    ASSERT_TRUE(NasEventBus::fire(FileRenameEvent({}, u"y.jpg"_s)));
    EXPECT_EQ(paths(player), before);
    EXPECT_TRUE(player.renamedTitle().isEmpty());
}

TEST_F(PlayerSdkTest, RemoveAndMoveTakeTheFirstSourceOutOfTheList)
{
    open(1);
    // The event names two files but only the first leaves the list, so 3.jpg is still expected
    // afterwards.
    ASSERT_TRUE(NasEventBus::fire(FileRemoveEvent({u"/a/2.jpg"_s, u"/a/3.jpg"_s})));
    EXPECT_EQ(paths(player), (QStringList{u"/a/1.jpg"_s, u"/a/v.mp4"_s, u"/a/3.jpg"_s}));
    ASSERT_TRUE(NasEventBus::fire(FileMoveEvent({u"/a/1.jpg"_s}, u"/b"_s)));
    EXPECT_EQ(paths(player), (QStringList{u"/a/v.mp4"_s, u"/a/3.jpg"_s}));
    // An event without sources and one for an unknown path must both leave the two remaining items
    // alone.
    ASSERT_TRUE(NasEventBus::fire(FileMoveEvent({}, u"/b"_s)));
    ASSERT_TRUE(NasEventBus::fire(FileRemoveEvent({u"/nowhere.jpg"_s})));
    EXPECT_EQ(player.items.size(), 2);
}

TEST_F(PlayerSdkTest, RemovingTheItemOnTheLastPageJumpsToTheFirst)
{
    open(3);
    // The spy only records the request and nothing carries out the jump. The attached pager
    // therefore stays on page 3, and with three items left the index is clamped to 2 and not 0.
    QSignalSpy jumps(player.pageController().get(), &PlayerPageController::jumpRequested);
    ASSERT_TRUE(NasEventBus::fire(FileRemoveEvent({u"/a/3.jpg"_s})));
    ASSERT_EQ(jumps.size(), 1);
    EXPECT_EQ(jumps.at(0).at(0).toInt(), 0);
    EXPECT_EQ(player.currentIndex(), 2); // clamped to the new last index
}

TEST_F(PlayerSdkTest, DeletingTheLastItemEmptiesTheListAndClosesTheViewer)
{
    // No view is attached here, so the index comes from initPlayer alone. An empty list has no
    // valid position, which is expressed as -1, and the close is requested exactly once.
    player.initPlayer(0, {fileItem(u"/a/1.jpg"_s)});
    QSignalSpy closes(&player, &PlayerSdk::closeRequested);
    ASSERT_TRUE(NasEventBus::fire(FileRemoveEvent({u"/a/1.jpg"_s})));
    EXPECT_TRUE(player.items.isEmpty());
    EXPECT_EQ(player.currentIndex(), -1);
    EXPECT_EQ(closes.size(), 1);
}

TEST_F(PlayerSdkTest, AClosedControllerNoLongerFollowsEvents)
{
    // Held by pointer so that it can be destroyed before the event is fired; a subscription
    // outliving it would call into a deleted object.
    auto other = std::make_unique<PlayerSdk>();
    other->initPlayer(0, {fileItem(u"/a/1.jpg"_s)});
    other.reset();
    EXPECT_TRUE(NasEventBus::fire(FileRemoveEvent({u"/a/1.jpg"_s})));
}

// The list holds a single video, at index 2. Stepping from the picture on page 0 moves the pager
// to 2.0; from there that video is both first and last, so stepping either way returns it again.
TEST_F(PlayerSdkTest, StepsBetweenTheVideosOfTheList)
{
    player.initPlayer(0, {fileItem(u"/a/1.jpg"_s), fileItem(u"/a/2.jpg"_s), fileItem(u"/a/v.mp4"_s, u"VIDEO"_s)});
    auto pager = player.pageController();
    pager->attach(0);
    ASSERT_EQ(player.videoItems().size(), 1u);
    EXPECT_FALSE(player.isPlayerFirst());
    // Not on a video: the first video.
    EXPECT_EQ(player.nextItem()->absolutePath(), u"/a/v.mp4"_s);
    EXPECT_EQ(*pager->page(), 2.0);
    EXPECT_TRUE(player.isPlayerFirst());
    EXPECT_TRUE(player.isPlayerLast());
    EXPECT_EQ(player.nextItem()->absolutePath(), u"/a/v.mp4"_s);
    EXPECT_EQ(player.prevItem()->absolutePath(), u"/a/v.mp4"_s);
}

TEST_F(PlayerSdkTest, PosterModeFollowsThePosterIndexNotThePagedView)
{
    player.tempPlayerPosterIndex = 0;
    player.initPlayer(0, {film(u"One"_s), film(u"Two"_s), film(u"Three"_s)}, true);
    // The pager is put on the third film while the poster index is 0; the title "One" shows that
    // the poster index wins. Stepping then goes to 1 and back to 0, and one more step back gives
    // no item.
    player.pageController()->attach(2);
    EXPECT_EQ(player.currentTitle(), u"One"_s);
    EXPECT_EQ(player.nextItem()->object().getString("title"), u"Two"_s);
    EXPECT_EQ(player.tempPlayerPosterIndex, 1);
    EXPECT_EQ(player.titleOverride(), u"Two"_s);
    EXPECT_EQ(player.prevItem()->object().getString("title"), u"One"_s);
    EXPECT_EQ(player.titleOverride(), u"One"_s);
    EXPECT_FALSE(player.prevItem().has_value()); // before the first film
}

// The title is used when there is one, else the name. A robot path without an extension gives an
// empty title; for one with an extension only a non-empty result is required.
TEST_F(PlayerSdkTest, ATitleComesFromTheNameOrTheFilm)
{
    EXPECT_EQ(PlayerSdk::itemTitle(film(u"Up"_s)), u"Up"_s);
    EXPECT_EQ(PlayerSdk::itemTitle(SdkFilmsDetailList(Json{{"name", "up.mkv"}})), u"up.mkv"_s);
    EXPECT_EQ(PlayerSdk::getRobotTitle(u"/robot/noextension"_s), QString());
    EXPECT_FALSE(PlayerSdk::getRobotTitle(u"/robot/clip.mp4"_s).isEmpty());
}

// Each step takes off a quarter turn, and the third is written as +pi/2, the same position as
// -3pi/2, before the fourth returns to 0. An angle outside these four, such as 1.0, goes back to 0
// on the next rotation.
TEST_F(PlayerSdkTest, RotatingFourTimesComesBackToZero)
{
    open(0);
    const double expected[] = {-std::numbers::pi / 2, -std::numbers::pi, std::numbers::pi / 2, 0.0};
    for (double angle : expected) {
        player.doFileAction(FileActionType::rotate);
        EXPECT_EQ(player.rotation(), angle);
    }
    player.rotation.set(1.0);
    player.doFileAction(FileActionType::rotate);
    EXPECT_EQ(player.rotation(), 0.0);
}

// The user name is joined in front of the path, and the empty segment between the two slashes of
// "/a//b.mp4" disappears.
TEST_F(PlayerSdkTest, ThePlayPathDropsEmptySegments)
{
    const SdkFileItem item(Json{{"uname", "u"}, {"absolute_path", "/a//b.mp4"}});
    EXPECT_EQ(item.playInfoPath(), u"u/a/b.mp4/index.list"_s);
}

// A second put must return the existing controller, so that pages sharing a locator work on one
// list.
TEST_F(PlayerSdkTest, TheLocatorKeepsTheRegisteredController)
{
    Locator locator;
    PlayerSdk &first = PlayerSdk::put(locator);
    EXPECT_EQ(&PlayerSdk::put(locator), &first);
}

} // namespace
