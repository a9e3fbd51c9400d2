/*
 * Checks how FileListModel turns changes of its ObservableList into Qt model signals. The first
 * test assigns one list after another and counts the signals; the second reorders the list in
 * place and follows a persistent index. Both also read the rows back, because correct signals over
 * stale rows would still show the wrong files.
 */
#include "nas_pc/pages/file/file_list_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Equal names give equal paths, so lists built by separate calls can still describe the same rows.
std::vector<SdkFileItem> entries(std::initializer_list<const char *> names)
{
    std::vector<SdkFileItem> items;
    for (const char *name : names)
        items.emplace_back(Json{{"absolute_path", std::string("/f/") + name}, {"file_name", name}});
    return items;
}

struct ModelCase
{
    const char *name;
    std::vector<SdkFileItem> before;
    std::vector<SdkFileItem> after;
    // One signal for each unbroken run of new rows: a, c becoming a, b, c, d gives two, for b at
    // row 1 and d at row 3, while c and d appended together give one.
    int inserts;      // rowsInserted signals
    int layoutChanges;
    int resets;
};

// A new page must not reset the views (they would lose their scroll
// position), nor a new order.
TEST(FileListModel, AnnouncesPagesAsInsertsAndOrdersAsOneLayoutChange)
{
    const std::vector<ModelCase> cases{
        {"first rows", {}, entries({"a", "b"}), 1, 0, 0},
        {"page appended", entries({"a", "b"}), entries({"a", "b", "c", "d"}), 1, 0, 0},
        {"new rows between known ones", entries({"a", "c"}), entries({"a", "b", "c", "d"}), 2, 0, 0},
        {"same rows, new order", entries({"a", "b", "c"}), entries({"c", "a", "b"}), 0, 1, 0},
        {"rows gone", entries({"a", "b", "c"}), entries({"a", "c"}), 0, 0, 1},
        {"unchanged", entries({"a", "b"}), entries({"a", "b"}), 0, 0, 0},
    };
    for (const auto &c : cases) {
        ObservableList<SdkFileItem> source;
        source.assign(c.before);
        FileListModel model(source);
        // The spies start after the first list is in place, so they count only what the second
        // assign causes.
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        source.assign(c.after);

        EXPECT_EQ(inserts.count(), c.inserts) << c.name;
        EXPECT_EQ(layouts.count(), c.layoutChanges) << c.name;
        EXPECT_EQ(resets.count(), c.resets) << c.name;
        // Must stop the test on a mismatch: the loop below indexes c.after by the model's rows and
        // could run past its end.
        ASSERT_EQ(model.rowCount(), int(c.after.size())) << c.name;
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.data(model.index(row), Qt::DisplayRole).toString(), c.after[std::size_t(row)].fileName())
                << c.name;
    }
}

// A list put in a new order moves the rows: the views' current row goes along.
TEST(FileListModel, FollowsAReorderedListWithItsCurrentRow)
{
    ObservableList<SdkFileItem> source;
    source.assign(entries({"a", "b", "c"}));
    FileListModel model(source);
    const QPersistentModelIndex current = model.index(0);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // Each number is the old row that moves to that place: row 0 takes old row 2 (c), row 1 old
    // row 0 (a) and row 2 old row 1 (b). The index taken on a therefore ends at row 1.
    source.reorder({2, 0, 1});

    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(current.row(), 1);
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.item(row).fileName());
    EXPECT_EQ(names, (QStringList{u"c"_s, u"a"_s, u"b"_s}));
}

} // namespace
