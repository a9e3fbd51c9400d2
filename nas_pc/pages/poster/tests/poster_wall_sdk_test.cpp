// The poster-wall controller against the fake device: what each home row
// asks for, the related films, the episodes and media information it keeps,
// and the scrape poll that stops by itself and with the controller.
#include "file_test_support.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Drives the controller through coroutines that each test runs to the end, then compares two
// things: the request bodies the fake device received and the observable lists the controller
// filled. A table of row cases covers the plain home rows with one shared test body, and the other
// fixture covers behaviour that needs several calls or a moving clock. The device's content is
// reached through static accessors, so a test changes it before the request that should see it.
// The clock moves only when told to, which lets the poll tests count periods exactly, while
// answers still need real event processing.
struct RowCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits, as gtest requires.
    const char *name;
    std::function<QCoro::Task<>(PosterWallSdk &)> load;
    // Compared byte for byte with what was sent, so key order and spacing count, not just the
    // values.
    QByteArray listBody;
    std::function<const ObservableList<SdkFilmsDetailList> &(PosterWallSdk &)> row;
};

// Keeps the list's order, so comparing two results checks the sequence of the films as well as
// which ones are there.
QList<qint64> idsOf(const ObservableList<SdkFilmsDetailList> &list)
{
    QList<qint64> ids;
    for (const SdkFilmsDetailList &film : list.items())
        ids.append(film.file_id());
    return ids;
}

class PosterWallRows : public ::testing::TestWithParam<RowCase>
{
protected:
    FileBrowserEnvironment env;
};

} // namespace

TEST_P(PosterWallRows, AskTheFirstPageThenTheDetailsOfWhatItNamed)
{
    const RowCase &c = GetParam();
    // Both are set before the load. Films 4, 9 and 12 are the favourites that give the Favourites
    // case something to list; the other cases do not ask for that flag.
    FileBrowserEnvironment::content().filmLibrary = fixture::FilmLibrary::generated(60, 6, 11);
    FileBrowserEnvironment::content().favoriteFilms = {4, 9, 12};
    PosterWallSdk sdk;
    env.run(c.load(sdk));
    // Equality with a one-element list also rules out a second page or a repeated request.
    EXPECT_EQ(env.bodiesOf("moviewall/getFilmList"), QList<QByteArray>{c.listBody});
    const QList<QByteArray> details = env.bodiesOf("moviewall/getFilmsDetail");
    // Stops the test here on a mismatch, because first() below needs an element.
    ASSERT_EQ(details.size(), 1);
    const Json asked = Json::parse(details.first().toStdString());
    QList<qint64> askedIds;
    for (const Json &id : asked["file_idL"])
        askedIds.append(id.get<qint64>());
    // Two empty lists would be equal, and the comparison below would then pass without a single
    // film loaded.
    EXPECT_FALSE(askedIds.isEmpty());
    EXPECT_EQ(idsOf(c.row(sdk)), askedIds);
}

// The row lambdas spell out "auto &" because a plain lambda return drops the reference, and the
// test has to read the controller's own list.
INSTANTIATE_TEST_SUITE_P(
    Table, PosterWallRows,
    ::testing::Values(
        RowCase{"Watching", [](PosterWallSdk &s) { return s.getWatchingRecordList(); },
                R"({"page":0,"size":20,"play_history":true})", [](PosterWallSdk &s) -> auto & { return s.watchingRecordList; }},
        RowCase{"RecentlyAdded", [](PosterWallSdk &s) { return s.getRecentAddFileList(); },
                R"({"page":0,"size":25,"status":2})", [](PosterWallSdk &s) -> auto & { return s.recentAddFilmList; }},
        RowCase{"NotMatched", [](PosterWallSdk &s) { return s.getUnknownFilmList(); },
                R"({"page":0,"size":5,"status":5})", [](PosterWallSdk &s) -> auto & { return s.unknownFilmList; }},
        RowCase{"Favourites", [](PosterWallSdk &s) { return s.getFavoriteFilmList(); },
                R"({"page":0,"size":13,"favorite":1})", [](PosterWallSdk &s) -> auto & { return s.favoriteList; }},
        RowCase{"Recommended", [](PosterWallSdk &s) { return s.getRecommendFilmList(); },
                R"({"page":0,"size":13,"status":2,"orderby":1})", [](PosterWallSdk &s) -> auto & { return s.recommendList; }}),
    [](const auto &info) { return std::string(info.param.name); });

