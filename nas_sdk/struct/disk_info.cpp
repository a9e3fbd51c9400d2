/*
 * Builds a new list of disk models from one stored array per call.
 */
#include "nas_sdk/struct/disk_info.h"

QList<SdkDiskInfo> SdkDiskList::disks(std::string_view key) const
{
    QList<SdkDiskInfo> disks;
    for (const Json &disk : getList(key))
        disks.append(SdkDiskInfo(disk));
    return disks;
}
