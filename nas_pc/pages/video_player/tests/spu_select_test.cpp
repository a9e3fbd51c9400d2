// The subtitle-file picker's folders and the entries it lists.
#include "nas_pc/pages/video_player/spu_select.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The root is the edge case in each direction: going up from "/a" gives "/" and not an empty
// string, the root is its own parent, and a child of the root gets one slash, not two.
TEST(SpuSelectFolderTest, StartsInThePlayingFilesFolderAndMovesByWholeNames)
{
    EXPECT_EQ(spuStartFolder(u"/a/b/film.mkv"_s), u"/a/b"_s);
    EXPECT_EQ(spuStartFolder(u"/film.mkv"_s), u"/"_s);
    // With no playing file there is no folder to start in, so the picker begins at the root.
    EXPECT_EQ(spuStartFolder(std::nullopt), u"/"_s);
    EXPECT_EQ(spuParentFolder(u"/a/b"_s), u"/a"_s);
    EXPECT_EQ(spuParentFolder(u"/a"_s), u"/"_s);
    EXPECT_EQ(spuParentFolder(u"/"_s), u"/"_s);
    EXPECT_EQ(spuChildFolder(u"/"_s, u"a"_s), u"/a"_s);
    EXPECT_EQ(spuChildFolder(u"/a"_s, u"b"_s), u"/a/b"_s);
}

struct EntryCase
{
    const char *name;
    bool isFile;
    const char *extension;
    bool listed;
};

class SpuSelectEntryTest : public ::testing::TestWithParam<EntryCase>
{
};

TEST_P(SpuSelectEntryTest, ListsFoldersAndSubtitleFilesOnly)
{
    const SdkFileItem item(nlohmann::ordered_json{
        {"file_name", GetParam().name}, {"is_file", GetParam().isFile}, {"file_ext_name", GetParam().extension}});
    EXPECT_EQ(isSpuSelectEntry(item), GetParam().listed) << GetParam().name;
}

// The extension is compared without regard to case, so "SRT" and "Vtt" pass. Folders pass without
// an extension, but not when the name is ".." or contains a slash, since spuChildFolder appends
// the name to the current path.
INSTANTIATE_TEST_SUITE_P(Entries, SpuSelectEntryTest,
                         ::testing::Values(EntryCase{"Subs", false, "", true}, EntryCase{"a.srt", true, "srt", true},
                                           EntryCase{"a.SRT", true, "SRT", true}, EntryCase{"a.Vtt", true, "Vtt", true},
                                           EntryCase{"a.ass", true, "ass", false}, EntryCase{"a.mkv", true, "mkv", false},
                                           EntryCase{"..", false, "", false}, EntryCase{"x/y", false, "", false}));

} // namespace
