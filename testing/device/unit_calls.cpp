// The device's own hardware: indicator light, fan and disk sleep, restart and
// shut-down. Only the administrator may change them, as on a real device.
#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"
#include "testing/device/result_codes.h"

namespace fixture {

namespace {

// Runs `handler` for the administrator only.
DeviceCallHandler administratorOnly(DeviceCallHandler handler)
{
    return [handler = std::move(handler)](const DeviceCall &call) {
        if (!call.user || !call.user->admin)
            return HttpResponse::failure(codes::permissionError);
        return handler(call);
    };
}

} // namespace

void registerUnitCalls(FakeDevice &device)
{
    DeviceContent &content = device.content();
    device.on("GET", QStringLiteral("misc"), QStringLiteral("getUnitStatus"),
              [&content](const DeviceCall &) { return HttpResponse::success(content.unitStatus); });
    device.on("POST", QStringLiteral("misc"), QStringLiteral("setUnitStatus"),
              administratorOnly([&content](const DeviceCall &call) {
                  const nlohmann::ordered_json body = call.request.jsonBody();
                  if (!body.is_object())
                      return HttpResponse::failure(codes::invalidParameter);
                  for (const auto &[key, value] : body.items())
                      content.unitStatus[key] = value;
                  return HttpResponse::success();
              }));
    // The device goes down after answering; the fake only answers.
    for (const char *call : {"nasReboot", "nasShutdown"})
        device.on("POST", QStringLiteral("misc"), QString::fromLatin1(call),
                  administratorOnly([](const DeviceCall &) { return HttpResponse::success(); }));
}

} // namespace fixture
