// The poster wall's rules over film records: one watching record per series,
// quality marks and tags, episode order and the media information texts.
#include "nas_pc/pages/poster/poster_film_rules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using poster::UnreadableTime;

namespace {

// A positive pack id makes the file part of a series; the tests use 0 and -1 for single films.
SdkFilmFilesItem played(qint64 fileId, qint64 packId, const char *updateTime, qint64 episode = -1)
{
    return SdkFilmFilesItem(Json{{"file_id", fileId}, {"pack_id", packId}, {"update_time", updateTime}, {"episode", episode}});
}

SdkFilmsDetailList tagged(std::initializer_list<std::pair<const char *, int>> tags)
{
    // In these tests tag type 1 is a genre and type 2 a picture quality.
    Json list = Json::array();
    for (const auto &[name, type] : tags)
        list.push_back(Json{{"name", name}, {"tagType", type}});
    return SdkFilmsDetailList(Json{{"file_id", 1}, {"tags", std::move(list)}});
}

QList<qint64> idsOf(const std::vector<SdkFilmFilesItem> &files)
{
    QList<qint64> ids;
    for (const auto &file : files)
        ids.append(file.fileId());
    return ids;
}

} // namespace

TEST(WatchingRecords, ASeriesStandsOnceAsItsLatestFileInThePlaceFirstMet)
{
    // Files 21, 22 and 23 share series 10 and are mixed with single films, so both the choice
    // within a series and the order of the result are tested.
    const QList<SdkFilmFilesItem> files{played(21, 10, "2024-05-01 10:00:00", 1), played(5, 0, "2024-05-01 09:00:00"),
                                        played(22, 10, "2024-05-02 10:00:00", 2), played(7, -1, "2024-04-01 10:00:00"),
                                        played(23, 10, "2024-05-02 10:00:00", 3)};
    // File 22 is a day later than 21 and takes over its first place; 23 has the same time as 22
    // and does not replace it.
    const std::vector<SdkFilmFilesItem> newest = poster::newestFilePerSeries(files);
    // An equal time keeps the file met first.
    EXPECT_EQ(idsOf(newest), (QList<qint64>{22, 5, 7}));
    // The series is asked for by its pack id 10 and not by file 22, while single films keep their
    // own file ids.
    EXPECT_EQ(poster::watchingDetailIds(newest), (QList<qint64>{10, 5, 7}));
}

TEST(WatchingRecords, AnUnreadableTimeOfASeriesFails)
{
    // Both files belong to series 10, so their times must be compared and "yesterday" cannot be
    // skipped.
    EXPECT_THROW(poster::newestFilePerSeries({played(21, 10, "2024-05-01 10:00:00"), played(22, 10, "yesterday")}),
                 UnreadableTime);
    // Single films are never compared.
    EXPECT_NO_THROW(poster::newestFilePerSeries({played(1, 0, "soon"), played(1, 0, "later")}));
}

struct QualityCase
{
    // Used as the test's name suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    SdkFilmsDetailList film;
    QString mark;
};

class QualityMarks : public ::testing::TestWithParam<QualityCase>
{
};

TEST_P(QualityMarks, ComeFromQualityTagsComparedExactly)
{
    EXPECT_EQ(poster::ultraTagOf(GetParam().film), GetParam().mark);
}