// Shares one generated library among tests that replace parts of it, sources or records, as they
// go.
class PosterWall : public ::testing::Test
{
protected:
    PosterWall() { FileBrowserEnvironment::content().filmLibrary = fixture::FilmLibrary::generated(60, 6, 11); }

    // The count covers all such requests logged so far, so tests take it before and after a step
    // and compare the two.
    int requestsOf(const char *call) const { return int(env.bodiesOf(call).size()); }

    // One poll period and, while the controller polls, until it has read the
    // poll's answer and refilled the rows that answer refreshes: however long
    // the answers take, the next period starts after them, and no request is
    // left on its way for a later move of time to run out.
    void tick(PosterWallSdk &sdk)
    {
        // Read before the clock moves, since this very tick may bring the answer that ends the
        // polling.
        const bool polling = sdk.isPolling();
        // Context object of the connections below: they end with it when tick returns, so no later
        // reset calls a lambda whose captured set is gone.
        QObject counting;
        QSet<const ObservableListSignals *> refilled;
        const std::initializer_list<const ObservableListSignals *> rows{&sdk.scrapeList, &sdk.recentAddFilmList,
                                                                        &sdk.unknownFilmList, &sdk.recommendList};
        // Connected before the clock advances, so that a reset during the advance is counted too.
        // The list pointer is captured by value because it changes with each turn of the loop.
        for (const ObservableListSignals *list : rows)
            QObject::connect(list, &ObservableListSignals::reset, &counting, [&refilled, list] { refilled.insert(list); });
        FileBrowserEnvironment::clock().advance(PosterWallSdk::kScrapePollInterval);
        if (polling) {
            // The last poll also asks for the recommended films.
            const auto answered = [&] {
                // While polling goes on, three refilled rows are enough. Once isPolling() has
                // turned false the recommended row must have come as well; asking for it on
                // earlier polls would wait for a reset that is not due.
                return refilled.contains(&sdk.scrapeList) && refilled.contains(&sdk.recentAddFilmList) &&
                       refilled.contains(&sdk.unknownFilmList) && (sdk.isPolling() || refilled.contains(&sdk.recommendList));
            };
            EXPECT_TRUE(processEventsUntil(answered)) << "the poll or a row it refreshes was never answered";
        } else {
            // The condition is never true, so this spends the full 200 ms of real time on events
            // and its result is ignored.
            processEventsUntil([] { return false; }, 200ms); // room for a poll there should not be
        }
    }

    FileBrowserEnvironment env;
};

// Several watched episodes of one series must collapse into a single entry, with a parallel list
// that keeps the file behind each entry.
TEST_F(PosterWall, TheWatchingRecordsNameASeriesOnce)
{
    PosterWallSdk sdk;
    env.run(sdk.getWatchingRecordList());
    QList<qint64> ids = idsOf(sdk.watchingRecordList);
    ASSERT_FALSE(ids.isEmpty());
    // A set drops duplicates, so the sizes agree only if no id occurs twice.
    EXPECT_EQ(ids.size(), QSet<qint64>(ids.begin(), ids.end()).size());
    // The loop reads both lists at the same index, so they have to be equally long.
    ASSERT_EQ(sdk.watchingRecordFiles.size(), std::size_t(ids.size()));
    for (std::size_t i = 0; i < sdk.watchingRecordFiles.size(); ++i) {
        const SdkFilmFilesItem &file = sdk.watchingRecordFiles[i];
        const qint64 packId = file.getInt("pack_id");
        // A file with a positive pack_id appears under its series, any other under its own id:
        // file 12 with pack_id 61 shows as 61, with pack_id 0 as 12.
        EXPECT_EQ(ids[qsizetype(i)], packId > 0 ? packId : file.fileId());
    }
}

