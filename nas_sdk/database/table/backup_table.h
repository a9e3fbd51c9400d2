// Rows of the backup table: one per photo-library asset and signed-in user.
#pragma once

#include "nas_sdk/database/sqlite_database.h"
#include "nas_sdk/database/table/tasklet_status.h"
#include "nas_sdk/struct/json.h"

#include <optional>

#define NAS_BACKUP_COLUMNS(b)                                                                                    \
    b ".id, " b ".user_id, " b ".asset_id, " b ".is_live_photo, " b ".dst, " b ".update_ts, " b ".status, " b \
    ".size, " b ".done, " b ".speed, " b ".err_msg, " b ".progress, " b ".percent"

struct BackupData
{
    qint64 id = 0;
    qint64 userId = 0;
    QString assetId;
    bool isLivePhoto = false;
    QString dst;
    qint64 updateTs = 0; // microseconds since the Unix epoch
    TaskletStatus status = TaskletStatus::waiting;
    qint64 size = 0;
    qint64 done = 0;
    qint64 speed = 0;
    QString errMsg;
    double progress = 0.0;
    QString percent;

    static constexpr int columnCount = 13;
    static BackupData read(const SqliteRow &row, int first = 0);

    bool operator==(const BackupData &) const = default;
    QString toString() const;
    Json toJson() const;

    template<typename F>
    void forEachField(F &&f) const
    {
        f("id", id);
        f("userId", userId);
        f("assetId", assetId);
        f("isLivePhoto", isLivePhoto);
        f("dst", dst);
        f("updateTs", updateTs);
        f("status", status);
        f("size", size);
        f("done", done);
        f("speed", speed);
        f("errMsg", errMsg);
        f("progress", progress);
        f("percent", percent);
    }
};

// A backup row in part, as the photo-backup worker queues an asset. userId, assetId,
// isLivePhoto, dst and size are required on insert; absent columns take their defaults.
struct BackupCompanion
{
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> assetId;
    std::optional<bool> isLivePhoto;
    std::optional<QString> dst;
    std::optional<qint64> updateTs;
    std::optional<TaskletStatus> status;
    std::optional<qint64> size;
    std::optional<qint64> done;
    std::optional<qint64> speed;
    std::optional<QString> errMsg;
    std::optional<double> progress;
    std::optional<QString> percent;
};
