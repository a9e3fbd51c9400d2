// The poster wall's pages against the fake device: the home page's content
// types and its single load, what Play plays from each list, the episode
// grid and its description box, the media information panels, a watched
// series' tap, and film pages opened without a film.
#include "close_while_loading.h"
#include "poster_test_support.h"
#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_table.h"
#include "nas_core/tests/language_switch_support.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/hide_text.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/content_type_row.h"
#include "nas_pc/pages/poster/film_detail_page.h"
#include "nas_pc/pages/poster/film_pages.h"
#include "nas_pc/pages/poster/film_row.h"
#include "nas_pc/pages/poster/filter_panels.h"
#include "nas_pc/pages/poster/poster_page.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/poster/tag_item_widget.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_sdk/notification/notification.h"
#include "testing/http/fault.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Type 2 stands for a single video and 10 for a series throughout these tests. Title and path come
// from the id, so filmRecord(7) is "Film 7" at /Movies/f7.mkv.
SdkFilmsDetailList filmRecord(qint64 id, qint64 ftype = 2)
{
    return SdkFilmsDetailList(Json{{"file_id", id}, {"ftype", ftype}, {"title", "Film " + std::to_string(id)},
                                   {"absolute_path", "/Movies/f" + std::to_string(id) + ".mkv"}});
}

// Each pair is an id followed by a type, and the order is kept: {{1, 2}, {2, 10}} gives single
// video 1 and then series 2.
std::vector<SdkFilmsDetailList> films(std::initializer_list<std::pair<qint64, qint64>> idsAndTypes)
{
    std::vector<SdkFilmsDetailList> list;
    for (const auto &[id, type] : idsAndTypes)
        list.push_back(filmRecord(id, type));
    return list;
}

// The result of as() is dereferenced unchecked, so this suits a queue whose items hold film
// records, as the poster pages fill it.
QList<qint64> playedIds(const PlayerSdk &player)
{
    QList<qint64> ids;
    for (const PlayerItem &item : player.items.items())
        ids.append(item.as<SdkFilmsDetailList>()->file_id());
    return ids;
}

class PosterPages : public PosterPageTest
{
protected:
    // Tests that need a particular kind of record search this generated library for one instead of
    // relying on fixed ids.
    PosterPages() : PosterPageTest(fixture::FilmLibrary::generated(60, 6, 11)) {}

    // Counts the bodies recorded so far. A test that wants to prove that nothing new was asked
    // keeps an earlier count and compares.
    int filmListRequests() const { return int(env.bodiesOf("moviewall/getFilmList").size()); }

    // The media information of a film with a second audio stream (ids divisible by 3), loaded.
    std::pair<Json, FilmMetaDataPage *> showMediaOfAFilmWithTwoAudioStreams()
    {
        const auto &records = FileBrowserEnvironment::content().filmLibrary.records;
        const auto film = std::find_if(records.begin(), records.end(),
                                       [](const Json &r) { return r["ftype"] == 2 && r["file_id"].get<qint64>() % 3 == 0; });
        auto *page = show(new FilmMetaDataPage(QVariant::fromValue(FilmRouteArgs{SdkFilmsDetailList(*film)})));
        // The panels are empty until the device's answer has been taken in, so callers may read
        // them as soon as this returns.
        processEventsUntil([&] { return !page->panels().isEmpty(); });
        // The record goes back as a copy beside the page, so a caller can work out the expected
        // texts from the same data the device answered with.
        return {*film, page};
    }
};

} // namespace

TEST_F(PosterPages, SevenGenresShowSixTilesAndTheAllLinkSixHideIt)
{
    ContentTypeWidget row(*sdk);
    std::vector<SdkContentTagListData> genres;
    // The counts fall from 10 to 4, so the order given here and an order by count agree.
    for (int i = 0; i < 7; ++i)
        genres.emplace_back(Json{{"name", "Genre " + std::to_string(i)}, {"type", 1}, {"count", 10 - i}});
    sdk->contentTagList.assign(genres);
    // Four fixed tiles come first and at most six genres follow, so Genre 0 is tile 4 and Genre 5
    // is tile 9. The check is fatal because the next lines index those tiles.
    ASSERT_EQ(row.tiles().size(), 4u + 6u);
    EXPECT_EQ(row.tiles()[4]->text(), u"Genre 0"_s);
    EXPECT_EQ(row.tiles()[9]->text(), u"Genre 5"_s);
    EXPECT_TRUE(row.isAllLinkShown());
    genres.pop_back();
    sdk->contentTagList.assign(genres);
    // Six genres fill the same ten tiles as seven did. The link depends on whether something was
    // left out, not on the row being full.
    EXPECT_EQ(row.tiles().size(), 10u);
    EXPECT_FALSE(row.isAllLinkShown());
}

