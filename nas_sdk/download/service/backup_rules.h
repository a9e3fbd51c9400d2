#pragma once

// What the photo backup decides on its own, apart from the photo library: the
// backup row of an asset, whether a backup may run now, which device paths
// tell that an asset is there already, and where a resumed upload starts.
#include "nas_sdk/database/table/backup_table.h"
#include "nas_sdk/database/table/user_table.h"
#include "nas_sdk/network/network.h"
#include "nas_sdk/struct/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One asset of the platform's photo library, as the backup reads it.
struct PhotoAsset
{
    QString id;
    int subtype = 0;      // holds BackupRules::livePhotoSubtype for a live photo
    QString dcimPath;     // the asset's folder in the library
    QString title;        // its file name
    std::optional<qint64> fullQualityLength;
    std::optional<qint64> ordinaryLength;
};

namespace BackupRules {

constexpr int livePhotoSubtype = 8;
// The paired video of a live photo lies beside it under this suffix.
inline const QString livePhotoVideoSuffix = QStringLiteral(".livp.mov");
// Assets of at least largeAsset bytes resume from the device's copy once it
// holds resumeFloor bytes or more.
constexpr qint64 largeAsset = 0x600001;
constexpr qint64 resumeFloor = 0x600000;

// The row that queues the asset for the user whose device photo folder is dcimDir.
BackupCompanion recordOf(const PhotoAsset &asset, qint64 userId, const QString &dcimDir);

// A network, a signed-in user with backup on (config bit 0), and either mobile
// data allowed (bit 1) or a connection that is not mobile.
bool canBackup(NetworkConnectivity connectivity, const std::optional<UserData> &user);

// The device paths to ask about, each once: every row's destination, and the
// paired video of a live photo.
QStringList pathsToCheck(const QList<BackupData> &rows);

// Whether the device's answer (path -> 1 for an existing one) shows the row
// backed up already: its destination, and a live photo's video too.
bool isOnDevice(const BackupData &row, const Json &existing);

// Whether the row's start depends on what the device holds of it.
bool resumesFromDevice(const BackupData &row);
// Where the upload of such a row starts, given the device's length of its destination.
qint64 startOffset(qint64 deviceLength);

} // namespace BackupRules
