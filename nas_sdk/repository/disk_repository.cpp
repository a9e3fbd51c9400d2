/*
 * Fetches the disk list from the device and turns it into the lists and size texts that the
 * getters return. The constructor starts the first load without waiting, so the initial values
 * stay visible until the reply arrives.
 */
#include "nas_sdk/repository/disk_repository.h"

#include "nas_sdk/api/disk.h"
#include "nas_sdk/repository/user_repository.h"

#include <QPointer>

#include <algorithm>

DiskRepository::DiskRepository()
{
    getDiskList();
}

QCoro::Task<> DiskRepository::getDiskList()
{
    // The object may be destroyed during the request; the members are touched only if it still
    // exists.
    QPointer<DiskRepository> self(this);
    const SdkResponse<SdkDiskList> reply = co_await NasDisk::getDiskList();
    if (!self)
        co_return;
    // A failed reply is not told apart: its empty model empties the lists.
    const SdkDiskList &disks = reply.data();
    m_validDiskList = disks.validDiskL();
    m_newDiskList = disks.newDiskL();
    m_raidType = disks.raidType();
    if (!m_validDiskList.isEmpty()) {
        m_slotDiskList.clear();
        // Slots 0, 1 and -1 leave the first two disks.
        std::copy_if(m_validDiskList.cbegin(), m_validDiskList.cend(), std::back_inserter(m_slotDiskList),
                     [](const SdkDiskInfo &disk) { return disk.slot() != -1; });
    }
    const qint64 size = disks.disksizeMbytes();
    const qint64 free = disks.diskfreeMbytes();
    m_diskSize = UserRepository::getHumanBytes(size);
    m_diskFree = UserRepository::getHumanBytes(free);
    m_diskUsed = UserRepository::getHumanBytes(disks.getInt("used_mbytes"));
    // Reckoned from size and free space, while m_diskUsed takes the reply's own figure: 2048 minus
    // 512 gives 1.50GB.
    m_diskOccupied = UserRepository::getHumanBytes(size - free);
    Q_EMIT diskListChanged();
    Q_EMIT sizesChanged();
}
