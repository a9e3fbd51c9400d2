#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"
#include "testing/device/result_codes.h"

#include <memory>

namespace fixture {

namespace {

struct SambaState
{
    bool serviceStarted = true;
    QString password; // the signed-in user's Samba password; empty without account
};

nlohmann::ordered_json sambaDetail(const SambaState &samba, const DeviceState &state, const DeviceCall &call)
{
    const QString host = state.profile().eth0Ip.section(u':', 0, 0);
    return {{"service_start", samba.serviceStarted},
            {"account_start", !samba.password.isEmpty()},
            {"samba_url", (QStringLiteral("\\\\") + host + u'\\' + call.user->name).toStdString()}};
}

} // namespace

void registerFileSvrCalls(FakeDevice &device)
{
    auto samba = std::make_shared<SambaState>();
    auto setService = [samba](bool started) {
        return [samba, started](const DeviceCall &) {
            samba->serviceStarted = started;
            return HttpResponse::success();
        };
    };
    auto setPassword = [samba](const DeviceCall &call) {
        const QString password = jsonText(call.request.jsonBody(), "pwd");
        if (password.isEmpty())
            return HttpResponse::failure(codes::invalidParameter);
        samba->password = password;
        return HttpResponse::success(nlohmann::ordered_json::array({sambaDetail(*samba, call.state, call)}));
    };

    device.on("GET", QStringLiteral("filesvr"), QStringLiteral("getSambaStatus"),
              [samba](const DeviceCall &call) { return HttpResponse::success(sambaDetail(*samba, call.state, call)); });
    device.on("GET", QStringLiteral("filesvr"), QStringLiteral("startSambaService"), setService(true));
    device.on("GET", QStringLiteral("filesvr"), QStringLiteral("stopSambaService"), setService(false));
    device.on("GET", QStringLiteral("filesvr"), QStringLiteral("delSambaAccount"), [samba](const DeviceCall &) {
        samba->password.clear();
        return HttpResponse::success();
    });
    device.on("POST", QStringLiteral("filesvr"), QStringLiteral("addSambaAccount"), setPassword);
    device.on("POST", QStringLiteral("filesvr"), QStringLiteral("updateSambaPassword"), setPassword);
}

} // namespace fixture
