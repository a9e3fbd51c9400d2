#pragma once

// What a row of the sync folder table and the devices dialog show of the
// engine's records: the display name, the status cell and tooltip, device
// counts, progress percentages, rate texts and connection names.
#include "nas_sdk/struct/very_sync.h"

#include <QString>

#include <optional>

// The last segment of the path, after "(Disc 2) " for a path on disk1 or
// "(Disc 1) " for one on disk0.
QString syncFolderName(const QString &path);

// Settled: shared with another device and as big here as everywhere.
bool isSyncFolderSettled(const SdkVerySyncListItem &folder);

struct SyncStatusCell
{
    enum class Kind { syncRing, scanRing, paused, text, complete, unsynced };
    Kind kind = Kind::text;
    QString text; // the words beside a ring, of the paused icon, or alone
    bool operator==(const SyncStatusCell &) const = default;
};
SyncStatusCell syncStatusCell(const SdkVerySyncListItem &folder);
QString syncStatusTooltip(const SdkVerySyncListItem &folder);

// Devices sharing the folder besides this one, and those of them connected.
int syncOtherDeviceCount(const SdkVerySyncListItem &folder);
int syncConnectedDeviceCount(const SdkVerySyncListItem &folder);

// A ratio as a whole percentage of its value rounded to two decimals ("29%").
QString syncPercentText(double ratio);
// "0%" when both fields are missing or the whole amount is 0 (nothing to measure yet).
QString syncProgressText(qint64 done, qint64 whole);
// The ring's filled part, 0 to 1.
double syncProgressValue(qint64 done, qint64 whole);

// "1.00 KB/s" while the folder receives; nothing otherwise.
std::optional<QString> syncReceiveRate(const SdkVerySyncListItem &folder);
// The send rate while the folder does not receive and sends something.
std::optional<QString> syncSendRate(const SdkVerySyncListItem &folder);

// The folder's path in the user's own space: what follows the last occurrence
// of the user name, or the whole path when it does not hold the name.
QString syncFolderSpacePath(const QString &path, const QString &uname);

// "Direct TCP", "Direct UDP", "Direct P2P" or "Direct" by the connection kind.
QString syncConnectionName(const QString &type);
// "AES128" for an AES-128 cipher, else the text for unknown.
QString syncEncryptionName(const QString &crypto);
// An ISO-8601 time as "yyyy-MM-dd hh:mm:ss" in UTC fields; the epoch when it cannot be read.
QString syncDateTime(const QString &text);
