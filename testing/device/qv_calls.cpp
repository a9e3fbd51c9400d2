/*
 * Answers the membership query from the device's services, leaving "info" out when the account has
 * none.
 */
#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"

namespace fixture {

// The partner video-content membership of the device's account.
void registerQvCalls(FakeDevice &device)
{
    // The handler keeps this reference, so a later change to the membership shows in the next
    // reply.
    const DeviceMembership &membership = device.services().membership;
    device.on("GET", QStringLiteral("qv"), QStringLiteral("get_qv_member_info"), [&membership](const DeviceCall &) {
        nlohmann::ordered_json data = nlohmann::ordered_json::object();
        if (membership.withInfo)
            data["info"] = {{"isVip", membership.isVip}, {"vipExpireTime", membership.vipExpireTime.toStdString()}};
        return HttpResponse::success(std::move(data));
    });
}

} // namespace fixture