TEST_F(PosterPages, TheHomePageLoadsOnceAndAResizeAsksNothing)
{
    auto *page = show(new PosterPage);
    // A cleared loading flag alone does not prove that the lists have arrived, so the wait also
    // asks for recommended films.
    processEventsUntil([&] { return !sdk->isLoading.value() && !sdk->recommendList.isEmpty(); });
    EXPECT_EQ(page->shownState(), 2);
    EXPECT_GT(page->recentRow()->tileCount(), 0);
    // The row stops at twelve tiles and the link appears from the thirteenth film on: 15 films
    // give 12 tiles and the link, 12 films give 12 tiles and no link.
    EXPECT_EQ(page->recentRow()->tileCount(), std::min(12, sdk->recentAddFilmList.size()));
    EXPECT_EQ(page->recentRow()->isAllLinkShown(), sdk->recentAddFilmList.size() > 12);
    // Opening the page costs five list requests. The number is kept as the baseline for the resize
    // and the hide and show below.
    const int asked = filmListRequests();
    EXPECT_EQ(asked, 5);

    window.resize(1600, 1000);
    page->resize(1600, 1000);
    page->hide();
    page->show();
    // The condition is never true, so this just runs the event loop for 300 ms. A request sent by
    // mistake needs that time to be recorded before its absence can be checked.
    processEventsUntil([] { return false; }, 300ms);
    EXPECT_EQ(filmListRequests(), asked);
    EXPECT_EQ(page->shownState(), 2);
}

TEST_F(PosterPages, ALibraryWithoutRecentOrUnmatchedFilmsShowsTheEmptyView)
{
    // The library has to be emptied before the page is shown, because the page loads when it
    // opens.
    FileBrowserEnvironment::content().filmLibrary = fixture::FilmLibrary();
    auto *page = show(new PosterPage);
    // With no films there is no list content to wait for, so the five requests serve as the sign
    // that the load took place.
    processEventsUntil([&] { return !sdk->isLoading.value() && filmListRequests() == 5; });
    // A request is counted before its answer has necessarily been handled. The extra 200 ms let a
    // late change of the shown state happen before it is read.
    processEventsUntil([] { return false; }, 200ms);
    EXPECT_EQ(page->shownState(), 1);
}

struct PlayCase
{
    // Used as the suffix of the test's name, so it must be unique in the table and made of
    // characters GoogleTest accepts there.
    const char *name;
    // Names the SDK list that Play reads when the opener hands over no list of its own.
    FilmStatus status;
    // When true, the route arguments carry the opener's own list, which takes precedence over the
    // one the status names.
    bool withAllList;
    // The ids expected in the player, in list order, with the series left out.
    QList<qint64> played;
    // An index into the played ids, not into the source list: film 12 is third in the recent list
    // but second among its single videos, so the start is 1.
    int start;
};

class PosterPlayLists : public PosterPages, public ::testing::WithParamInterface<PlayCase>
{
};

TEST_P(PosterPlayLists, PlayStepsThroughTheSingleVideosOfTheOpenersList)
{
    const PlayCase &c = GetParam();
    // Each list has ids from its own range of ten, so the ids found in the player tell which list
    // was read. Most lists also hold a series that has to be skipped.
    sdk->watchingRecordList.assign(films({{1, 2}, {2, 10}, {3, 2}}));
    sdk->recentAddFilmList.assign(films({{10, 10}, {11, 2}, {12, 2}}));
    sdk->favoriteList.assign(films({{20, 2}, {21, 2}}));
    sdk->recommendList.assign(films({{30, 2}, {31, 10}, {32, 2}}));
    sdk->allList.assign(films({{40, 10}, {41, 2}, {42, 2}}));
    sdk->videoClips.assign(films({{50, 2}, {51, 2}}));
    // The route arguments take this list's address, not a copy, so it has to stay alive until
    // play() has run.
    ObservableList<SdkFilmsDetailList> opener;
    opener.assign(films({{60, 10}, {61, 2}, {62, 2}}));

    // The film shown is the last single video of its list; the opener's index is 7.
    const std::vector<SdkFilmsDetailList> list = c.withAllList ? opener.items() : [&] {
        switch (c.status) {
        case FilmStatus::watching: return sdk->watchingRecordList.items();
        case FilmStatus::recent: return sdk->recentAddFilmList.items();
        case FilmStatus::favorite: return sdk->favoriteList.items();
        case FilmStatus::recommend: return sdk->recommendList.items();
        case FilmStatus::related: return sdk->videoClips.items();
        case FilmStatus::allFilm: return sdk->allList.items();
        }
        // The table's statuses all return inside the switch. This line gives the lambda a value
        // for any other status.
        return std::vector<SdkFilmsDetailList>{};
    }();
    // Index 7 lies outside all these lists, so a start of 1 can come only from looking the film
    // up. For the recent list, film 12 is found in {11, 12} at 1; taking the opener's index would
    // give 7.
    const FilmRouteArgs args{list.back(), 7, c.status, c.withAllList ? &opener : nullptr};
    auto *page = show(new FilmDetailPage(QVariant::fromValue(args)));
    page->play();
    PlayerSdk &player = *sdk->playerSdk;
    EXPECT_TRUE(player.isPlayPoster);
    EXPECT_EQ(playedIds(player), c.played);
    EXPECT_EQ(player.tempPlayerPosterIndex, c.start);
}

