/*
 * Checks the path, name and ordering rules of the file page, and that a changed order reaches the
 * rows on show. The path, name and compare rules are plain functions, run with fixed inputs. The
 * last ordering test joins the parts: a FileSdk holds the order and direction, a FileState sorts
 * its pages into dataList by them, and a FileListModel presents that list. The order is read right
 * after each set, with no event loop in between, so the sort has to be synchronous.
 */
#include "nas_core/router/locator.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_list_model.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_unzip.h"
#include "nas_pc/pages/file/folder_new.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

SdkFileItem entry(const char *name, bool isFile, qint64 size, const char *created)
{
    return SdkFileItem(Json{{"file_name", name}, {"is_file", isFile}, {"file_size", size},
                          {"create_time", created}});
}

struct ExcludeCase
{
    const char *source;
    const char *target;
    // Only the names the call adds, without the "kept" entry that is there beforehand.
    QStringList expected;
};

class ExcludeFolderPath : public testing::TestWithParam<ExcludeCase>
{
};

TEST_P(ExcludeFolderPath, ExcludesTheSelectedEntryThatHoldsTheTarget)
{
    // The list starts with an entry to show that the call appends to it and drops nothing.
    QStringList excluded{QStringLiteral("kept")};
    excludeFolderPath(QString::fromUtf8(GetParam().source), QString::fromUtf8(GetParam().target), excluded);
    EXPECT_EQ(excluded, QStringList{QStringLiteral("kept")} + GetParam().expected);
}

// The name added is the child of the source on the way to the target: "/Music" with
// "/Music/Backup/Old" gives "Backup", not "Old". The match is by whole path parts, so "/Musical"
// is not inside "/Music". A target equal to the source adds nothing, nor does the source "/".
INSTANTIATE_TEST_SUITE_P(Table, ExcludeFolderPath,
                         testing::Values(ExcludeCase{"/Music", "/Music/Backup", {QStringLiteral("Backup")}},
                                         ExcludeCase{"/Music", "/Music/Backup/Old", {QStringLiteral("Backup")}},
                                         ExcludeCase{"/Music", "/Musical/Backup", {}},
                                         ExcludeCase{"/Music", "/Video/Backup", {}},
                                         ExcludeCase{"/Music", "/Music", {}},
                                         ExcludeCase{"/", "/Backup", {}},
                                         ExcludeCase{"/a/b", "/a/c/b", {}}));

struct NameCase
{
    const char *name;
    bool camera;
    bool china;
    bool listed;
};

class HiddenNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(HiddenNames, FollowTheDeviceSwitches)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(isListedFileName(QString::fromUtf8(c.name), c.camera, c.china), c.listed) << c.name;
}

// "m3u8" is hidden with both switches on, but only as the whole name: "m3u8.txt" is listed with
// both off. "Camera_Record" follows the camera switch and "DOVeri" the china one; the other switch
// alone does not bring them back.
INSTANTIATE_TEST_SUITE_P(Table, HiddenNames,
                         testing::Values(NameCase{"m3u8", true, true, false}, NameCase{"m3u8.txt", false, false, true},
                                         NameCase{"Camera_Record", false, true, false},
                                         NameCase{"Camera_Record", true, false, true},
                                         NameCase{"摄像头收录", false, false, false},
                                         NameCase{"DOVeri", true, false, false}, NameCase{"DOVeri", true, true, true},
                                         NameCase{"微信备份机器人", true, false, false}));

TEST(FileOrder, FoldersFirstWhateverTheDirection)
{
    const SdkFileItem small = entry("small", false, 1, "2024-01-01");
    const SdkFileItem big = entry("big", false, 9, "2024-01-02");
    const SdkFileItem bigFile = entry("file", true, 99, "2024-01-03");
    EXPECT_LT(compareFileEntries(big, small, OrderItem::size, true), 0);
    EXPECT_GT(compareFileEntries(big, small, OrderItem::size, false), 0);
    // The direction must not be applied by negating the whole result: that would put the file
    // above the folder in descending order.
    EXPECT_GT(compareFileEntries(bigFile, small, OrderItem::size, true), 0);
    EXPECT_GT(compareFileEntries(bigFile, small, OrderItem::size, false), 0);
    EXPECT_LT(compareFileEntries(small, big, OrderItem::createTime, false), 0);
    EXPECT_LT(compareFileEntries(big, small, OrderItem::name, false), 0);
    EXPECT_EQ(orderItemText(OrderItem::createTime), QStringLiteral("OrderItem.createTime"));
}