// The first row lists 8K before 4K, which shows that the order of the tags does not decide the
// mark. The rows with "8k" and with a genre called "4K" expect no mark, since both the exact
// spelling and the tag type count.
INSTANTIATE_TEST_SUITE_P(
    Table, QualityMarks,
    ::testing::Values(QualityCase{"FourKWinsOverEightK", tagged({{"8K", 2}, {"4K", 2}}), u"4K"_s},
                      QualityCase{"EightK", tagged({{"HDR", 2}, {"8K", 2}}), u"8K"_s},
                      QualityCase{"LowerCaseEightKIsNone", tagged({{"8k", 2}}), QString()},
                      QualityCase{"AGenreNamedFourKIsNone", tagged({{"4K", 1}}), QString()},
                      QualityCase{"NoTags", tagged({}), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

// The parameterized cases are registered under the prefix "Table/", so this plain test can share
// their suite name.
TEST(QualityMarks, MarkImages)
{
    EXPECT_EQ(poster::markImageOf(u"4K"_s), u"poster/icon_mark_4k"_s);
    EXPECT_EQ(poster::markImageOf(u"8K"_s), u"poster/icon_mark_8k"_s);
}

TEST(TagLists, GenresAndQualitiesByCountWithExactQualityNames)
{
    // The counts are out of order, and some names sit under an unexpected type: "4K" is a genre
    // here and "HDR" has type 3.
    QList<SdkContentTagListData> tags;
    for (const auto &[name, type, count] : std::initializer_list<std::tuple<const char *, int, int>>{
             {"Drama", 1, 3}, {"8k", 2, 9}, {"8K", 2, 2}, {"4K", 1, 8}, {"HDR", 3, 5}, {"BluRay", 2, 7}, {"Comedy", 1, 6}})
        tags.append(SdkContentTagListData(Json{{"name", name}, {"type", type}, {"count", count}}));
    const auto names = [](const std::vector<SdkContentTagListData> &list) {
        QStringList out;
        for (const auto &tag : list)
            out.append(tag.name());
        return out;
    };
    // The counts 8, 6 and 3 give the order; "4K" stays because its type is that of a genre.
    EXPECT_EQ(names(poster::genresOf(tags)), (QStringList{u"4K"_s, u"Comedy"_s, u"Drama"_s}));
    // "8k" with 9 and "BluRay" with 7 are left out despite the highest counts, because only exact
    // known names pass. "HDR" passes with type 3.
    EXPECT_EQ(names(poster::qualitiesOf(tags)), (QStringList{u"HDR"_s, u"8K"_s}));
}

TEST(Episodes, InEpisodeOrderWithTheOnePlayedLastMarked)
{
    // File ids are 100 plus the episode number, and the position tells whether the episode was
    // ever played.
    const auto episode = [](qint64 number, qint64 pos, const char *time) {
        return SdkFilmsDetailList(Json{{"file_id", 100 + number}, {"ftype", 2}, {"episode", number}, {"play_pos", pos},
                                       {"play_time", time}});
    };
    // The reply is unsorted and holds two records that are no regular episodes: one of file type
    // 10 and one with episode number -1.
    const QList<SdkFilmsDetailList> reply{episode(3, 10, "2024-05-01 10:00:00"), episode(1, 10, "2024-05-03 10:00:00"),
                                          episode(2, 0, "2024-06-01 10:00:00"),
                                          SdkFilmsDetailList(Json{{"file_id", 9}, {"ftype", 10}}),
                                          episode(-1, 10, "2024-07-01 10:00:00")};
    const auto episodes = poster::episodesOf(reply, u"https://img.example/p.jpg"_s);
    // Stops the test here on a wrong count, as the checks below index into the list.
    ASSERT_EQ(episodes.size(), 3u);
    EXPECT_EQ(episodes[0].episode(), 1);
    EXPECT_EQ(episodes[1].episode(), 2);
    EXPECT_EQ(episodes[2].episode(), 3);
    // Never played (position 0) is not marked, however late its time.
    EXPECT_TRUE(episodes[0].hasRecentPlay());
    // Episode 1 was played on 3 May and episode 3 on 1 May, so only episode 1 is marked. The
    // record numbered -1 has a later time still but takes no part.
    EXPECT_FALSE(episodes[1].hasRecentPlay() || episodes[2].hasRecentPlay());
    // The records carry no such field themselves; it is filled from the address given to the call.
    EXPECT_EQ(episodes[2].getString("ori_url"), u"https://img.example/p.jpg"_s);
    // The record of file type 10, dropped from the episodes, is the one returned here.
    ASSERT_EQ(poster::seriesEntriesOf(reply).size(), 1u);
    EXPECT_EQ(poster::seriesEntriesOf(reply).front().file_id(), 9);
}

TEST(MediaInformation, DurationsBitRatesAndExtensions)
{
    // 5409.3 seconds are 1 hour, 30 minutes and 9.3 seconds; the fraction is dropped.
    EXPECT_EQ(poster::formatDuration(u"5409.3"_s), u"01:30:09"_s);
    // Hours do not roll over into days, and two digits are only the least width.
    EXPECT_EQ(poster::formatDuration(u"360000"_s), u"100:00:00"_s);
    // Cut off and not rounded, which would give a full minute.
    EXPECT_EQ(poster::formatDuration(u"59.99"_s), u"00:00:59"_s);
    // Text that is no number gives an empty string and not "00:00:00".
    EXPECT_EQ(poster::formatDuration(u"N/A"_s), QString());
    // A rate, never a size: 8000000 bits per second is not "7.63 MB".
    EXPECT_EQ(poster::formatBitRate(u"8000000"_s), u"8.00 Mb/s"_s);
    // Units are decimal: 640000 is divided by 1000, not by 1024.
    EXPECT_EQ(poster::formatBitRate(u"640000"_s), u"640 kb/s"_s);
    EXPECT_EQ(poster::formatBitRate(QString()), QString());
    EXPECT_EQ(poster::fileExtensionOf(u"/Movies/film.mkv"_s), u"mkv"_s);
    // The dot belongs to the folder's name, so the file has no extension.
    EXPECT_EQ(poster::fileExtensionOf(u"/Movies.d/film"_s), QString());
}

TEST(RelatedFilms, BestRatedFirstWithoutTheFilmOnShow)
{
    QList<SdkFilmFilesItem> files;
    for (const auto &[id, vote] : std::initializer_list<std::pair<int, double>>{{1, 6.0}, {2, 9.0}, {3, 7.5}})
        files.append(SdkFilmFilesItem(Json{{"file_id", id}, {"vote_average", vote}}));
    // Film 3 is the one on show and drops out although its 7.5 beats film 1; the rest follow by
    // rating, 9.0 before 6.0.
    EXPECT_EQ(poster::bestRatedIdsWithout(files, 3), (QList<qint64>{2, 1}));
}