// The last case pairs the favourite status with the opener's list. Ids 61 and 62 show that the
// handed-over list won; 20 and 21 would mean the status had decided.
INSTANTIATE_TEST_SUITE_P(
    Table, PosterPlayLists,
    ::testing::Values(PlayCase{"Watching", FilmStatus::watching, false, {1, 3}, 1},
                      PlayCase{"RecentlyAdded", FilmStatus::recent, false, {11, 12}, 1},
                      PlayCase{"Favourite", FilmStatus::favorite, false, {20, 21}, 1},
                      PlayCase{"Recommended", FilmStatus::recommend, false, {30, 32}, 1},
                      PlayCase{"RelatedAsOnShowWhenOpened", FilmStatus::related, false, {50, 51}, 1},
                      PlayCase{"AllFilms", FilmStatus::allFilm, false, {41, 42}, 1},
                      PlayCase{"TheOpenersListWhateverTheStatus", FilmStatus::favorite, true, {61, 62}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PosterPages, AFilmNotAmongItsListsSingleVideosStartsAtTheOpenersIndex)
{
    sdk->recentAddFilmList.assign(films({{11, 2}, {12, 2}, {13, 2}}));
    // Film 99 is in no list, so the lookup fails and the opener's index 2 is used. All three films
    // are single videos, so nothing shifts and index 2 is film 13.
    auto *page = show(new FilmDetailPage(QVariant::fromValue(FilmRouteArgs{filmRecord(99), 2, FilmStatus::recent})));
    page->play();
    EXPECT_EQ(playedIds(*sdk->playerSdk), (QList<qint64>{11, 12, 13}));
    EXPECT_EQ(sdk->playerSdk->tempPlayerPosterIndex, 2);
}

TEST_F(PosterPages, TheActionsFollowTheKindOfFilm)
{
    SdkFilmsDetailList series = filmRecord(5, 10);
    // The series also carries a cloud storage type, and the buttons expected below are still those
    // of a series.
    series.set("storage_type", "Mobile139");
    auto *page = show(new FilmDetailPage(QVariant::fromValue(FilmRouteArgs{series})));
    // isHidden() reports the button's own state, while isVisible() would also depend on whether
    // its parents are on screen.
    EXPECT_TRUE(page->playButton()->isHidden());
    EXPECT_FALSE(page->episodesButton()->isHidden());
    EXPECT_TRUE(page->detailButton()->isHidden());
    auto *single = show(new FilmDetailPage(QVariant::fromValue(FilmRouteArgs{filmRecord(6, 2)})));
    EXPECT_FALSE(single->playButton()->isHidden());
    EXPECT_TRUE(single->episodesButton()->isHidden());
    EXPECT_FALSE(single->detailButton()->isHidden());
}

// The collected film's heart stays visible on the orange of a pointed button.
TEST_F(PosterPages, TheCollectedHeartShowsOnThePointedButton)
{
    // The device has to agree with the record's favourite flag, because the page refreshes its
    // film from the device after opening. With the flag set on the record alone, the answer could
    // clear the heart before it is examined.
    FileBrowserEnvironment::content().favoriteFilms = {8};
    SdkFilmsDetailList film = filmRecord(8, 2);
    film.setFavorite(1);
    auto *page = show(new FilmDetailPage(QVariant::fromValue(FilmRouteArgs{film})));
    drainEvents();
    QPushButton *button = page->favoriteButton();
    // Makes sure the film still counts as collected after the refresh; otherwise the pixels below
    // would belong to another icon.
    ASSERT_EQ(button->text(), u"Collected"_s);
    // Pointed at and focused, as after a click on it: the button turns orange.
    window.activateWindow();
    // Keyboard focus takes effect only in an active window, and activateWindow() is merely a
    // request to the platform.
    QApplication::setActiveWindow(&window);
    button->setFocus(Qt::MouseFocusReason);
    QTest::mouseMove(button, button->rect().center());
    drainEvents();
    // The background is sampled near the left edge at half height. Orange has little blue in it,
    // so a blue value below 60 tells it from a white or grey button.
    const QColor background = button->grab().toImage().pixelColor(12, button->height() / 2);
    ASSERT_LT(background.blue(), 60) << "not the orange of a pointed button: " << background.name().toStdString();
    // The button's icon on that orange.
    QImage icon(button->iconSize(), QImage::Format_ARGB32);
    // Filling with the button's colour lets transparent parts of the icon keep the background's
    // lightness, so they do not count as heart.
    icon.fill(background);
    QPainter painter(&icon);
    button->icon().paint(&painter, icon.rect());
    painter.end();
    // A pixel counts when its lightness, on a scale of 0 to 255, is more than 60 away from the
    // background's. On a background of 130 that means below 70 or above 190, which leaves out
    // faint edges.
    int heart = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x)
            heart += std::abs(icon.pixelColor(x, y).lightness() - background.lightness()) > 60 ? 1 : 0;
    }
    // More than twenty such pixels are required, so a few stray ones at an edge do not pass for a
    // visible heart.
    EXPECT_GT(heart, 20) << "the heart on " << background.name().toStdString();
}

