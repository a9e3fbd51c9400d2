/*
 * Registers the Samba calls, which read and change one DeviceSamba kept in the device's services.
 * Starting and stopping is limited to administrators, while account calls act on the session
 * user's own entry. Adding an account and changing its password are the same operation.
 */
#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"
#include "testing/device/result_codes.h"

namespace fixture {

namespace {

// Needs a session user, which holds because the calls below are registered with the default
// session access.
nlohmann::ordered_json sambaDetail(const DeviceSamba &samba, const DeviceCall &call)
{
    const QString host = call.state.profile().eth0Ip.section(u':', 0, 0);
    return {{"service_start", samba.serviceStarted},
            {"account_start", samba.passwords.contains(call.user->name)},
            {"samba_url", (QStringLiteral("\\\\") + host + u'\\' + call.user->name).toStdString()}};
}

} // namespace

// The Samba service is the owner's to start and stop; each user keeps a Samba
// account of their own, made by setting its password.
void registerFileSvrCalls(FakeDevice &device)
{
    DeviceSamba &samba = device.services().samba;
    // Builds the handler for either direction, with `started` fixed at registration. Stopping
    // leaves the stored passwords alone, so accounts are back when the service starts again.
    const auto setService = [&samba](bool started) {
        return [&samba, started](const DeviceCall &call) {
            if (!call.user->admin)
                return HttpResponse::failure(QStringLiteral("MSG_PERMISSION_ERR"));
            samba.serviceStarted = started;
            return HttpResponse::success();
        };
    };
    const auto setPassword = [&samba](const DeviceCall &call) {
        // Tested before the service state, so an empty password is an invalid parameter even while
        // the service is stopped.
        const QString password = jsonText(call.request.jsonBody(), "pwd");
        if (password.isEmpty())
            return HttpResponse::failure(codes::invalidParameter);
        // As the device does: the reply succeeds, its code says nobody can connect.
        if (!samba.serviceStarted)
            return HttpResponse::envelope(true, QStringLiteral("MSG_SERVICE_CLOSED"),
                                          nlohmann::ordered_json::array({sambaDetail(samba, call)}));
        // Stored before the detail is built, so the reply already shows the account as started.
        // With the service closed this line is not reached and no password changes.
        samba.passwords.insert(call.user->name, password);
        return HttpResponse::success(nlohmann::ordered_json::array({sambaDetail(samba, call)}));
    };

    device.on("GET", QStringLiteral("filesvr"), QStringLiteral("getSambaStatus"),
              [&samba](const DeviceCall &call) { return HttpResponse::success(sambaDetail(samba, call)); });
    device.on("GET", QStringLiteral("filesvr"), QStringLiteral("startSambaService"), setService(true));
    device.on("GET", QStringLiteral("filesvr"), QStringLiteral("stopSambaService"), setService(false));
    device.on("GET", QStringLiteral("filesvr"), QStringLiteral("delSambaAccount"), [&samba](const DeviceCall &call) {
        // Removing an account that does not exist changes nothing and still succeeds.
        samba.passwords.remove(call.user->name);
        return HttpResponse::success();
    });
    // One handler serves both calls because the insert creates or overwrites: adding twice
    // replaces the password, and updating without an account creates one.
    device.on("POST", QStringLiteral("filesvr"), QStringLiteral("addSambaAccount"), setPassword);
    device.on("POST", QStringLiteral("filesvr"), QStringLiteral("updateSambaPassword"), setPassword);
}

} // namespace fixture