TEST_F(PosterWall, TheScrapePollStopsOnceNoSourceWaitsOrScans)
{
    fixture::DeviceContent &content = FileBrowserEnvironment::content();
    const qint64 now = FileBrowserEnvironment::device().server().clock().now().count();
    content.scrapeSources = {Json{{"task_id", 1}, {"absolute_path", "/m3u8"}, {"status", 3}},
                             Json{{"task_id", 2}, {"absolute_path", "/Movies"}, {"status", 0}, {"video_count", 10},
                                  {"started_ms", now}}};
    PosterWallSdk sdk;
    // Read with time standing: the polls count from the scrape's start.
    await(sdk.getScrapeList());
    // A clock that had already moved would shift the number of ticks expected below.
    ASSERT_EQ(FileBrowserEnvironment::device().server().clock().now().count(), now);
    ASSERT_EQ(sdk.scrapeList.size(), 1);
    EXPECT_TRUE(sdk.isPolling());

    int ticks = 0;
    // The limit of 20 turns a poll that never stops into a failed count instead of a hang. Nine
    // ticks reach 45 s, so one is 5 s; the eighth, at 40 s, still falls inside the 44 s of waiting
    // and scanning.
    while (sdk.isPolling() && ticks < 20) {
        tick(sdk);
        ++ticks;
    }
    // Waiting 4 s and scanning 40 s: the tick at 45 s finds it complete.
    EXPECT_EQ(ticks, 9);
    EXPECT_FALSE(sdk.isPolling());
    EXPECT_TRUE(sdk.scrapingList.empty());
    // Same body as the Recommended row's request; the last poll sends it.
    EXPECT_TRUE(env.bodiesOf("moviewall/getFilmList").contains(R"({"page":0,"size":13,"status":2,"orderby":1})"));
    const int polls = requestsOf("moviewall/getScrapeList");
    tick(sdk);
    tick(sdk);
    EXPECT_EQ(requestsOf("moviewall/getScrapeList"), polls);
}

TEST_F(PosterWall, TheScrapePollStopsWithTheController)
{
    FileBrowserEnvironment::content().scrapeSources = {
        Json{{"task_id", 2}, {"absolute_path", "/Movies"}, {"status", 1}, {"video_count", 10}}};
    // Held by pointer so that the controller can be destroyed in the middle of the test while the
    // environment lives on.
    auto sdk = std::make_unique<PosterWallSdk>();
    env.run(sdk->getScrapeList());
    tick(*sdk);
    // Without a running poll at this point, the silence checked after the reset would prove
    // nothing.
    EXPECT_TRUE(sdk->isPolling());
    const int polls = requestsOf("moviewall/getScrapeList");
    sdk.reset();
    // Six poll periods of 5 s, so a timer that outlived the controller would have come due.
    FileBrowserEnvironment::clock().advance(30s);
    processEventsUntil([] { return false; }, 200ms);
    EXPECT_EQ(requestsOf("moviewall/getScrapeList"), polls);
}

// Loads a film that has streams first, since empty lists after the failure mean something only if
// they were filled before.
TEST_F(PosterWall, AFailedMediaInformationRequestClearsThePreviousFilmsStreams)
{
    PosterWallSdk sdk;
    const SdkFilmsDetailList film(FileBrowserEnvironment::content().filmLibrary.records.first());
    env.run(sdk.getFilmMetaData(film.absolutePath()));
    EXPECT_FALSE(sdk.isMetaLoading.value());
    EXPECT_FALSE(sdk.videoStreams.isEmpty());
    EXPECT_FALSE(sdk.audioStreams.isEmpty());
    EXPECT_FALSE(sdk.metaFormat.value().bit_rate().isEmpty());

    env.run(sdk.getFilmMetaData(u"/Movies/gone.mkv"_s));
    EXPECT_FALSE(sdk.isMetaLoading.value());
    // For this missing path the error flag stays false; the emptied streams and format are the
    // only sign of the failure.
    EXPECT_FALSE(sdk.isMetaError.value());
    EXPECT_TRUE(sdk.videoStreams.isEmpty());
    EXPECT_TRUE(sdk.audioStreams.isEmpty());
    EXPECT_TRUE(sdk.metaFormat.value().bit_rate().isEmpty());
}

TEST_F(PosterWall, RelatedFilmsByGenreFallBackToTheRecommendedOnes)
{
    PosterWallSdk sdk;
    // No other film carries this genre: the recommended films stand in.
    fixture::FilmLibrary &library = FileBrowserEnvironment::content().filmLibrary;
    library.records.first()["tags"] = Json::array({Json{{"name", "Opera"}, {"tagType", 1}}});
    const qint64 only = library.records.first()["file_id"].get<qint64>();
    env.run(sdk.getVideoClipsFilmList(u"Opera"_s, only));
    // Guards the comparison below, which two empty lists would also satisfy.
    EXPECT_FALSE(sdk.recommendList.isEmpty());
    EXPECT_EQ(idsOf(sdk.videoClips), idsOf(sdk.recommendList));
}