TEST_F(PosterPages, TheCutDescriptionsMoreLinkFollowsALanguageSwitch)
{
    using nas_file_manager::i18n::t;
    SdkFilmsDetailList film = filmRecord(7);
    // The sentence has 26 characters, so sixty repeats give 1560, enough for the text to be cut
    // and the link added.
    film.set("overview", QString(u"A long story told slowly. "_s).repeated(60).toStdString());
    auto *page = show(new FilmDetailPage(QVariant::fromValue(FilmRouteArgs{film})));
    const auto *overview = page->findChild<HideText *>();
    ASSERT_NE(overview, nullptr);
    // Ending with English means both steps are real switches and the language is back to English
    // for the tests that follow.
    for (const QString &tag : {u"zh_CN"_s, u"en"_s}) {
        setFileManagerLanguage(tag);
        // The link's word is part of the cut text itself, so the widget has to rebuild its text on
        // a switch. The expected word is looked up after the switch and so follows the same
        // language.
        EXPECT_TRUE(overview->text().endsWith(u"...<a href=\"more\">"_s + t().common().more() + u"</a>"_s))
            << overview->text().toStdString();
    }
}

TEST_F(PosterPages, TheWatchedEpisodesCaptionFollowsALanguageSwitch)
{
    using nas_file_manager::i18n::t;
    auto *page = show(new PosterPage);
    processEventsUntil([&] { return !sdk->isLoading.value() && page->watchingRow()->tileCount() > 0; });
    const FilmRow *row = page->watchingRow();
    int watched = -1;
    qint64 episode = 0;
    // Tile i belongs to entry i of watchingRecordFiles. The search stops at the first entry with
    // an episode number, so episode keeps the value that belongs to the tile found.
    for (int i = 0; i < row->tileCount() && watched < 0; ++i) {
        episode = sdk->watchingRecordFiles[std::size_t(i)].getInt("episode");
        if (episode > 0)
            watched = i;
    }
    ASSERT_GE(watched, 0);
    for (const QString &tag : {u"zh_CN"_s, u"en"_s}) {
        setFileManagerLanguage(tag);
        // Only the end of the caption is compared, because what stands before the episode text
        // depends on the film.
        EXPECT_TRUE(row->tile(watched)->caption().endsWith(u' ' + t().poster().episode(episode)))
            << row->tile(watched)->caption().toStdString();
    }
}

TEST_F(PosterPages, EpisodesInOrderAndATapPlaysTheWholeSeries)
{
    const auto &records = FileBrowserEnvironment::content().filmLibrary.records;
    const auto series = std::find_if(records.begin(), records.end(), [](const Json &r) { return r["ftype"] == 10; });
    auto *page = show(new PackInfoListPage(QVariant::fromValue(FilmRouteArgs{SdkFilmsDetailList(*series)})));
    processEventsUntil([&] { return page->tileCount() > 0; });
    ASSERT_GE(page->tileCount(), 4);
    // Checks the order as well as the numbers: tile 0 must be episode 1, tile 1 episode 2, without
    // gaps.
    for (int i = 0; i < page->tileCount(); ++i)
        EXPECT_EQ(page->tile(i)->episode().episode(), i + 1);
    // Tapping the second tile queues every episode and starts at index 1, so the player can step
    // both back and forward from there.
    emit page->tile(1)->clicked();
    EXPECT_EQ(sdk->playerSdk->tempPlayerPosterIndex, 1);
    EXPECT_EQ(sdk->playerSdk->items.size(), page->tileCount());
}

