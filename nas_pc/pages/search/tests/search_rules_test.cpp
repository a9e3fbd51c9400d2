// The toolbar's layouts by window width, the hit menu's entries and the
// keyword highlight.
#include "nas_pc/pages/search/search_action_rules.h"
#include "nas_pc/pages/search/search_function_widget.h"
#include "nas_pc/pages/search/search_light_text.h"
#include "nas_sdk/struct/file_item.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using B = SearchButton;
using A = FileActionType;

// One case of the toolbar table: selected paths and window width go in, the buttons and the
// entries behind "more" are expected out. The name becomes part of the test's name, so it must be
// unique within the suite and made of letters, digits and underscores.
struct LayoutCase
{
    const char *name;
    QStringList selection;
    int width;
    std::vector<SearchButton> buttons;
    std::vector<FileActionType> more;
};

// Holds no state; it only gives the suite its parameter type.
class ToolbarLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(ToolbarLayout, ShowsTheButtonsOfTheWidth)
{
    // The layout is worked out from paths and a width alone, so no toolbar has to be built or
    // resized.
    const SearchToolbarLayout layout = searchToolbarLayout(GetParam().selection, GetParam().width);
    EXPECT_EQ(layout.buttons, GetParam().buttons);
    EXPECT_EQ(layout.moreEntries, GetParam().more);
}

const QStringList one{u"/a.txt"_s};
const QStringList two{u"/a.txt"_s, u"/b/c.txt"_s};

