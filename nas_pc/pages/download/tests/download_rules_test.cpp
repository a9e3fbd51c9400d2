// The naming, measuring and path rules of aria2 tasks and m3u8 captures.
#include "nas_pc/pages/download/aria2/aria2_task_rules.h"
#include "nas_pc/pages/download/m3u8/m3u8_item_rules.h"
#include "nas_i18n/locale_runtime.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// Builds a finished task from the JSON the rules read. Its name comes either from the torrent or,
// when `torrentName` is left empty, from the file paths, because the "bittorrent" object is then
// left out altogether.
SdkAria2ListItem aria2Task(const char *dir, std::vector<const char *> files, const char *torrentName = "",
                           const char *mode = "multi")
{
    Json list = Json::array();
    for (const char *file : files)
        list.push_back(Json{{"path", file}});
    Json task{{"gid", "g1"}, {"status", "complete"}, {"dir", dir}, {"files", list}};
    if (*torrentName)
        task["bittorrent"] = Json{{"mode", mode}, {"info", Json{{"name", torrentName}}}};
    return SdkAria2ListItem(task);
}

struct RemoveCase
{
    const char *name;
    SdkAria2ListItem item;
    // The folder to remove, relative to the user's root; nullopt when the task names no folder of
    // its own.
    std::optional<QString> expected;
};

class RemovePath : public ::testing::TestWithParam<RemoveCase>
{
};

TEST_P(RemovePath, NamesOnlyWhatTheTaskDownloadedInsideItsOwnFolder)
{
    EXPECT_EQ(aria2_rules::removePath(GetParam().item, u"U1000"_s), GetParam().expected);
}