TEST_F(PosterPages, TheDescriptionFollowsThePointerAndTheKeyboardFocus)
{
    const auto &records = FileBrowserEnvironment::content().filmLibrary.records;
    const auto series = std::find_if(records.begin(), records.end(), [](const Json &r) { return r["ftype"] == 10; });
    auto *page = show(new PackInfoListPage(QVariant::fromValue(FilmRouteArgs{SdkFilmsDetailList(*series)})));
    processEventsUntil([&] { return page->tileCount() > 0; });
    // The focus checks further down need an active window; without one setFocus() would not
    // deliver the focus change.
    window.activateWindow();
    QApplication::setActiveWindow(&window);

    // The event goes straight to the tile, so the test does not depend on where the real pointer
    // is. sendEvent() returns after the tile has handled it, which is why no wait follows.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(page->tile(3), &enter);
    EXPECT_EQ(page->descriptionText(), page->tile(3)->episode().overview());
    // Leaving a tile does not clear the box: the last episode pointed at stays described until
    // another tile takes over.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(page->tile(3), &leave);
    EXPECT_EQ(page->descriptionText(), page->tile(3)->episode().overview());

    // Focus on another tile replaces the description although the pointer was used last. The flag
    // checked below stays false, since it stands for focus on the box itself and not on a tile.
    page->tile(1)->setFocus(Qt::TabFocusReason);
    drainEvents();
    EXPECT_EQ(page->descriptionText(), page->tile(1)->episode().overview());
    EXPECT_FALSE(page->descriptionFocused.value());
    page->descriptionBox()->setFocus(Qt::TabFocusReason);
    drainEvents();
    EXPECT_TRUE(page->descriptionFocused.value());
    // Moving the focus back to a tile has to reset the flag, so both directions of the change are
    // covered.
    page->tile(0)->setFocus(Qt::TabFocusReason);
    drainEvents();
    EXPECT_FALSE(page->descriptionFocused.value());
}

