/*
 * Holds the decisions of photo backup as functions without state. The paths collected by
 * pathsToCheck are the keys that isOnDevice looks up in the device's answer, so both must build
 * the video path alike.
 */
#include "nas_sdk/download/service/backup_rules.h"

#include <QDir>

namespace BackupRules {
namespace {

// A missing path or a value that is not an integer counts as not there; the type test also keeps
// get from throwing.
bool exists(const Json &existing, const QString &path)
{
    const auto entry = existing.find(path.toStdString());
    return entry != existing.end() && entry->is_number_integer() && entry->get<qint64>() == 1;
}

} // namespace

BackupCompanion recordOf(const PhotoAsset &asset, qint64 userId, const QString &dcimDir)
{
    BackupCompanion record;
    record.userId = userId;
    record.assetId = asset.id;
    // Tests one bit, so a subtype of 10 (8 + 2) is a live photo as well.
    record.isLivePhoto = (asset.subtype & livePhotoSubtype) != 0;
    // cleanPath folds the double slash that an empty dcimPath leaves.
    record.dst = QDir::cleanPath(dcimDir + u'/' + asset.dcimPath + u'/' + asset.title);
    record.size = asset.fullQualityLength.value_or(asset.ordinaryLength.value_or(0));
    return record;
}

bool canBackup(NetworkConnectivity connectivity, const std::optional<UserData> &user)
{
    if (connectivity == NetworkConnectivity::none || !user || (user->config & 1) == 0)
        return false;
    // On mobile data, config 1 gives false and config 3 gives true.
    return (user->config & 2) != 0 || connectivity != NetworkConnectivity::mobile;
}

QStringList pathsToCheck(const QList<BackupData> &rows)
{
    QStringList paths;
    for (const BackupData &row : rows) {
        if (!paths.contains(row.dst))
            paths.append(row.dst);
        if (row.isLivePhoto && !paths.contains(row.dst + livePhotoVideoSuffix))
            paths.append(row.dst + livePhotoVideoSuffix);
    }
    return paths;
}

bool isOnDevice(const BackupData &row, const Json &existing)
{
    return exists(existing, row.dst) && (!row.isLivePhoto || exists(existing, row.dst + livePhotoVideoSuffix));
}

bool resumesFromDevice(const BackupData &row)
{
    return row.size >= largeAsset;
}

qint64 startOffset(qint64 deviceLength)
{
    // A device length of 6291455 starts over at 0, while 6291456 continues from there.
    return deviceLength >= resumeFloor ? deviceLength : 0;
}

} // namespace BackupRules
