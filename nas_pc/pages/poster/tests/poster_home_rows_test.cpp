// The home page's rows against the fake device: where their "All" links
// appear, which captions scroll, what a tile without its picture shows, the
// backdrops its cards, the related films and the all-films cards fetch
// ahead, the thumbnails let go of, the film pages'
// backdrop without a device path or fading in, the stretched background
// and the tips page.
#include "poster_test_support.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_table.h"
#include "nas_core/tests/language_switch_support.h"
#include "nas_core/tests/picture_bytes.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/all_film_item_widget.h"
#include "nas_pc/pages/poster/backdrop_view.h"
#include "nas_pc/pages/poster/film_detail_page.h"
#include "nas_pc/pages/poster/film_pages.h"
#include "nas_pc/pages/poster/film_row.h"
#include "nas_pc/pages/poster/help_page.h"
#include "nas_pc/pages/poster/poster_page.h"
#include "nas_pc/pages/poster/poster_routes.h"
#include "nas_sdk/struct/json.h"
#include "nas_sdk/tests/log_capture.h"
#include "testing/device/film_library.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QVariantAnimation>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds the smallest record these tests need: type 2, no poster and no backdrop. The path is
// derived from the id, so film(4000, …) lies at /Movies/f4000.mkv and two films share a thumbnail
// path only when they share an id.
SdkFilmsDetailList film(qint64 id, const QString &title, const QString &name = {})
{
    return SdkFilmsDetailList(Json{{"file_id", id}, {"ftype", 2}, {"title", title.toStdString()},
                                   {"name", name.toStdString()}, {"absolute_path", "/Movies/f" + std::to_string(id) + ".mkv"}});
}

// A film whose one backdrop record names `file` on the device and `oriUrl` at its source.
SdkFilmsDetailList filmWithBackdrop(qint64 id, const QString &file, const QString &oriUrl = {})
{
    // Goes through the JSON form so that the record keeps what film() gave it and gains just the
    // backdrop list. With `file` left empty the record still has a backdrop entry, but one without
    // a device path.
    Json record = film(id, u"Backdrop"_s).toJson();
    record["backdrop"] = Json::array({Json{{"file", file.toStdString()}, {"url", ""}, {"oriUrl", oriUrl.toStdString()}}});
    return SdkFilmsDetailList(record);
}

// Counts what the device's log holds at the moment of the call. The log accumulates, so a test
// that wants a fresh count needs a path of its own or has to clear the log first.
qsizetype deviceRequestsFor(const QString &path)
{
    return FileBrowserEnvironment::device().server().log().withPath(path).size();
}

// Ids run on from 1000, so films(9) holds 1000 to 1008 and no id occurs twice. The shared title
// doesn't matter to the tests that only count tiles.
std::vector<SdkFilmsDetailList> films(int count)
{
    std::vector<SdkFilmsDetailList> list;
    for (int i = 0; i < count; ++i)
        list.push_back(film(1000 + i, u"Film"_s));
    return list;
}

class PosterHomeRows : public PosterPageTest
{
protected:
    PosterHomeRows() : PosterPageTest(fixture::FilmLibrary::generated(30, 3, 5)) {}

    // The home page with its first load done.
    PosterPage *loadedPage()
    {
        auto *page = show(new PosterPage);
        // Both conditions are needed: a false isLoading alone doesn't tell that films have
        // arrived. Tests assign their own lists after this wait, so that the answer to the first
        // load can't replace them.
        processEventsUntil([&] { return !sdk->isLoading.value() && !sdk->recommendList.isEmpty(); });
        return page;
    }

    // Hovering is simulated with an enter event sent straight to the tile, so the real mouse
    // position plays no part. Scrolling is read off the caption's animation: it has to exist and
    // be running after the pending events are handled.
    static bool scrollsWhileHovered(FilmTile *tile)
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(tile, &enter);
        drainEvents();
        const auto *marquee = tile->captionView()->findChild<QVariantAnimation *>();
        // A caption without an animation object counts as not scrolling, so short captions need no
        // case of their own.
        const bool scrolls = marquee && marquee->state() == QAbstractAnimation::Running;
        QEvent leave(QEvent::Leave);
        // The result is taken before the leave event, which then ends the hover so that the next
        // tile is tested on its own.
        QApplication::sendEvent(tile, &leave);
        return scrolls;
    }
};