// The widths stand on both sides of the steps: at 1165 only download is beside "more", at 1166
// move has come out, by 1360 copy has too, and at 1361 "more" is gone. With two paths selected the
// details entry is missing at both ends. A single path under /m3u8 leaves details alone, and
// together with an ordinary file it leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    Widths, ToolbarLayout,
    ::testing::Values(
        LayoutCase{"nothing", {}, 1600, {}, {}},
        LayoutCase{"w1165", one, 1165, {B::download, B::more}, {A::move, A::copy, A::deletePhoto, A::detailPhoto}},
        LayoutCase{"w1166", one, 1166, {B::download, B::move, B::more}, {A::copy, A::deletePhoto, A::detailPhoto}},
        LayoutCase{"w1270", one, 1270, {B::download, B::move, B::more}, {A::copy, A::deletePhoto, A::detailPhoto}},
        LayoutCase{"w1360", one, 1360, {B::download, B::move, B::copy, B::more}, {A::deletePhoto, A::detailPhoto}},
        LayoutCase{"w1361", one, 1361, {B::download, B::move, B::copy, B::delete_, B::details}, {}},
        LayoutCase{"w1361two", two, 1361, {B::download, B::move, B::copy, B::delete_}, {}},
        LayoutCase{"w1165two", two, 1165, {B::download, B::more}, {A::move, A::copy, A::deletePhoto}},
        LayoutCase{"captureAlone", {u"/m3u8/x.ts"_s}, 1600, {B::details}, {}},
        LayoutCase{"captureAndMore", {u"/m3u8/x.ts"_s, u"/a.txt"_s}, 1600, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SearchSameNames, AnyTwoSelectedWithOneNameAreRefused)
{
    // The equal names stand first and last, so comparing neighbours would miss them; their folders
    // differ, as only the last part of a path counts.
    EXPECT_TRUE(hasSameNames({u"/a/x.txt"_s, u"/b.txt"_s, u"/c/x.txt"_s}));
    EXPECT_FALSE(hasSameNames({u"/a/x.txt"_s, u"/b.txt"_s}));
}

struct HighlightCase
{
    const char *name;
    QString text;
    QString keyword;
    QList<HighlightPiece> pieces;
};

class KeywordHighlight : public ::testing::TestWithParam<HighlightCase>
{
};

TEST_P(KeywordHighlight, CutsTheNameAroundEveryOccurrence)
{
    // The comparison covers text and flag of each piece, so a right cut with the wrong highlight
    // fails as well.
    EXPECT_EQ(highlightPieces(GetParam().text, GetParam().keyword), GetParam().pieces);
}

// "aaaa" with "aa" matches at 0 and 2, not at 1, since a match is used up before the search goes
// on. In the last case each emoji takes two UTF-16 units: the final "A" is letter 3 but starts at
// offset 5, so mixing up the two counts would cut in the wrong place.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordHighlight,
    ::testing::Values(
        HighlightCase{"noKeyword", u"a.txt"_s, u""_s, {{u"a.txt"_s, false}}},
        HighlightCase{"threeTimes", u"banana"_s, u"a"_s,
                      {{u"b"_s, false}, {u"a"_s, true}, {u"n"_s, false}, {u"a"_s, true}, {u"n"_s, false}, {u"a"_s, true}}},
        HighlightCase{"fourLetters", u"aaaa"_s, u"aa"_s, {{u"aa"_s, true}, {u"aa"_s, true}}},
        HighlightCase{"threeLetters", u"aaa"_s, u"aa"_s, {{u"aa"_s, true}, {u"a"_s, false}}},
        HighlightCase{"notContained", u"report.pdf"_s, u"xyz"_s, {{u"report.pdf"_s, false}}},
        // The name keeps its own letters, whatever the case of the keyword.
        HighlightCase{"nameAsItIs", u"PHOTO.JPG"_s, u"jpg"_s, {{u"PHOTO."_s, false}, {u"JPG"_s, true}}},
        HighlightCase{"capitalAtTheStart", u"Report 1.pdf"_s, u"report"_s, {{u"Report"_s, true}, {u" 1.pdf"_s, false}}},
        // As a whole text İ lower-cases to two letters; letter by letter it
        // stays one letter, so the cuts after it stay where they belong.
        HighlightCase{"dottedCapitalI", u"İstanbul İi.txt"_s, u"i"_s,
                      {{u"İstanbul İ"_s, false}, {u"i"_s, true}, {u".txt"_s, false}}},
        HighlightCase{"dottedCapitalITyped", u"İstanbul"_s, u"İs"_s, {{u"İs"_s, true}, {u"tanbul"_s, false}}},
        HighlightCase{"afterDottedCapitalI", u"İİab"_s, u"ab"_s, {{u"İİ"_s, false}, {u"ab"_s, true}}},
        HighlightCase{"markupStaysText", u"<b>bold</b>.txt"_s, u"b"_s,
                      {{u"<"_s, false}, {u"b"_s, true}, {u">"_s, false}, {u"b"_s, true}, {u"old</"_s, false},
                       {u"b"_s, true}, {u">.txt"_s, false}}},
        HighlightCase{"beyondBasicPlane", u"😀a😀A"_s, u"a"_s,
                      {{u"😀"_s, false}, {u"a"_s, true}, {u"😀"_s, false}, {u"A"_s, true}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Builds a hit from its path. `extra` defaults to an empty object and not to null, because
// update() throws on anything but an object.
SdkFileItem hit(const char *path, bool file, nlohmann::ordered_json extra = nlohmann::ordered_json::object())
{
    // The name is the last part of the path: "/m3u8/show" gives "show". Going through QString
    // keeps names beyond ASCII, such as "/下载", in UTF-8.
    nlohmann::ordered_json json{{"absolute_path", path}, {"file_name", QString::fromUtf8(path).section(u'/', -1).toStdString()},
                                {"is_file", file}};
    // Merged last, so a case can add fields or replace the three basic ones.
    json.update(extra);
    return SdkFileItem(json);
}

using R = FileRowAction;

struct MenuCase
{
    const char *name;
    SdkFileItem item;
    // Passed in as a value, so the cases do not depend on the current device.
    bool isK7;
    std::vector<FileRowAction> actions;
};

class HitMenu : public ::testing::TestWithParam<MenuCase>
{
};

TEST_P(HitMenu, OffersTheEntriesOfTheHit)
{
    // Both sides are vectors, so the order of the entries is tested along with the choice.
    EXPECT_EQ(searchRowMenuActions(GetParam().item, GetParam().isK7), GetParam().actions);
}

// Each case changes one trait of the hit. The K7 folder loses only dualBackup; the zip file gains
// decompression but has neither share nor dualBackup. A folder under /m3u8 and a USB folder keep
// just open and details, while the capture with status 1 also gets showInFolder. The system folder
// may be copied and shared but not moved, renamed or deleted; the robot folder is the reverse,
// with no copy and no share.
INSTANTIATE_TEST_SUITE_P(
    Hits, HitMenu,
    ::testing::Values(
        MenuCase{"folder", hit("/Docs", false), false,
                 {R::open, R::delete_, R::move, R::copy, R::rename, R::share, R::dualBackup, R::download, R::shortcut,
                  R::details}},
        MenuCase{"folderOnK7", hit("/Docs", false), true,
                 {R::open, R::delete_, R::move, R::copy, R::rename, R::share, R::download, R::shortcut, R::details}},
        MenuCase{"zipFile", hit("/a.zip", true, {{"file_ext_name", "zip"}}), false,
                 {R::open, R::delete_, R::move, R::copy, R::rename, R::download, R::decompression, R::shortcut, R::details}},
        MenuCase{"captureFolder", hit("/m3u8/show", false), false, {R::open, R::details}},
        MenuCase{"fetchedCapture", hit("/m3u8/a.txt", true, {{"status", 1}}), false,
                 {R::open, R::showInFolder, R::details}},
        MenuCase{"usbFolder", hit("/sdb1/films", false, {{"is_usb", true}}), false, {R::open, R::details}},
        MenuCase{"systemFolder", hit("/下载", false, {{"is_sys_dir", true}}), false,
                 {R::open, R::copy, R::share, R::details}},
        MenuCase{"robotFolder", hit("/DOVeri", false, {{"is_doveri", true}}), false,
                 {R::open, R::delete_, R::move, R::rename, R::dualBackup, R::download, R::shortcut, R::details}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
