#pragma once

// The device calls that the row menu and the more menu share: share, dual
// backup and favourite of one entry, each toasting its outcome.
#include "nas_sdk/struct/file_item.h"

#include <qcoro/qcorotask.h>

// Shares the folder or cancels its sharing.
QCoro::Task<> toggleFileShare(SdkFileItem item);
// Sets up or cancels the dual backup of the folder.
QCoro::Task<> toggleFileDual(SdkFileItem item);
QCoro::Task<> addFileShortcut(SdkFileItem item);

// Whether the device offers dual backup at all: not the K7 model, not RAID1.
struct DeviceKind
{
    bool isK7 = false;
    bool isRaid1 = false;
    static DeviceKind current();
};