TEST_F(PosterPages, TheMediaInformationShowsRatesAndTheContainersDuration)
{
    const auto [film, page] = showMediaOfAFilmWithTwoAudioStreams();
    const QList<QStringList> panels = page->panels();
    // One general panel, one video panel and one for each of the two audio streams. The check is
    // fatal because the panels are indexed below.
    ASSERT_EQ(panels.size(), 4);
    EXPECT_EQ(panels[0].first(), u"General"_s);
    EXPECT_EQ(panels[1].first(), u"Video"_s);
    EXPECT_EQ(panels[2].first(), u"Audio"_s);
    EXPECT_EQ(page->fileExtension(), u"mkv"_s);
    EXPECT_TRUE(panels[0].contains(u"File extension  mkv"_s));
    const qint64 duration = film["duration"].get<qint64>();
    // Hours, minutes and seconds are padded to two digits: 5025 seconds give 1, 1425 / 60 = 23 and
    // 45, shown as 01:23:45.
    const QString durationLine = u"Duration  "_s + QStringLiteral("%1:%2:%3")
                                                       .arg(duration / 3600, 2, 10, QLatin1Char('0'))
                                                       .arg(duration % 3600 / 60, 2, 10, QLatin1Char('0'))
                                                       .arg(duration % 60, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(panels[1].contains(durationLine));
    // Panel 3 is the second audio stream. It shows the same duration as the video panel, taken
    // from the film's record.
    EXPECT_TRUE(panels[3].contains(durationLine));
    // mid(0, 2) picks the general and the video panel. The audio panels are left out, so nothing
    // is claimed here about the unit of their rates.
    for (const QStringList &panel : panels.mid(0, 2)) {
        const auto rate = std::find_if(panel.begin(), panel.end(), [](const QString &l) { return l.startsWith(u"Bit rate  "); });
        ASSERT_NE(rate, panel.end());
        EXPECT_TRUE(rate->endsWith(u" Mb/s"_s)) << rate->toStdString();
    }
}

struct MediaLabelCase
{
    // Serves both as the language tag and as the test's name, which works because zh_CN is written
    // with an underscore; GoogleTest does not accept a hyphen in a name.
    const char *language;
    // This and the next two are bare labels. The test adds the two spaces that separate a label
    // from its value.
    QString general;
    QString videoCount;
    QString codec;
};

class PosterMediaLabels : public PosterPages, public ::testing::WithParamInterface<MediaLabelCase>
{
protected:
    // Restores English even when an assertion has ended the test early. It runs before the base
    // fixtures are destroyed, so their environment still exists at that point.
    ~PosterMediaLabels() override { setFileManagerLanguage(u"en"_s); }
};

TEST_P(PosterMediaLabels, TheMediaInformationShowsTranslatedLabelsNotTheDevicesKeys)
{
    const MediaLabelCase &c = GetParam();
    // The language is set before the page is opened, so the panels are built in it from the start.
    setFileManagerLanguage(QString::fromLatin1(c.language));
    const QList<QStringList> panels = showMediaOfAFilmWithTwoAudioStreams().second->panels();
    ASSERT_EQ(panels.size(), 4);
    EXPECT_EQ(panels[0].first(), c.general);
    EXPECT_TRUE(panels[0].contains(c.videoCount + u"  1"_s)) << panels[0].join(u'|').toStdString();
    // The codec's value depends on the film, so only the start of the line is compared. The two
    // spaces matter: "Codec  " does not match a line that begins with the raw key CodecID.
    EXPECT_TRUE(std::any_of(panels[2].begin(), panels[2].end(), [&](const QString &l) { return l.startsWith(c.codec + u"  "_s); }))
        << panels[2].join(u'|').toStdString();
    // Joining a panel's lines lets one search per key cover both labels and values.
    for (const QStringList &panel : panels)
        for (const QString &key : {u"VideoCount"_s, u"AudioCount"_s, u"CodecID"_s, u"SamplingRate"_s, u"ChannelLayout"_s,
                                   u"FileExtension"_s, u"ColorSpace"_s, u"BitDepth"_s})
            EXPECT_FALSE(panel.join(u'|').contains(key)) << key.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, PosterMediaLabels,
                         ::testing::Values(MediaLabelCase{"en", u"General"_s, u"Video streams"_s, u"Codec"_s},
                                           MediaLabelCase{"zh_CN", u"常规"_s, u"视频流数"_s, u"编解码器"_s}),
                         [](const auto &info) { return std::string(info.param.language); });

// The main page's tiles and the filter panel's entries alike.
TEST_F(PosterPages, GenreTilesShowTheirNamesInTheLanguageOfTheUi)
{
    ContentTypeWidget row(*sdk);
    std::vector<SdkContentTagListData> genres;
    // The same genre in English and in Chinese, and a third name that is expected to stay as it is
    // in both languages.
    for (const char *name : {"Comedy", "喜剧", "Kids"})
        genres.emplace_back(Json{{"name", name}, {"type", 1}, {"count", 3}});
    sdk->contentTagList.assign(genres);
    ASSERT_EQ(row.tiles().size(), 4u + 3u);
    DialogTagListWidget panel(*sdk, -1, {});
    const QList<TagItemWidget *> entries = panel.findChildren<TagItemWidget *>();
    ASSERT_EQ(entries.size(), 3);
    // Comedy and 喜剧 must end up with the same text, whichever of the two the device sent: 喜剧 in
    // Chinese and Comedy in English.
    const struct
    {
        QString language;
        QStringList names;
    } cases[] = {{u"zh_CN"_s, {u"喜剧"_s, u"喜剧"_s, u"Kids"_s}}, {u"en"_s, {u"Comedy"_s, u"Comedy"_s, u"Kids"_s}}};
    // The row and the panel are kept across the switches, so the texts have to change on existing
    // widgets and not just on new ones.
    for (const auto &c : cases) {
        setFileManagerLanguage(c.language);
        for (int i = 0; i < 3; ++i) {
            // The row's genres start after its four fixed tiles, while the panel's entries start
            // at 0.
            EXPECT_EQ(row.tiles()[std::size_t(4 + i)]->text(), c.names[i]) << c.language.toStdString();
            EXPECT_EQ(entries[i]->text(), c.names[i]) << c.language.toStdString();
        }
    }
}

// The page's film record changes while it is shown; Play still finds it and
// the opener's list holds the change.
enum class FilmChange { deviceRefresh, favourite, playerPosition };

class PosterFilmChanges : public PosterPages, public ::testing::WithParamInterface<FilmChange>
{
};

TEST_P(PosterFilmChanges, PlayFindsTheFilmByItsIdAndTheOpenersRecordFollows)
{
    const auto &records = FileBrowserEnvironment::content().filmLibrary.records;
    // Three single videos, so filtering out series moves nothing and the film at index 2 of the
    // row is also at index 2 in the player.
    std::vector<SdkFilmsDetailList> row;
    for (const Json &record : records)
        if (record["ftype"] == 2 && row.size() < 3)
            row.emplace_back(record);
    ASSERT_EQ(row.size(), 3u);
    // The opener's copy is older than the device's: a favourite with an old position.
    if (GetParam() == FilmChange::deviceRefresh) {
        // These values are deliberately out of date. They have to give way to the device's once
        // the page has refreshed its film.
        row[2].setFavorite(1);
        row[2].set("play_pos", 5);
    }
    sdk->recentAddFilmList.assign(row);
    // As the opener's index 7 fits no entry here, the start of 2 expected below has to come from
    // finding the film by id.
    auto *page = show(new FilmDetailPage(QVariant::fromValue(FilmRouteArgs{row[2], 7, FilmStatus::recent})));
    // In the deviceRefresh case this ends only when the device's record has replaced the outdated
    // favourite. The other cases make their change after it, so the refresh does not overwrite
    // them.
    processEventsUntil([&] { return page->film().favorite() == 0; });
    switch (GetParam()) {
    case FilmChange::deviceRefresh: break;
    case FilmChange::favourite:
        page->handleFavorite();
        processEventsUntil([&] { return page->film().favorite() == 1; });
        break;
    case FilmChange::playerPosition:
        // The page is not called directly: the new position reaches it through the event bus.
        eventBus().fire(EventPosterWallRefresh(4321));
        processEventsUntil([&] { return page->film().playPos() == 4321; });
        break;
    }
    const SdkFilmsDetailList &opener = sdk->recentAddFilmList.at(2);
    // The opener's record is compared with the page's, not with constants, so the same two checks
    // serve all three kinds of change.
    EXPECT_EQ(opener.favorite(), page->film().favorite());
    EXPECT_EQ(opener.playPos(), page->film().playPos());
    page->play();
    EXPECT_EQ(sdk->playerSdk->tempPlayerPosterIndex, 2);
    EXPECT_EQ(playedIds(*sdk->playerSdk), (QList<qint64>{row[0].file_id(), row[1].file_id(), row[2].file_id()}));
}

INSTANTIATE_TEST_SUITE_P(Table, PosterFilmChanges,
                         ::testing::Values(FilmChange::deviceRefresh, FilmChange::favourite, FilmChange::playerPosition),
                         [](const auto &info) {
                             switch (info.param) {
                             case FilmChange::deviceRefresh: return std::string("DeviceRefresh");
                             case FilmChange::favourite: return std::string("Favourite");
                             case FilmChange::playerPosition: return std::string("PlayerPosition");
                             }
                             return std::string();
                         });

class PosterWatchedSeries : public PosterPages, public ::testing::WithParamInterface<bool>
{
};

// A watched series plays its own episode, or nothing when its episodes do
// not load: never an episode of the series loaded before.
TEST_P(PosterWatchedSeries, ATapPlaysTheSeriesOwnEpisodeOrNothing)
{
    // True lets the device answer the request for the series' episodes; false makes that request
    // fail.
    const bool episodesLoad = GetParam();
    auto *page = show(new PosterPage);
    processEventsUntil([&] { return !sdk->isLoading.value() && !sdk->recommendList.isEmpty(); });
    // Looks for a watched entry that is a series and has an episode number; a single film would
    // not need the episode list.
    int watched = -1;
    for (int i = 0; i < sdk->watchingRecordList.size() && watched < 0; ++i)
        if (sdk->watchingRecordList.at(i).ftype() == 10 && sdk->watchingRecordFiles[std::size_t(i)].getInt("episode") >= 1)
            watched = i;
    ASSERT_GE(watched, 0);
    const SdkFilmsDetailList series = sdk->watchingRecordList.at(watched);
    // A watched entry may name its series in pack_id. When that is 0, the entry's own file_id is
    // the series' id.
    const qint64 seriesId = series.pack_id() > 0 ? series.pack_id() : series.file_id();
    const qint64 episode = sdk->watchingRecordFiles[std::size_t(watched)].getInt("episode");

    // Another series' episodes, among them one with the watched number, loaded before.
    const auto &records = FileBrowserEnvironment::content().filmLibrary.records;
    // Loads other series one by one until the shared packInfoList holds an episode with the
    // watched number. That leaves a tempting wrong match behind for the tap.
    for (const Json &record : records) {
        if (record["ftype"] != 10 || record["file_id"].get<qint64>() == seriesId)
            continue;
        env.run(sdk->getPackInfoList(record["file_id"].get<qint64>(), QString()));
        const auto &others = sdk->packInfoList.items();
        if (std::any_of(others.begin(), others.end(), [episode](const auto &e) { return e.episode() == episode; }))
            break;
    }
    // Without such an episode in the list the test would pass even if the tap used the old list,
    // so this is a fatal precondition.
    ASSERT_TRUE(std::any_of(sdk->packInfoList.items().begin(), sdk->packInfoList.items().end(),
                            [episode](const auto &e) { return e.episode() == episode; }));
    // The fault is set up after the loads above because it applies once; earlier it would have
    // been used up by the preparation.
    if (!episodesLoad)
        FileBrowserEnvironment::device().server().faults().inject(
            u"/hollvue/moviewall/getPackInfo"_s,
            fixture::Fault::answer(fixture::HttpResponse::failure(u"UNKNOWN_ERROR"_s)).once());

    env.run(page->playWatching(watched));
    const PlayerSdk &player = *sdk->playerSdk;
    if (!episodesLoad) {
        // The list still held a fitting number from the other series before the tap, so an empty
        // queue shows that it was not used.
        EXPECT_TRUE(player.items.isEmpty());
        return;
    }
    ASSERT_FALSE(player.items.isEmpty());
    const auto *started = player.items.at(player.tempPlayerPosterIndex).as<SdkFilmsDetailList>();
    // The number alone would also fit the other series' episode, so the series' id is checked with
    // it.
    EXPECT_EQ(started->pack_id(), seriesId);
    EXPECT_EQ(started->episode(), episode);
}

INSTANTIATE_TEST_SUITE_P(Table, PosterWatchedSeries, ::testing::Values(true, false),
                         [](const auto &info) { return std::string(info.param ? "EpisodesLoad" : "EpisodesFail"); });

// A film page opened without its film goes back at once and asks nothing.
TEST_F(PosterPages, FilmPagesOpenedWithoutArgumentsGoBack)
{
    RouteTable table;
    // A plain widget serves as the page to return to, so going back has somewhere to end.
    table.add(RouteEntry{u"/start"_s, [](const RouteSettings &) { return new QWidget; }});
    table.add(RouteEntry{u"/filmDetail"_s, [](const RouteSettings &s) { return new FilmDetailPage(s.arguments); }});
    table.add(RouteEntry{u"/contentPage"_s, [](const RouteSettings &s) { return new DetailContentPage(s.arguments); }});
    table.add(RouteEntry{u"/metaPage"_s, [](const RouteSettings &s) { return new FilmMetaDataPage(s.arguments); }});
    table.add(RouteEntry{u"/packListPage"_s, [](const RouteSettings &s) { return new PackInfoListPage(s.arguments); }});
    auto *navigator = show(new Navigator(table, Locator::instance()));
    navigator->push(u"/start"_s);
    drainEvents();
    // Taken before the first film page is pushed, so the comparison at the end covers all four
    // routes together.
    const int detailRequests = int(env.bodiesOf("moviewall/getFilmsDetail").size());
    for (const QString &route : {u"/filmDetail"_s, u"/contentPage"_s, u"/metaPage"_s, u"/packListPage"_s}) {
        // No arguments are passed, so each page is built from an empty QVariant and has no film to
        // read.
        navigator->push(route);
        drainEvents();
        // Depth 1 means that just the start page is left; the name check then rules out that the
        // film page replaced it.
        EXPECT_EQ(navigator->depth(), 1) << route.toStdString();
        EXPECT_EQ(navigator->current()->name(), u"/start"_s) << route.toStdString();
    }
    EXPECT_EQ(int(env.bodiesOf("moviewall/getFilmsDetail").size()), detailRequests);
    EXPECT_TRUE(env.bodiesOf("moviewall/getPackInfo").isEmpty());
}

namespace {

// A film's and a series' page closed by its back arrow while what it asked of
// the device on opening is on its way: the late answers touch nothing of it.
class FilmPageClosedWhileLoading : public PosterPages, public ::testing::WithParamInterface<CloseWhen>
{
};

TEST_P(FilmPageClosedWhileLoading, LeavesNothingForTheRepliesToTouch)
{
    RouteTable table;
    table.add(RouteEntry{u"/start"_s, [](const RouteSettings &) { return new QWidget; }});
    table.add(RouteEntry{u"/filmDetail"_s, [](const RouteSettings &s) { return new FilmDetailPage(s.arguments); }});
    auto *navigator = show(new Navigator(table, Locator::instance()));
    navigator->push(u"/start"_s);
    drainEvents();
    const auto &records = FileBrowserEnvironment::content().filmLibrary.records;
    // Runs the whole sequence for a single video and for a series on the same navigator, so the
    // second round also shows that the first left it usable.
    for (const int kind : {2, 10}) {
        SCOPED_TRACE(kind == 2 ? "a film" : "a series");
        const auto film = std::find_if(records.begin(), records.end(), [kind](const Json &r) { return r["ftype"] == kind; });
        ASSERT_NE(film, records.end());
        // A QPointer becomes null when its object is destroyed, which is how the test learns that
        // the page is really gone and not merely hidden.
        QPointer<FilmDetailPage> page;
        EXPECT_TRUE(openThenClose(
            {u"/hollvue/moviewall/*"_s}, GetParam(),
            [&] {
                navigator->push(u"/filmDetail"_s, QVariant::fromValue(FilmRouteArgs{SdkFilmsDetailList(*film)}));
                // The page is fetched right after the push, while its requests are still open,
                // because it will no longer be current once it has been closed.
                page = qobject_cast<FilmDetailPage *>(navigator->current()->page());
            },
            [&] {
                ASSERT_NE(page, nullptr);
                // The mouse click takes the same way out as a user would, through the arrow,
                // instead of calling the navigator.
                QTest::mouseClick(page->findChild<BackArrowButton *>(), Qt::LeftButton);
            }));
        EXPECT_EQ(page, nullptr);
        EXPECT_EQ(navigator->current()->name(), u"/start"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, FilmPageClosedWhileLoading, ::testing::ValuesIn(closeMoments), closeMomentName);

} // namespace
