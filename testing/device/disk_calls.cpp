/*
 * Answers the disk list call from the device's profile, which is read at each request, so a
 * changed profile shows in the next reply.
 */
#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"

namespace fixture {

namespace {

nlohmann::ordered_json diskList(const DeviceProfile &profile)
{
    nlohmann::ordered_json disks = nlohmann::ordered_json::array();
    for (const DeviceDisk &disk : profile.disks) {
        // Only the slot, size, serial and model come from the profile; the remaining members are
        // the same for each disk.
        disks.push_back({{"slot", disk.slot},
                         {"size", disk.sizeBytes},
                         {"serial", disk.serial.toStdString()},
                         {"model", disk.model.toStdString()},
                         {"disk_type", "HDD"},
                         {"status", 0},
                         {"bad_sector_num", 0},
                         {"install_time", "2024-01-01 08:00:00"}});
    }
    // The used space is derived and not stored: the default profile gives 3815447 - 3500000 =
    // 315447. Changing the free space is therefore enough to change both.
    return {{"disksize_mbytes", profile.diskSizeMb},
            {"diskfree_mbytes", profile.diskFreeMb},
            {"used_mbytes", profile.diskSizeMb - profile.diskFreeMb},
            {"raidType", profile.raidType.toStdString()},
            {"validDiskL", std::move(disks)},
            {"newDiskL", nlohmann::ordered_json::array()}};
}

} // namespace

void registerDiskCalls(FakeDevice &device)
{
    device.on("GET", QStringLiteral("disk"), QStringLiteral("getDiskList"),
              [](const DeviceCall &call) { return HttpResponse::success(diskList(call.state.profile())); });
}

} // namespace fixture