// One row of the table: how many films go into which home row, and the tiles and link expected
// from that.
struct AllLinkCase
{
    const char *name;
    // Index into both `lists` and `rows` of the test below, which therefore have to stay in this
    // order.
    int row; // watching, recently added, favourites, recommended
    int films;
    // The films up to the row's limit, which the table puts at 8 for watching and 12 for the other
    // three.
    int tiles;
    bool link;
};

class PosterAllLinks : public PosterHomeRows, public ::testing::WithParamInterface<AllLinkCase>
{
};

} // namespace

TEST_P(PosterAllLinks, TheAllLinkAppearsOnlyBeyondTheTilesARowShows)
{
    const AllLinkCase &c = GetParam();
    PosterPage *page = loadedPage();
    // The lists stand in the same order as the rows two lines down, so one index picks a list and
    // the row that shows it. Changing one array alone would check a row against another row's
    // films.
    ObservableList<SdkFilmsDetailList> *lists[] = {&sdk->watchingRecordList, &sdk->recentAddFilmList, &sdk->favoriteList,
                                                   &sdk->recommendList};
    FilmRow *rows[] = {page->watchingRow(), page->recentRow(), page->favoriteRow(), page->recommendRow()};
    // No events are handled between this assignment and the checks, so the row has to rebuild its
    // tiles and its link while the list is being assigned.
    lists[c.row]->assign(films(c.films));
    EXPECT_EQ(rows[c.row]->tileCount(), c.tiles);
    EXPECT_EQ(rows[c.row]->isAllLinkShown(), c.link);
}

