// The photo backup's own rules, which hold without a photo library: the rows it
// queues, when it may run, how it tells an asset is on the device already and
// where a resumed upload starts.
#include "nas_sdk/download/service/backup_rules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PhotoBackupRules, AnAssetBecomesARowUnderTheUsersPhotoFolder)
{
    struct Row
    {
        const char *name;
        PhotoAsset asset;
        QString dst;
        bool livePhoto;
        qint64 size;
    };
    // Bit 8 of the second field alone decides a live photo: 8 and 8 | 2 give true, 0 and 4 | 16
    // give false. The size is the first of the two that is present, so 5000 wins over 4000, 4000
    // stands in when the first is absent, and with neither the row still gets made, with size 0.
    const std::vector<Row> rows = {
        {"full-quality file", {u"a1"_s, 0, u"DCIM/Camera"_s, u"IMG_1.JPG"_s, 5000, 4000},
         u"/photos/DCIM/Camera/IMG_1.JPG"_s, false, 5000},
        {"ordinary file only", {u"a2"_s, 8, u"DCIM/Camera/"_s, u"IMG_2.HEIC"_s, std::nullopt, 4000},
         u"/photos/DCIM/Camera/IMG_2.HEIC"_s, true, 4000},
        {"no file", {u"a3"_s, 8 | 2, u""_s, u"IMG_3.JPG"_s, std::nullopt, std::nullopt},
         u"/photos/IMG_3.JPG"_s, true, 0},
        {"other subtype bits", {u"a4"_s, 4 | 16, u"/Screenshots"_s, u"S.PNG"_s, 10, std::nullopt},
         u"/photos/Screenshots/S.PNG"_s, false, 10},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The folder is joined with exactly one slash on each side, whether it comes bare, with a
        // trailing slash, with a leading one or empty.
        const BackupCompanion record = BackupRules::recordOf(row.asset, 7, u"/photos/"_s);
        EXPECT_EQ(record.userId, 7);
        EXPECT_EQ(record.assetId, row.asset.id);
        EXPECT_EQ(record.dst, row.dst);
        EXPECT_EQ(record.isLivePhoto, row.livePhoto);
        EXPECT_EQ(record.size, row.size);
        EXPECT_FALSE(record.status); // the store's default: waiting
    }
}

TEST(PhotoBackupRules, BackupRunsOnlyWhenSwitchedOnAndOnAnAllowedNetwork)
{
    auto user = [](qint64 config) {
        UserData data;
        data.config = config;
        return std::optional<UserData>(data);
    };
    using enum NetworkConnectivity;
    struct Row
    {
        NetworkConnectivity connectivity;
        std::optional<UserData> user;
        bool allowed;
    };
    // Bit 1 of the config switches the backup on and bit 2 adds the mobile network. So 3 runs on
    // mobile while 1 does not, and 2 without bit 1 runs nowhere, not even on wifi. No network or
    // no user refuses whatever the config.
    const std::vector<Row> rows = {
        {wifi, user(1), true},    {mobile, user(1), false}, {mobile, user(3), true}, {wifi, user(0), false},
        {wifi, user(2), false},   {none, user(3), false},   {wifi, std::nullopt, false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(BackupRules::canBackup(rows[i].connectivity, rows[i].user), rows[i].allowed) << "row " << i;
}

TEST(PhotoBackupRules, AnAssetIsOnTheDeviceWhenItsFilesAreAndLargeOnesResume)
{
    auto backup = [](const char *dst, bool live, qint64 size) {
        BackupData row;
        row.dst = QString::fromUtf8(dst);
        row.isLivePhoto = live;
        row.size = size;
        return row;
    };
    // The third row repeats the first, and its path must be asked for only once, in order of first
    // appearance. A live photo adds a second path, its own with .livp.mov appended.
    const QList<BackupData> rows = {backup("/p/a.jpg", false, 10), backup("/p/b.heic", true, 20),
                                    backup("/p/a.jpg", false, 10)};
    EXPECT_EQ(BackupRules::pathsToCheck(rows), (QStringList{u"/p/a.jpg"_s, u"/p/b.heic"_s, u"/p/b.heic.livp.mov"_s}));

    const Json existing = {{"/p/a.jpg", 1}, {"/p/b.heic", 1}, {"/p/b.heic.livp.mov", 0}};
    EXPECT_TRUE(BackupRules::isOnDevice(rows[0], existing));
    EXPECT_FALSE(BackupRules::isOnDevice(rows[1], existing)); // its video is missing
    // A path absent from the reply counts as missing, like a 0.
    EXPECT_FALSE(BackupRules::isOnDevice(backup("/p/c.jpg", false, 1), existing));
    // Only the number 1 counts as present, not the text "1".
    EXPECT_FALSE(BackupRules::isOnDevice(rows[0], Json{{"/p/a.jpg", "1"}}));

    // The two limits treat 0x600000 (6 MiB) differently: a file of exactly that size does not
    // resume, one byte more does, yet an offset of exactly that much is kept. A smaller offset
    // restarts at 0.
    EXPECT_FALSE(BackupRules::resumesFromDevice(backup("/p/x", false, 0x600000)));
    EXPECT_TRUE(BackupRules::resumesFromDevice(backup("/p/x", false, 0x600001)));
    EXPECT_EQ(BackupRules::startOffset(0x5FFFFF), 0);
    EXPECT_EQ(BackupRules::startOffset(0x600000), 0x600000);
    EXPECT_EQ(BackupRules::startOffset(0x700000), 0x700000);
}

} // namespace
