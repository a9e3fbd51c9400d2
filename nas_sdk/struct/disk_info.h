#pragma once

// The device's disks and their space.
#include "nas_sdk/struct/object.h"

#include <QList>

// One disk. Disks are the same disk when they sit in the same slot.
class SdkDiskInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 slot() const { return getInt("slot"); } // -1 for a disk outside the bays
    qint64 size() const { return getInt("size"); } // bytes
    QString serial() const { return getString("serial"); }
    QString model() const { return getString("model"); }
    QString diskType() const { return getString("disk_type"); } // shown for slot -1
    qint64 status() const { return getInt("status"); }          // health code
    qint64 bad_sector_num() const { return getInt("bad_sector_num"); }
    QString install_time() const { return getString("install_time"); }

    friend bool operator==(const SdkDiskInfo &a, const SdkDiskInfo &b) { return a.slot() == b.slot(); }
};

inline size_t qHash(const SdkDiskInfo &disk, size_t seed = 0)
{
    return qHash(disk.slot(), seed);
}

class SdkDiskList : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 disksizeMbytes() const { return getInt("disksize_mbytes"); }
    qint64 diskfreeMbytes() const { return getInt("diskfree_mbytes"); }
    QString raidType() const { return getString("raidType"); }
    // Disks in use; a new list on every read, a non-object element giving an empty model.
    QList<SdkDiskInfo> validDiskL() const { return disks("validDiskL"); }
    // Disks present but not yet set up.
    QList<SdkDiskInfo> newDiskL() const { return disks("newDiskL"); }

private:
    QList<SdkDiskInfo> disks(std::string_view key) const;
};