// The cases come in pairs around each row's limit. Eight watching films give 8 tiles and no link,
// nine still give 8 tiles but now the link; for the other rows the step lies between 12 and 13.
INSTANTIATE_TEST_SUITE_P(Table, PosterAllLinks,
                         ::testing::Values(AllLinkCase{"Watching8", 0, 8, 8, false}, AllLinkCase{"Watching9", 0, 9, 8, true},
                                           AllLinkCase{"Recent12", 1, 12, 12, false}, AllLinkCase{"Recent13", 1, 13, 12, true},
                                           AllLinkCase{"Favourites12", 2, 12, 12, false},
                                           AllLinkCase{"Favourites13", 2, 13, 12, true},
                                           AllLinkCase{"Recommended12", 3, 12, 12, false},
                                           AllLinkCase{"Recommended13", 3, 13, 12, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PosterHomeRows, AWatchingCaptionScrollsOnlyForALongTitleWithItsEpisode)
{
    PosterPage *page = loadedPage();
    // The cases lie on both sides of 12 characters. It is the title alone that is measured when
    // there is one, and the file name when the title is empty: "Twelve chars" with an episode
    // scrolls, "Eleven char" doesn't.
    const struct
    {
        QString title;
        QString name;
        qint64 episode; // 0: no entry for the tile
        bool scrolls;
    } cases[] = {
        {u"Fifteen letters"_s, {}, 3, true},   // 15 characters with an episode
        {u"Fifteen letters"_s, {}, -1, false}, // without an episode: one cut line
        {u"Twelve chars"_s, {}, 1, true},      // exactly 12
        {u"Eleven char"_s, {}, 2, false},      // 11, though the caption with its episode is long
        {{}, u"fifteen-name.mkv"_s, -1, true}, // no title: the name scrolls from 12 characters
        {{}, u"short.mkv"_s, 4, false},
    };
    std::vector<SdkFilmFilesItem> entries;
    std::vector<SdkFilmsDetailList> watched;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // The entry and the film of a case get the same id, 2000 + i, and the same position, so
        // that the episode belongs to the right tile.
        entries.emplace_back(Json{{"file_id", 2000 + i}, {"episode", cases[i].episode}});
        watched.push_back(film(2000 + i, cases[i].title, cases[i].name));
    }
    // The entries go in before the films. The row's tiles are checked right after the films are
    // assigned, so their episodes have to be in place by then.
    sdk->watchingRecordFiles = entries;
    sdk->watchingRecordList.assign(watched);
    // Stops here if a tile is missing, since the loop below takes tiles by index. Six cases stay
    // under the row's limit of 8.
    ASSERT_EQ(page->watchingRow()->tileCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(scrollsWhileHovered(page->watchingRow()->tile(i)), cases[i].scrolls)
            << page->watchingRow()->tile(i)->caption().toStdString();

    // The recently added row keeps its own rule: over 9 characters.
    sdk->recentAddFilmList.assign({film(3000, u"Ten chars!"_s), film(3001, u"Nine char"_s)});
    // The boundary pair for this row: "Ten chars!" has 10 characters and scrolls, "Nine char" has
    // 9 and stays still.
    EXPECT_TRUE(scrollsWhileHovered(page->recentRow()->tile(0)));
    EXPECT_FALSE(scrollsWhileHovered(page->recentRow()->tile(1)));
}

// First asks pictureChain, without any page, which requests each picture kind makes for a film
// with neither poster nor backdrop. Then it paints a real tile of the recently added row to see
// that an empty chain ends as a failed picture.
TEST_F(PosterHomeRows, ATileWithoutItsPictureShowsItsRowsFallback)
{
    const SdkFilmsDetailList bare = film(4000, u"Bare"_s);
    const QSize size(330, 200);
    // Watching: the video file's thumbnail.
    const std::vector<ImageRequest> watching = FilmTile::pictureChain(FilmTile::Picture::backdrop, bare, size);
    ASSERT_EQ(watching.size(), 1u);
    // The key ends with the film's own path, here /Movies/f4000.mkv, which tells the thumbnail
    // request of one file from that of another.
    EXPECT_TRUE(watching.front().key.endsWith(bare.absolutePath()));
    // Recently added: nothing to ask, the default icon.
    EXPECT_TRUE(FilmTile::pictureChain(FilmTile::Picture::posterOnly, bare, size).empty());
    // Favourites and recommended: the thumbnail.
    const std::vector<ImageRequest> favourite = FilmTile::pictureChain(FilmTile::Picture::poster, bare, size);
    ASSERT_EQ(favourite.size(), 1u);
    // Equal keys mean that the watching row and the poster rows share one cached thumbnail for the
    // same file.
    EXPECT_EQ(favourite.front().key, watching.front().key);

    PosterPage *page = loadedPage();
    sdk->recentAddFilmList.assign({bare});
    FilmTile *tile = page->recentRow()->tile(0);
    // repaint() paints before it returns, and no events are awaited before the check: with nothing
    // to ask for, the tile has to know at once that its picture failed.
    tile->repaint();
    EXPECT_TRUE(tile->pictureFailed());
}

// A poster on its way shows the default film icon until it arrives; a file's
// thumbnail shows nothing while it loads.
TEST_F(PosterHomeRows, APosterOnItsWayShowsTheDefaultFilmIcon)
{
    // The cache is shared by the whole process. A poster left in it could show at once, and the
    // loading state under test would be missed.
    await(ImageCache::instance().clear());
    // The picture is stored as /poster/8000.jpg inside the picture space, while the record names
    // it with /.moviewall in front. Both have to agree in the rest of the path for the fetch to
    // succeed.
    FileBrowserEnvironment::content().addFile(fixture::FilmLibrary::pictureSpace, u"/poster/8000.jpg"_s,
                                              pngBytes(QSize(270, 395), Qt::blue));
    Json record = film(8000, u"Posted"_s).toJson();
    record["poster"] = Json::array({Json{{"file", "/.moviewall/poster/8000.jpg"}, {"oriUrl", ""}}});
    // The two tiles differ in their film alone: one record names a poster, the other leaves just
    // the thumbnail of its file. Kind, caption style and size are the same, so a difference in
    // what they paint comes from that.
    auto *posted = show(new FilmTile(SdkFilmsDetailList(record), u"Posted"_s, FilmTile::Picture::poster, true));
    auto *bare = show(new FilmTile(film(8001, u"Bare"_s), u"Bare"_s, FilmTile::Picture::poster, true));
    for (FilmTile *tile : {posted, bare})
        tile->resize(270, 395);
    // grab() paints the tile into an image directly, so both loading states are captured before
    // this test waits for an answer.
    const QImage loading = posted->grab().toImage();
    const QImage nothing = bare->grab().toImage();
    // Guards the comparison: had the poster already arrived, the grabbed image would show the
    // picture and not the loading state.
    ASSERT_FALSE(posted->showsPicture());
    // The plain tile must be neither loaded nor failed, because a failed tile may draw an icon too
    // and the pixel comparison below would then say nothing.
    ASSERT_FALSE(bare->showsPicture() || bare->pictureFailed());
    EXPECT_TRUE(posted->showsPlaceholder());
    EXPECT_FALSE(bare->showsPlaceholder());
    // Compares the same spot in both tiles, which shows that the placeholder is really painted and
    // not just reported by showsPlaceholder().
    EXPECT_NE(loading.pixelColor(20, 100), nothing.pixelColor(20, 100));

    ASSERT_TRUE(processEventsUntil([&] { return posted->showsPicture(); }));
    EXPECT_FALSE(posted->showsPlaceholder());
    // Empties the shared cache again, so that later tests start without this poster.
    await(ImageCache::instance().clear());
}

// A quality tile logs its tag's name and a recently added tile its poster list
// as they are built.
TEST_F(PosterHomeRows, QualityAndRecentlyAddedTilesLogWhatTheyShow)
{
    // The capture has to start before the page is made, since the lines are written while the
    // tiles are being built.
    CapturedLog log;
    PosterPage *page = loadedPage();
    sdk->imageQualityList.assign({SdkContentTagListData(Json{{"name", "HDR"}, {"type", 2}, {"count", 3}})});
    Json record = film(4100, u"Posted"_s).toJson();
    record["poster"] = Json::array({Json{{"file", "/.moviewall/poster/4100.jpg"}, {"oriUrl", "https://images.example/4100.jpg"}}});
    sdk->recentAddFilmList.assign({SdkFilmsDetailList(record)});
    page->recentRow()->tile(0)->repaint();
    drainEvents();
    const QString lines = log.text();
    EXPECT_TRUE(lines.contains(u"widget.item.name :HDR"_s)) << lines.toStdString();
    // Compares with the text of the whole poster array, so the line has to carry both the device
    // path and the source address.
    EXPECT_TRUE(lines.contains(u"widget.item.poster :"_s + jsonTextForm(record["poster"]))) << lines.toStdString();
}

// The cards that fetch their film's backdrop ahead of the film page.
enum class BackdropCard { recentlyAdded, related, allFilms };

// Lets one test body run over three kinds of card. paintedCard() hides how a card of each kind
// comes about and can be called repeatedly, giving a new card for the film while it reuses the
// page around it.
class PosterBackdropPreloads : public PosterHomeRows, public ::testing::WithParamInterface<BackdropCard>
{
protected:
    // A new card of the kind under test showing `shown`, painted once.
    FilmTile *paintedCard(const SdkFilmsDetailList &shown)
    {
        FilmTile *card = nullptr;
        switch (GetParam()) {
        case BackdropCard::recentlyAdded:
            // The page is opened for the first card only. On later calls a new assignment of the
            // list is enough to make the row build its tile anew.
            if (!home)
                home = loadedPage();
            sdk->recentAddFilmList.assign({shown});
            card = home->recentRow()->tile(0);
            break;
        case BackdropCard::related:
            if (!detail) {
                const SdkFilmsDetailList opened(FileBrowserEnvironment::content().filmLibrary.records.front());
                detail = show(new FilmDetailPage(QVariant::fromValue(FilmRouteArgs{opened, 0, FilmStatus::recent})));
                // Waits for the related films the page loads by itself. If they came after the
                // assignment below, they would replace the one film under test.
                processEventsUntil([&] { return !sdk->videoClips.isEmpty(); });
                drainEvents();
            }
            sdk->videoClips.assign({shown});
            card = detail->relatedRow()->tile(0);
            break;
        case BackdropCard::allFilms:
            // Removes the card of the previous call so that just one exists at a time; on the
            // first call the pointer is null and delete does nothing.
            delete allFilmsCard;
            card = allFilmsCard = show(new AllFilmItemWidget(0, shown));
            // This card stands alone, without a row or grid to give it a size, so it gets one
            // here.
            card->resize(270, 395);
            break;
        }
        // Paints at once, without waiting for the event loop to get round to it, so the caller can
        // go straight on to waiting for the fetch.
        card->repaint();
        return card;
    }

    // These keep the page or card from one paintedCard() call to the next. Only the member of the
    // kind under test is ever set.
    PosterPage *home = nullptr;
    FilmDetailPage *detail = nullptr;
    AllFilmItemWidget *allFilmsCard = nullptr;
};

// A card fetches its film's backdrop unseen, once, given up after 3 s and
// kept 88230 s; the film page's backdrop then comes from the cache at once.
TEST_P(PosterBackdropPreloads, ACardFetchesItsBackdropOnceForTheFilmPage)
{
    await(ImageCache::instance().clear());
    FileBrowserEnvironment::content().addFile(fixture::FilmLibrary::pictureSpace, u"/backdrop/5000.jpg"_s,
                                              pngBytes(QSize(320, 180), Qt::blue));
    const SdkFilmsDetailList shown = filmWithBackdrop(5000, u"/.moviewall/backdrop/5000.jpg"_s);
    // Asks for the same request the cards are expected to make. Its key is what the test later
    // looks up in the cache, so the cards and the film page have to arrive at this key too.
    const std::optional<ImageRequest> ahead = poster::backdropPreload(shown, {1280, 720});
    ASSERT_TRUE(ahead.has_value());
    EXPECT_EQ(ahead->maxAge, 88230s);
    EXPECT_EQ(ahead->timeLimit, std::optional<std::chrono::milliseconds>(3s));
    // A film without a backdrop record gives no request at all, rather than one with an empty
    // path.
    EXPECT_FALSE(poster::backdropPreload(film(5001, u"No backdrop"_s), {1280, 720}).has_value());

    const auto backdropRequests = [] { return deviceRequestsFor(u"/hollvue/fs/file/.moviewall/backdrop/5000.jpg"_s); };
    // The first pass makes the device deliver the picture. The second builds a new card for the
    // same film, which has to find the picture in the cache, so the count stays at 1.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        paintedCard(shown);
        ASSERT_TRUE(processEventsUntil([&] { return ImageCache::instance().holdsInMemory(ahead->key); }));
        // In the second pass the wait above ends at once, so a needless second request would only
        // show after the pending events have run.
        drainEvents();
        EXPECT_EQ(backdropRequests(), 1);
    }

    auto *backdrop = new BackdropImageWidget(0.6, 0, &window);
    backdrop->setFilm(shown);
    // Checked right after setFilm(), with no events handled in between: a picture from memory has
    // to be set within the call itself.
    EXPECT_TRUE(backdrop->hasPicture());
    EXPECT_EQ(backdropRequests(), 1);
    await(ImageCache::instance().clear());
}

INSTANTIATE_TEST_SUITE_P(Cards, PosterBackdropPreloads,
                         ::testing::Values(BackdropCard::recentlyAdded, BackdropCard::related, BackdropCard::allFilms),
                         [](const auto &info) {
                             switch (info.param) {
                             case BackdropCard::recentlyAdded: return "RecentlyAdded";
                             case BackdropCard::related: return "Related";
                             case BackdropCard::allFilms: return "AllFilms";
                             }
                             // None of the three enumerators gets here; the line gives the lambda
                             // a value on the path after the switch.
                             return "";
                         });

// A backdrop fetched from the device fades in over the background; one the
// image cache already holds shows at once.
TEST_F(PosterHomeRows, AFetchedBackdropFadesInOverTheBackground)
{
    // Without this a cached copy could be shown at once, and there would be no fade to look at.
    await(ImageCache::instance().clear());
    FileBrowserEnvironment::content().addFile(fixture::FilmLibrary::pictureSpace, u"/backdrop/5100.jpg"_s,
                                              pngBytes(QSize(320, 180), Qt::blue));
    const SdkFilmsDetailList shown = filmWithBackdrop(5100, u"/.moviewall/backdrop/5100.jpg"_s);
    auto *backdrop = new BackdropImageWidget(0, 0, &window);
    backdrop->setGeometry(0, 0, 320, 180);
    backdrop->show();
    const QPoint middle(160, 90);
    // The colour before a film is set. It is the reference for the start of the fade, where the
    // picture must not yet cover anything.
    const QColor background = backdrop->grab().toImage().pixelColor(middle);

    backdrop->setFilm(shown);
    ASSERT_TRUE(processEventsUntil([&] { return backdrop->hasPicture(); }));
    QVariantAnimation *fade = backdrop->fadeIn();
    // fadeIn() gives the animation while it runs and null otherwise, so a null here means that the
    // picture appeared without a fade.
    ASSERT_NE(fade, nullptr) << "the fetched picture shows at once";
    EXPECT_EQ(fade->duration(), int(BackdropImageWidget::kFadeIn.count()));
    // The animation is moved by hand to its start and later to its end, so the colours don't
    // depend on how much time the test machine needs between two lines.
    fade->setCurrentTime(0);
    EXPECT_EQ(backdrop->grab().toImage().pixelColor(middle), background) << "the picture starts transparent";
    // Setting the time to the full duration finishes the animation, after which fadeIn() is null.
    // The `fade` pointer is not used again from here on.
    fade->setCurrentTime(fade->duration());
    EXPECT_EQ(backdrop->fadeIn(), nullptr);
    // Picture and view are both 320 by 180, so the middle shows the picture's own blue once
    // nothing of the background shines through.
    EXPECT_EQ(backdrop->grab().toImage().pixelColor(middle), QColor(Qt::blue));

    // A second view of the same film finds the picture in memory. It must have it directly after
    // setFilm(), with no animation started.
    auto *again = new BackdropImageWidget(0, 0, &window);
    again->setGeometry(0, 0, 320, 180);
    again->setFilm(shown);
    EXPECT_TRUE(again->hasPicture());
    EXPECT_EQ(again->fadeIn(), nullptr) << "a picture held in memory fades in";
    await(ImageCache::instance().clear());
}

// The thumbnail of a film's file leaves the tile and the image memory cache
// when its tile is hidden and when it goes; the disk keeps it.
TEST_F(PosterHomeRows, AFilesThumbnailIsLetGoOfWhenItsTileLeaves)
{
    await(ImageCache::instance().clear());
    const SdkFilmsDetailList bare = film(6000, u"Bare"_s);
    // Puts PNG bytes at the film's own path, so that the fake device has something to give when
    // the tile asks for the thumbnail.
    FileBrowserEnvironment::content().addFile(u"U1000"_s, bare.absolutePath(), pngBytes(QSize(200, 300), Qt::green));
    // The key is taken with an empty size, yet it has to match the request of the 270 by 395 tile
    // below. This holds as long as the size doesn't enter the key.
    const QString key = FilmTile::pictureChain(FilmTile::Picture::poster, bare, {}).front().key;
    auto *tile = show(new FilmTile(bare, bare.title(), FilmTile::Picture::poster, true));
    tile->resize(270, 395);
    tile->repaint();
    ASSERT_TRUE(processEventsUntil([&] { return tile->showsPicture(); }));
    EXPECT_TRUE(ImageCache::instance().holdsInMemory(key));

    // Hiding has to release the picture within the call: both checks follow without any events
    // being handled.
    tile->hide();
    EXPECT_FALSE(tile->showsPicture());
    EXPECT_FALSE(ImageCache::instance().holdsInMemory(key));
    // Shown and painted again, the tile has to get back the picture that hiding took away.
    tile->show();
    tile->repaint();
    ASSERT_TRUE(processEventsUntil([&] { return tile->showsPicture(); }));
    EXPECT_TRUE(await(ImageCache::instance().holds(key)));

    // Makes sure the picture is in memory again before the tile is deleted; otherwise the check
    // after the delete would pass without testing anything.
    ASSERT_TRUE(ImageCache::instance().holdsInMemory(key));
    delete tile;
    EXPECT_FALSE(ImageCache::instance().holdsInMemory(key));
    await(ImageCache::instance().clear());
}

// The content, media-information and episode pages give their backdrop view
// the device path alone: without one it asks for nothing, even when the
// record names a source address, and the background stays.
TEST_F(PosterHomeRows, AFilmPagesBackdropWithoutADevicePathAsksForNothing)
{
    // An empty device path with a source address beside it: the case in which a view that fell
    // back on the source would make a request.
    const SdkFilmsDetailList sourceOnly = filmWithBackdrop(7000, {}, u"https://127.0.0.1:9/backdrop.jpg"_s);
    // The log still holds the requests of the fixture, so it is emptied to leave only what this
    // page asks.
    FileBrowserEnvironment::device().server().log().clear();
    auto *page = show(new DetailContentPage(QVariant::fromValue(FilmRouteArgs{sourceOnly})));
    auto *backdrop = page->findChild<BackdropImageWidget *>();
    ASSERT_NE(backdrop, nullptr);
    // With no path the view has to report failure as soon as the page is shown, without waiting
    // for an answer.
    EXPECT_TRUE(backdrop->pictureFailed()) << "a picture was asked for";
    EXPECT_FALSE(backdrop->hasPicture());
    drainEvents();
    // Looks only at file requests. The page may ask the device for other things without failing
    // the test.
    for (const fixture::HttpRequest &request : FileBrowserEnvironment::device().server().log().entries())
        EXPECT_FALSE(request.path.startsWith(u"/hollvue/fs/"_s)) << request.path.toStdString();
}

// The poster wall's pages lie on their background picture stretched to the
// page's width and height; behind a film's missing backdrop it is cropped to
// cover instead.
TEST_F(PosterHomeRows, TheBackgroundPictureIsStretchedOnPagesAndCroppedBehindABackdrop)
{
    const QImage picture = assetIcon(u"poster/bg_one"_s).pixmap(QSize(1600, 900)).toImage();
    auto *backdrop = new BackdropImageWidget(0, 0, &window);
    // An empty path leaves the view without a picture of its own, so that its background is what
    // gets painted.
    backdrop->setPath({});
    // Both views are 1600 by 400 and the picture 1600 by 900. Stretching squeezes all 900 rows
    // into 400; cropping keeps the scale and cuts (900 - 400) / 2 = 250 rows off the top and as
    // many off the bottom.
    const struct
    {
        QWidget *view;
        QImage expected;
    } cases[] = {
        {new HelpPage(&window), picture.scaled(1600, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)},
        {backdrop, picture.copy(0, 250, 1600, 400)},
    };
    // Allows a difference of 2 per channel, since scaling may round a little differently in the
    // view than in the expected image.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    for (const auto &[view, expected] : cases) {
        view->setGeometry(0, 0, 1600, 400);
        view->show();
        const QImage shown = view->grab().toImage();
        // The points lie near the edges, where the two ways differ clearly. View row 395 comes
        // from about picture row 889 when stretched (395 × 900 / 400), but from row 645 when
        // cropped (250 + 395).
        for (const QPoint at : {QPoint(10, 395), QPoint(1590, 395), QPoint(1590, 5), QPoint(800, 398)})
            EXPECT_TRUE(near(shown.pixelColor(at), expected.pixelColor(at)))
                << view->metaObject()->className() << " at " << at.x() << "," << at.y() << ": "
                << shown.pixelColor(at).name().toStdString() << " for " << expected.pixelColor(at).name().toStdString();
        delete view;
    }
}

