#pragma once

// The device's disks and their space.
#include "nas_sdk/struct/disk_info.h"

#include <qcoro/qcorotask.h>

class NasDisk
{
public:
    static QCoro::Task<SdkResponse<SdkDiskList>> getDiskList();
};
