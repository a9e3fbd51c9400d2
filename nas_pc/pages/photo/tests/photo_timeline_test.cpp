// The timeline's rows and geometry: days read from creation times, entries
// grouped under their day, and the grouped grid's rectangles.
#include "nas_pc/pages/photo/photo_grid_layout.h"
#include "nas_pc/pages/photo/photo_grouping.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace Qt::StringLiterals;
using photo::SliverGridDelegateWithGrouped;
using photo::SliverGridItemType;

namespace {

// The album's JSON holds one array per field, so path and time of an entry must be pushed together
// to keep the same index in both.
SdkPhotoAlbum albumOf(const std::vector<std::pair<std::string, std::string>> &entries)
{
    Json paths = Json::array(), times = Json::array();
    for (const auto &[path, time] : entries) {
        paths.push_back(path);
        times.push_back(time);
    }
    return SdkPhotoAlbum::fromJson(Json{{"absolute_pathL", paths}, {"create_timeL", times}});
}

// "#day" for a header, the path for an entry.
QStringList rowTexts(const PhotoRows &rows, const SdkPhotoAlbum &album)
{
    // A row's index has two meanings: for a header it points into rows.groups, for an entry into
    // the album. A group without a readable day shows as "#?".
    QStringList texts;
    for (const PhotoRow &row : rows.rows) {
        if (row.header) {
            const QDate day = rows.groups[size_t(row.index)].day;
            texts.append(u'#' + (day.isValid() ? day.toString(Qt::ISODate) : u"?"_s));
        } else {
            texts.append(album.pathAt(row.index));
        }
    }
    return texts;
}

// Each character stands for one child: 'h' is a header, any other character a tile, so "hii" is a
// header with two tiles.
SliverGridDelegateWithGrouped delegateOf(const QString &kinds)
{
    auto types = std::make_shared<std::vector<SliverGridItemType>>();
    for (const QChar kind : kinds)
        types->push_back(kind == u'h' ? SliverGridItemType::header : SliverGridItemType::item);
    SliverGridDelegateWithGrouped delegate;
    // The delegate holds the list by shared pointer, so copies of a delegate share one list, which
    // the relayout checks below rely on.
    delegate.itemTypes = types;
    return delegate;
}

} // namespace

TEST(PhotoDay, ReadsTheDateAsWrittenAndOffsetsInUtc)
{
    // A time with an offset is moved to UTC before its day is taken: 23:30-02:00 is 01:30 on the
    // 7th, while 01:00+0300 on the 7th is 22:00 on the 6th.
    const std::vector<std::pair<std::string, QDate>> cases{
        {"2024-05-06 10:20:30", QDate(2024, 5, 6)},
        {"2024-05-06T23:30:00Z", QDate(2024, 5, 6)},
        {"2024-05-06T23:30:00.123456", QDate(2024, 5, 6)},
        {"2024-05-06", QDate(2024, 5, 6)},
        {"2024-05-06T23:30:00+02:00", QDate(2024, 5, 6)},
        {"2024-05-06T23:30:00-02:00", QDate(2024, 5, 7)},
        {"2024-05-07T01:00:00+0300", QDate(2024, 5, 6)},
        {"2024-05-06 2330", QDate(2024, 5, 6)},
    };
    for (const auto &[text, day] : cases)
        EXPECT_EQ(photoDay(text), day) << text;
    // The whole text has to be readable: a bad hour or trailing words lose the day even when the
    // date part alone is valid.
    for (const std::string text : {"", "yesterday", "2024-13-01 10:00:00", "2024-02-30", "2024-05-06X10:00",
                                   "2024-05-06 25:00:00", "2024-05-06 10:00:00 extra", "2024/05/06"})
        EXPECT_FALSE(photoDay(text)) << text;
}

TEST(PhotoGrouping, GathersEachDayUnderItsFirstOccurrence)
{
    // `rows` is written in the notation of rowTexts.
    struct Case
    {
        const char *name;
        std::vector<std::pair<std::string, std::string>> entries;
        QStringList rows;
    };
    // Groups keep the order in which their days first appear, not date order, and a later entry of
    // a known day joins its group, as /3.jpg does. The group without a day goes last even when its
    // first entry opens the album, as /x.jpg does.
    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"days apart",
         {{"/1.jpg", "2024-05-06 10:00:00"}, {"/2.jpg", "2024-05-07 10:00:00"}, {"/3.jpg", "2024-05-06 11:00:00"}},
         {u"#2024-05-06"_s, u"/1.jpg"_s, u"/3.jpg"_s, u"#2024-05-07"_s, u"/2.jpg"_s}},
        {"zone designator",
         {{"/a.jpg", "2024-05-06T23:30:00Z"}, {"/b.jpg", "2024-05-06 08:00:00"}},
         {u"#2024-05-06"_s, u"/a.jpg"_s, u"/b.jpg"_s}},
        {"unreadable times last",
         {{"/x.jpg", "not a time"}, {"/a.jpg", "2023-01-02 03:04:05"}, {"/y.jpg", ""}},
         {u"#2023-01-02"_s, u"/a.jpg"_s, u"#?"_s, u"/x.jpg"_s, u"/y.jpg"_s}},
    };
    for (const Case &c : cases) {
        const SdkPhotoAlbum album = albumOf(c.entries);
        const PhotoRows rows = groupPhotosByDay(album);
        EXPECT_EQ(rowTexts(rows, album), c.rows) << c.name;
    }
    const SdkPhotoAlbum album = albumOf({{"/1.jpg", "2024-05-06 10:00:00"}, {"/2.jpg", "2024-05-07 10:00:00"},
                                         {"/3.jpg", "2024-05-06 11:00:00"}});
    EXPECT_EQ(groupPaths(groupPhotosByDay(album).groups[0], album), (QStringList{u"/1.jpg"_s, u"/3.jpg"_s}));
}