TEST_F(PosterHomeRows, TheTipsPageShowsHowToNameFilmsInAScrollingPanel)
{
    window.resize(1080, 720);
    RouteTable table;
    // The route below the tips page is an empty widget, because only the way back to it by name is
    // tested.
    table.add(RouteEntry{u"/home/posterPage"_s, [](const RouteSettings &) { return new QWidget; }});
    table.add(RouteEntry{u"/home/posterPage/scrapeHelp"_s, [](const RouteSettings &) { return new HelpPage; }});
    auto *navigator = show(new Navigator(table, Locator::instance()));
    navigator->push(u"/home/posterPage"_s);
    navigator->push(u"/home/posterPage/scrapeHelp"_s);
    drainEvents();
    auto *page = qobject_cast<HelpPage *>(navigator->currentWidget());
    ASSERT_NE(page, nullptr);
    // The panel has to fill the page but for a fixed margin on each side, so its expected place is
    // worked out from the page's size and not written down as numbers.
    EXPECT_EQ(page->panel()->geometry(),
              page->rect().adjusted(HelpPage::kPanelSide, HelpPage::kPanelTopBottom, -HelpPage::kPanelSide,
                                    -HelpPage::kPanelTopBottom));
    EXPECT_EQ(page->backButton()->pos(), QPoint(50, 40));
    // The page stays open during both switches, so its texts have to follow the language without
    // being built again. The loop ends on English, the language in which the phrase after it is
    // looked up.
    for (const QString &tag : {u"zh_CN"_s, u"en"_s}) {
        setFileManagerLanguage(tag);
        EXPECT_EQ(page->titleText(), nas_file_manager::i18n::t().poster().tipsAndTricks());
        EXPECT_EQ(page->contentText(), nas_file_manager::i18n::t().poster().tipsAndTricksContent());
    }
    EXPECT_TRUE(page->contentText().contains(u"Movie Title.Year.Resolution.VideoCodec.AudioCodec"_s));
    // Emits the button's signal directly, so no mouse position is needed. The navigator must then
    // be back at the route pushed first.
    emit page->backButton()->clicked();
    drainEvents();
    EXPECT_EQ(navigator->current()->name(), u"/home/posterPage"_s);
}