// In "Torrent", /data/U1000 comes off the task's folder, which leaves /下载, and the torrent's name
// makes it /下载/Film. A file lying directly in the folder gives nullopt, because its folder may
// hold other downloads. Names that are empty, dots or contain a separator, and folders outside the
// user's own or equal to its root, give nullopt too, since the path could otherwise reach beyond
// what the task downloaded.
INSTANTIATE_TEST_SUITE_P(
    Table, RemovePath,
    ::testing::Values(
        RemoveCase{"Torrent", aria2Task("/data/U1000/下载", {"/data/U1000/下载/Film/a.mkv"}, "Film"), u"/下载/Film"_s},
        // The torrent's folder lies in the task's own folder, not in the last segment of it.
        RemoveCase{"TorrentInSubFolder", aria2Task("/data/U1000/下载/bt", {"/data/U1000/下载/bt/Film/a.mkv"}, "Film"),
                   u"/下载/bt/Film"_s},
        RemoveCase{"Metadata", aria2Task("/data/U1000/下载", {"[METADATA]abc"}), u"/下载/abc"_s},
        RemoveCase{"SubFolder", aria2Task("/data/U1000/下载", {"/data/U1000/下载/Show/e01.mkv"}), u"/下载/Show"_s},
        RemoveCase{"FileDirectlyInFolder", aria2Task("/data/U1000/下载", {"/data/U1000/下载/a.zip"}), std::nullopt},
        RemoveCase{"NoFiles", aria2Task("/data/U1000/下载", {}), std::nullopt},
        RemoveCase{"EmptyTorrentName", aria2Task("/data/U1000/下载", {"[METADATA]"}), std::nullopt},
        RemoveCase{"Dot", aria2Task("/data/U1000/下载", {}, "."), std::nullopt},
        RemoveCase{"DotDot", aria2Task("/data/U1000/下载", {}, ".."), std::nullopt},
        RemoveCase{"Slash", aria2Task("/data/U1000/下载", {}, "a/b"), std::nullopt},
        RemoveCase{"Backslash", aria2Task("/data/U1000/下载", {}, "a\\b"), std::nullopt},
        RemoveCase{"MetadataClimbing", aria2Task("/data/U1000/下载", {"[METADATA].."}), std::nullopt},
        RemoveCase{"DirOutsideTheUser", aria2Task("/data/U1001/下载", {}, "Film"), std::nullopt},
        RemoveCase{"DirClimbingOut", aria2Task("/data/U1000/../U1001", {}, "Film"), std::nullopt},
        RemoveCase{"DirIsTheUserRoot", aria2Task("/data/U1000/", {}, "Film"), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Aria2Rules, NamesProgressAndFolders)
{
    // The expected "Resource error" below is English text, so the language is set first.
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
    // The name has 31 characters, one more than the short form keeps: 30 of them and then three
    // dots. With `true` the whole name comes back.
    const SdkAria2ListItem longTorrent = aria2Task("/data/U1000/下载", {}, "0123456789012345678901234567890");
    EXPECT_EQ(aria2_rules::getName(longTorrent, false), u"012345678901234567890123456789..."_s);
    EXPECT_EQ(aria2_rules::getName(longTorrent, true), u"0123456789012345678901234567890"_s);
    // For files in a subfolder the name is that of the folder with the file's extension, so
    // Show/e01.mkv reads Show.mkv.
    EXPECT_EQ(aria2_rules::getName(aria2Task("/data/U1000/下载", {"/data/U1000/下载/Show/e01.mkv"}), false), u"Show.mkv"_s);
    EXPECT_EQ(aria2_rules::getName(aria2Task("/data/U1000/下载", {"/data/U1000/下载/a.zip"}), false), u"a.zip"_s);

    // The lengths are passed as decimal strings, not as JSON numbers.
    const auto lengths = [](qint64 done, qint64 total, const char *status = "active") {
        return SdkAria2ListItem(Json{{"status", status},
                                     {"completedLength", std::to_string(done)},
                                     {"totalLength", std::to_string(total)}});
    };
    // The text is coarser than the ratio: 45.6 % becomes 50 % and 4 % becomes 0 %, while
    // progressRatio() keeps 0.456.
    EXPECT_EQ(aria2_rules::progressText(lengths(456, 1000)), u"50%"_s);
    EXPECT_DOUBLE_EQ(aria2_rules::progressRatio(lengths(456, 1000)), 0.456);
    EXPECT_EQ(aria2_rules::progressText(lengths(40, 1000)), u"0%"_s);
    // A task said to be complete with a total length of 0 counts as an error. A removed one with 5
    // of 10 bytes does not, although its status is named like one.
    EXPECT_TRUE(aria2_rules::isErrorStatus(lengths(0, 0, "complete")));
    EXPECT_FALSE(aria2_rules::isErrorStatus(lengths(5, 10, "removed")));
    EXPECT_EQ(aria2_rules::getStatusName(u"removed"_s), u"Resource error"_s);

    // The user's folder is found by the user name's whole length.
    EXPECT_EQ(aria2_rules::openFolderPath(aria2Task("/data/U1000/下载/bt", {"/data/U1000/下载/bt/Film/a.mkv"}, "Film"),
                                          u"U1000"_s),
              u"/下载/bt/Film"_s);
    // In "single" mode the torrent's name is the file itself, so the folder to open is the task's
    // own; in "multi" mode the name is a folder and is added to the path.
    EXPECT_EQ(aria2_rules::openFolderPath(aria2Task("/data/U1000/下载", {"/data/U1000/下载/Film.mkv"}, "Film.mkv", "single"),
                                          u"U1000"_s),
              u"/下载"_s);
    // Taking off only the length of U1000 would leave 42/Movies here.
    EXPECT_EQ(aria2_rules::openFolderPath(aria2Task("/data/U100042/Movies", {"/data/U100042/Movies/a.mkv"}), u"U100042"_s),
              u"/Movies"_s);
}

struct PercentCase
{
    int had;
    int total;
    int percent;
};

class M3u8Percent : public ::testing::TestWithParam<PercentCase>
{
};

TEST_P(M3u8Percent, RoundsToHundredthsInIntegers)
{
    const SdkM3u8Item item(Json{{"hadcount", GetParam().had}, {"totalcount", GetParam().total}});
    EXPECT_EQ(m3u8_rules::progressPercent(item), GetParam().percent);
}

// Halves round up: 1 of 8 is 12.5 and gives 13, 1 of 200 is 0.5 and gives 1. In floating point
// 0.57 × 100 falls just under 57 and would be cut to 56. A total of 0 gives 0 instead of a
// division, and 5 of 3 stops at 100.
INSTANTIATE_TEST_SUITE_P(Table, M3u8Percent,
                         ::testing::Values(PercentCase{1, 3, 33}, PercentCase{2, 3, 67}, PercentCase{0, 3, 0},
                                           PercentCase{3, 3, 100}, PercentCase{1, 8, 13}, PercentCase{1, 200, 1},
                                           PercentCase{57, 100, 57}, PercentCase{1, 0, 0}, PercentCase{5, 3, 100}));

TEST(M3u8Rules, NamesDurationsAndSpeeds)
{
    const auto capture = [](Json fields) { return SdkM3u8Item(std::move(fields)); };
    // The name is the last part of "dest" with its percent signs decoded.
    EXPECT_EQ(m3u8_rules::getName(capture({{"dest", "Download/a%20b.mp4"}}), false), u"a b.mp4"_s);
    // One character over the limit of 40, so the short form is cut and the full one is not.
    const QString long41 = QString(41, u'x');
    const SdkM3u8Item longName = capture({{"dest", ("下载/" + long41.toStdString())}});
    EXPECT_EQ(m3u8_rules::getName(longName, false), QString(40, u'x') + u"..."_s);
    EXPECT_EQ(m3u8_rules::getName(longName, true), long41);
    // 3725 s are 1 h, 2 min and 5 s. A negative duration counts as zero.
    EXPECT_EQ(m3u8_rules::getDuration(3725), u"01:02:05"_s);
    EXPECT_EQ(m3u8_rules::getDuration(-1), u"00:00:00"_s);
    // The bit rate is divided by 8 and then by 1024: 8000000 bits are 1000000 bytes, or 976.56 KB.
    // Any status but "start" tried here, and a bit rate that is no number, give 0 KB/s.
    EXPECT_EQ(m3u8_rules::getDownloadSpeed(capture({{"status", "start"}, {"bitrate", {8000000}}})), u"976.56 KB/s"_s);
    EXPECT_EQ(m3u8_rules::getDownloadSpeed(capture({{"status", "stop"}, {"bitrate", {8000000}}})), u"0 KB/s"_s);
    EXPECT_EQ(m3u8_rules::getDownloadSpeed(capture({{"status", "start"}, {"bitrate", {"fast"}}})), u"0 KB/s"_s);
}

} // namespace