QStringList namesOf(const FileState &state)
{
    QStringList names;
    for (const SdkFileItem &item : state.dataList.items())
        names.append(item.fileName());
    return names;
}

// Two pages as a fetch leaves them; the entries of equal size are apart.
void putPages(FileState &state)
{
    const auto page = [](std::vector<SdkFileItem> items) {
        auto state = std::make_shared<FileState::PageItemState>();
        state->items = std::move(items);
        // The keys are taken from the stored items, because the argument has been moved from by
        // now.
        state->keys = FileState::sortKeysOf(state->items);
        state->dirty = false;
        return state;
    };
    // The order here decides ties: d comes before a at size 5, and b before C at size 7, across
    // the two pages.
    state.pages = {page({entry("d", true, 5, "2024-01-04"), entry("b", true, 7, "2024-01-02")}),
                   page({entry("a", true, 5, "2024-01-01"), entry("C", true, 7, "2024-01-03"),
                         entry("dir", false, 0, "2024-01-05")})};
    state.reloadFinished();
}

// A new key or direction moves the rows shown (one layout change, no reset,
// an entry changed in place keeps its change); entries of equal keys keep
// the order of the pages whatever order came before.
TEST(FileOrder, ANewOrderMovesTheRowsShown)
{
    Locator locator;
    FileSdk fileSdk(locator);
    fileSdk.orderItem.set(OrderItem::createTime);
    fileSdk.descending.set(false);
    // The order is set before the state is built, so the first sort is by time and row 2 below is
    // b.
    FileState state(QStringLiteral("/f"), fileSdk, nullptr, nullptr);
    putPages(state);
    FileListModel model(state.dataList);
    ASSERT_EQ(namesOf(state), (QStringList{u"dir"_s, u"a"_s, u"b"_s, u"C"_s, u"d"_s}));
    SdkFileItem opening = state.dataList.at(2);
    opening.setDownloadStatus(2);
    // The change goes into dataList alone, so rows built afresh from the page items would lose it.
    state.dataList.replace(2, opening);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    struct Step
    {
        OrderItem order;
        bool descending;
        QStringList names;
    };
    // By size descending, the ties give b, C, d, a. Sorting the rows as the step before left them
    // (d, C, b, a) would give C, b, d, a instead. Names compare without regard to case, so C
    // stands between b and d.
    const Step steps[] = {{OrderItem::name, false, {u"dir"_s, u"a"_s, u"b"_s, u"C"_s, u"d"_s}},
                          {OrderItem::size, false, {u"dir"_s, u"d"_s, u"a"_s, u"b"_s, u"C"_s}},
                          {OrderItem::name, true, {u"dir"_s, u"d"_s, u"C"_s, u"b"_s, u"a"_s}},
                          {OrderItem::size, true, {u"dir"_s, u"b"_s, u"C"_s, u"d"_s, u"a"_s}}};
    for (const Step &step : steps) {
        fileSdk.orderItem.set(step.order);
        fileSdk.descending.set(step.descending);
        EXPECT_EQ(namesOf(state), step.names) << orderItemText(step.order).toStdString() << step.descending;
    }
    EXPECT_EQ(resets.count(), 0);
    // The first step leaves the rows where they are. The later ones move them four times, as the
    // third sets order and direction one after the other.
    EXPECT_GE(layouts.count(), 4);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(model.item(row).fileName(), state.dataList.at(row).fileName());
    const auto &rows = state.dataList.items();
    const auto b = std::find_if(rows.begin(), rows.end(), [](const SdkFileItem &item) { return item.fileName() == u"b"; });
    EXPECT_EQ(b->downloadStatus(), 2);
}

TEST(FilePaths, UnzipTargetsAndNewFolders)
{
    // Only the suffix of the last path part is cut, so the dot in the folder "/a.d" stays.
    EXPECT_EQ(unzipTargetFolder(QStringLiteral("/a/b.zip")), QStringLiteral("/a/b"));
    EXPECT_EQ(unzipTargetFolder(QStringLiteral("/a.d/b")), QStringLiteral("/a.d/b"));
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ(newFolderPath(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    EXPECT_EQ(newFolderPath(QStringLiteral("/a"), QStringLiteral("x")), QStringLiteral("/a/x"));
}

} // namespace