TEST_F(PosterWall, EpisodesOfASeriesInOrder)
{
    PosterWallSdk sdk;
    const auto &records = FileBrowserEnvironment::content().filmLibrary.records;
    const auto series = std::find_if(records.begin(), records.end(), [](const Json &r) { return r["ftype"] == 10; });
    ASSERT_NE(series, records.end());
    env.run(sdk.getPackInfoList((*series)["file_id"].get<qint64>(), u"/poster.jpg"_s));
    ASSERT_GE(sdk.packInfoList.size(), 4);
    // Episode numbers must start at 1 and run without gaps: index 0 holds episode 1, index 3
    // episode 4.
    for (int i = 0; i < sdk.packInfoList.size(); ++i)
        EXPECT_EQ(sdk.packInfoList.at(i).episode(), i + 1);
    // Beside the episodes, the controller keeps one record of type 10, the type by which the
    // series was looked up.
    ASSERT_EQ(sdk.packFilmList.size(), 1u);
    EXPECT_EQ(sdk.packFilmList.front().ftype(), 10);
}

TEST_F(PosterWall, RelatedFilmsAtRandomHaveNoStandIn)
{
    PosterWallSdk sdk;
    fixture::FilmLibrary &library = FileBrowserEnvironment::content().filmLibrary;
    const qint64 shown = library.records.first()["file_id"].get<qint64>();
    env.run(sdk.getVideoClipsRandomList(shown));
    ASSERT_FALSE(sdk.videoClips.isEmpty());
    EXPECT_FALSE(idsOf(sdk.videoClips).contains(shown));

    // With the shown film as the only one left, nothing remains to pick. Unlike the genre lookup,
    // the list stays empty and the recommended films are not loaded.
    library.records = {library.records.first()};
    env.run(sdk.getVideoClipsRandomList(shown));
    EXPECT_TRUE(sdk.videoClips.isEmpty());
    EXPECT_TRUE(sdk.recommendList.isEmpty());
}

TEST_F(PosterWall, AFailedReplyKeepsWhatTheListsHeld)
{
    // Makes just the next request to the given call fail; the one after it is answered normally,
    // so each failure has to be injected anew.
    const auto failOnce = [](const char *call) {
        FileBrowserEnvironment::device().server().faults().inject(
            u"/hollvue/moviewall/"_s + QString::fromLatin1(call),
            fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_SERVER_ERROR"_s)).once());
    };
    const auto &records = FileBrowserEnvironment::content().filmLibrary.records;
    const auto series = std::find_if(records.begin(), records.end(), [](const Json &r) { return r["ftype"] == 10; });
    ASSERT_NE(series, records.end());
    const qint64 seriesId = (*series)["file_id"].get<qint64>();
    FileBrowserEnvironment::content().scrapeSources = {
        Json{{"task_id", 2}, {"absolute_path", "/Movies"}, {"status", 1}, {"video_count", 10}}};
    PosterWallSdk sdk;

    // A failure with nothing held yet: the list stays empty and polling does not begin.
    failOnce("getScrapeList");
    env.run(sdk.getScrapeList());
    EXPECT_TRUE(sdk.scrapeList.isEmpty());
    EXPECT_FALSE(sdk.isPolling());

    env.run(sdk.getContentTagList());
    env.run(sdk.getPackInfoList(seriesId, u"/poster.jpg"_s));
    env.run(sdk.getScrapeList());
    const int genres = sdk.contentTagList.size();
    const int episodes = sdk.packInfoList.size();
    ASSERT_GT(genres, 0);
    ASSERT_GT(episodes, 0);
    ASSERT_EQ(sdk.scrapeList.size(), 1);

    // All three lists are filled by now, so the next round of failures has something to lose.
    failOnce("getTagList");
    failOnce("getPackInfoList");
    failOnce("getScrapeList");
    // If the poll's answer got through after all, it would carry no sources and the size of 1
    // checked below would not hold.
    FileBrowserEnvironment::content().scrapeSources.clear();
    const int listings = requestsOf("moviewall/getFilmList");
    env.run(sdk.getContentTagList());
    env.run(sdk.getPackInfoList(seriesId, u"/poster.jpg"_s));
    // Runs the poll directly instead of waiting for the clock to bring it.
    env.run(sdk.loopScrapeList());
    EXPECT_EQ(sdk.contentTagList.size(), genres);
    EXPECT_EQ(sdk.packInfoList.size(), episodes);
    EXPECT_EQ(sdk.scrapeList.size(), 1);
    EXPECT_EQ(requestsOf("moviewall/getFilmList"), listings); // a failed poll reloads no row
    sdk.stopLoopScrape();
}
