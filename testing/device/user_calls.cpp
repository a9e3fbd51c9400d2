/*
 * Registers the session side of the "user" group: the probe, the user's record, logout and the
 * request for a phone code. The first three work on the session named by the "sid" query value,
 * while the code request runs without sign-in and checks the device serial instead.
 */
#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"
#include "testing/device/result_codes.h"
#include "testing/device/user_record.h"

namespace fixture {

namespace {

QString sessionOf(const DeviceCall &call)
{
    return call.request.queryValue(QStringLiteral("sid")).value_or(QString());
}

} // namespace

void registerUserCalls(FakeDevice &device)
{
    // The probe: answers only when the session is valid on this device.
    device.on("GET", QStringLiteral("user"), QStringLiteral("isHomeNas"),
              [](const DeviceCall &) { return HttpResponse::success(); });

    device.on("GET", QStringLiteral("user"), QStringLiteral("getInfo"), [&device](const DeviceCall &call) {
        // The record is ordered, and assigning an existing key keeps its place, so the live sync
        // status replaces the fixed "running" without moving the field.
        nlohmann::ordered_json record = userRecord(call.state, *call.user, sessionOf(call));
        record["verysync_status"] = device.syncEngine().status();
        return HttpResponse::success(std::move(record));
    });

    device.on("GET", QStringLiteral("user"), QStringLiteral("logout"), [](const DeviceCall &call) {
        call.state.closeSession(sessionOf(call));
        return HttpResponse::success();
    });

    // Before sign-in the device is addressed by its serial alone.
    device.on("POST", QStringLiteral("user"), QStringLiteral("getCaptcha"), [&device](const DeviceCall &call) {
        const QString nas = call.request.queryValue(QStringLiteral("nas")).value_or(QString());
        if (nas != call.state.serial())
            return HttpResponse::failure(codes::sidInvalid);
        // The time comes from the server's clock, so this handler reads no clock of its own.
        return answerPhoneCodeRequest(device.phoneCodes(), call.request.jsonBody(), device.server().clock().now());
    }, FakeDevice::Access::Open);
}

} // namespace fixture