TEST(PhotoGridLayout, PlacesHeadersAndTilesAtWidth1000)
{
    // A header, seven tiles, a header, one tile.
    const auto layout = delegateOf(u"hiiiiiiihi"_s).getLayout(1000);
    using Geometry = photo::SliverGroupedGridLayout::Geometry;
    // The fields are scroll offset, cross offset, height and width. Five tiles of 192 with four
    // gaps of 10 fill the width of 1000, so neighbours are 202 apart.
    EXPECT_EQ(layout.getGeometryForChildIndex(0), (Geometry{0, 0, 35, 1000}));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(layout.getGeometryForChildIndex(1 + k), (Geometry{35, k * 202.0, 192, 192})) << k;
    // The sixth tile opens a second row at 35 + 192 + 10 = 237.
    EXPECT_EQ(layout.getGeometryForChildIndex(6), (Geometry{237, 0, 192, 192}));
    EXPECT_EQ(layout.getGeometryForChildIndex(7), (Geometry{237, 202, 192, 192}));
    // No gap follows a group's last row: 237 + 192 = 429 is where the next header starts.
    EXPECT_EQ(layout.getGeometryForChildIndex(8), (Geometry{429, 0, 35, 1000}));
    EXPECT_EQ(layout.getGeometryForChildIndex(9), (Geometry{464, 0, 192, 192}));
    // An index outside the ten children gives an empty rectangle.
    EXPECT_EQ(layout.getGeometryForChildIndex(10), Geometry{});
    EXPECT_EQ(layout.getGeometryForChildIndex(-1), Geometry{});
    // The last tile ends at 464 + 192 = 656, and this full height comes back although 3 is passed.
    EXPECT_DOUBLE_EQ(layout.computeMaxScrollOffset(3), 656);

    // The visible range of a viewport from 200 to 440: the rows around it.
    EXPECT_EQ(layout.getMinChildIndexForScrollOffset(200), 1);
    // The first tile row ends exactly at 227 and no longer counts as visible, so the range begins
    // with the next row.
    EXPECT_EQ(layout.getMinChildIndexForScrollOffset(227), 6);
    EXPECT_EQ(layout.getMaxChildIndexForScrollOffset(440), 8);
    // The second header starts exactly at 429 and is not yet visible, so the last child is the
    // tile before it.
    EXPECT_EQ(layout.getMaxChildIndexForScrollOffset(429), 7);
    EXPECT_EQ(layout.getMinChildIndexForScrollOffset(5000), 0); // past the last row
    EXPECT_EQ(layout.getMaxChildIndexForScrollOffset(0), 0);
}

TEST(PhotoGridLayout, EdgeCases)
{
    using Geometry = photo::SliverGroupedGridLayout::Geometry;
    const auto twoHeaders = delegateOf(u"hh"_s).getLayout(1000);
    EXPECT_EQ(twoHeaders.getGeometryForChildIndex(1), (Geometry{35, 0, 35, 1000}));
    const auto noHeader = delegateOf(u"ii"_s).getLayout(1000);
    EXPECT_EQ(noHeader.getGeometryForChildIndex(0), (Geometry{0, 0, 192, 192}));
    const auto narrow = delegateOf(u"hii"_s).getLayout(30);
    EXPECT_EQ(narrow.getGeometryForChildIndex(0), (Geometry{0, 0, 35, 30}));
    // At width 30 the four gaps alone need 40, so the tile size stops at 0 instead of going
    // negative; the second tile still sits one gap of 10 to the right.
    EXPECT_EQ(narrow.getGeometryForChildIndex(2), (Geometry{35, 10, 0, 0}));
    const auto none = delegateOf({}).getLayout(1000);
    EXPECT_DOUBLE_EQ(none.computeMaxScrollOffset(4), 0);
    EXPECT_EQ(none.getGeometryForChildIndex(0), Geometry{});
    EXPECT_EQ(none.getMinChildIndexForScrollOffset(10), 0);

    const SliverGridDelegateWithGrouped a = delegateOf(u"hi"_s);
    // The copy points to the same list, so nothing differs until the header height changes. Lists
    // are compared by identity, not content, as the last delegate check shows.
    SliverGridDelegateWithGrouped same = a;
    EXPECT_FALSE(same.shouldRelayout(a));
    same.headerHeight = 36;
    EXPECT_TRUE(same.shouldRelayout(a));
    EXPECT_TRUE(delegateOf(u"hi"_s).shouldRelayout(a)); // another list of the same kinds
    EXPECT_EQ(photo::toString(SliverGridItemType::header), u"SliverGridItemType.header"_s);
}
