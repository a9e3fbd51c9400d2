#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_unzip.h"
#include "nas_pc/pages/file/folder_new.h"

#include <gtest/gtest.h>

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
    QStringList expected;
};

class ExcludeFolderPath : public testing::TestWithParam<ExcludeCase>
{
};

TEST_P(ExcludeFolderPath, ExcludesTheSelectedEntryThatHoldsTheTarget)
{
    QStringList excluded{QStringLiteral("kept")};
    excludeFolderPath(QString::fromUtf8(GetParam().source), QString::fromUtf8(GetParam().target), excluded);
    EXPECT_EQ(excluded, QStringList{QStringLiteral("kept")} + GetParam().expected);
}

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
    EXPECT_GT(compareFileEntries(bigFile, small, OrderItem::size, true), 0);
    EXPECT_GT(compareFileEntries(bigFile, small, OrderItem::size, false), 0);
    EXPECT_LT(compareFileEntries(small, big, OrderItem::createTime, false), 0);
    EXPECT_LT(compareFileEntries(big, small, OrderItem::name, false), 0);
    EXPECT_EQ(orderItemText(OrderItem::createTime), QStringLiteral("OrderItem.createTime"));
}

TEST(FilePaths, UnzipTargetsAndNewFolders)
{
    EXPECT_EQ(unzipTargetFolder(QStringLiteral("/a/b.zip")), QStringLiteral("/a/b"));
    EXPECT_EQ(unzipTargetFolder(QStringLiteral("/a.d/b")), QStringLiteral("/a.d/b"));
    EXPECT_EQ(newFolderPath(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    EXPECT_EQ(newFolderPath(QStringLiteral("/a"), QStringLiteral("x")), QStringLiteral("/a/x"));
}

} // namespace
