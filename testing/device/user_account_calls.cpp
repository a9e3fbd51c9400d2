#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"
#include "testing/device/result_codes.h"

namespace fixture {

namespace {

HttpResponse invalid()
{
    return HttpResponse::failure(codes::invalidParameter);
}

// A call about another account of the device, named by "phone_no".
DeviceCallHandler onMember(std::function<HttpResponse(const DeviceCall &, const DeviceUser &)> answer)
{
    return [answer = std::move(answer)](const DeviceCall &call) {
        const DeviceUser *member = call.state.user(jsonText(call.request.jsonBody(), "phone_no"));
        return member ? answer(call, *member) : HttpResponse::failure(codes::userNotFound);
    };
}

// Changes the signed-in user's record.
HttpResponse updateCaller(const DeviceCall &call, const std::function<void(DeviceUser &)> &change)
{
    DeviceUser user = *call.user;
    change(user);
    call.state.addUser(std::move(user));
    return HttpResponse::success();
}

HttpResponse success(const DeviceCall &, const DeviceUser &)
{
    return HttpResponse::success();
}

} // namespace

// The account pages' calls: the device's members, terminals, password,
// nickname, phone number and photo of the signed-in user.
void registerUserAccountCalls(FakeDevice &device)
{
    const QString user = QStringLiteral("user");

    device.on("GET", user, QStringLiteral("getTerminalList"), [](const DeviceCall &) {
        return HttpResponse::success({{"list", {{{"absolute_path", "/U1000/dcim/phone"}, {"file_name", "phone"}}}},
                                      {"total", 1}});
    });
    device.on("POST", user, QStringLiteral("uploadPhoto"), [](const DeviceCall &call) {
        return call.request.body.isEmpty() ? invalid() : HttpResponse::success();
    });
    device.on("POST", user, QStringLiteral("modifyNickname"), [](const DeviceCall &call) {
        const QString nickName = jsonText(call.request.jsonBody(), "nick_name");
        return updateCaller(call, [&nickName](DeviceUser &user) { user.nickName = nickName; });
    });
    device.on("POST", user, QStringLiteral("modifyPwd"), [](const DeviceCall &call) {
        const auto body = call.request.jsonBody();
        if (jsonText(body, "old_pwd_md5") != call.user->passwordMd5)
            return HttpResponse::failure(QStringLiteral("MSG_INVALID_PWD"));
        const QString newPassword = jsonText(body, "new_pwd_md5");
        return updateCaller(call, [&newPassword](DeviceUser &user) { user.passwordMd5 = newPassword; });
    });
    device.on("POST", user, QStringLiteral("modifyPhoneNo"), [](const DeviceCall &call) {
        const QString phone = jsonText(call.request.jsonBody(), "phone_no");
        if (!isPhoneNumber(phone))
            return invalid();
        return HttpResponse::success({{"msg", ""}, {"display_phone_name", phone.toStdString()}});
    });
    device.on("POST", user, QStringLiteral("addUser"), [](const DeviceCall &call) {
        const auto body = call.request.jsonBody();
        const QString phone = jsonText(body, "phone_no");
        if (!isPhoneNumber(phone))
            return invalid();
        if (call.state.user(phone))
            return HttpResponse::failure(QStringLiteral("MSG_DUPLICATE_USER"));
        call.state.addUser({phone, QStringLiteral("U%1").arg(1000 + call.state.users().size()), jsonText(body, "pwd_md5")});
        return HttpResponse::success({{"msg", ""}, {"display_phone_name", phone.toStdString()}});
    });
    device.on("POST", user, QStringLiteral("modifyUserMemo"), onMember(success));
    device.on("POST", user, QStringLiteral("removeUser"), onMember(success));
    device.on("POST", user, QStringLiteral("forbidUser"), onMember(success));
    device.on("POST", user, QStringLiteral("deForbidUser"), onMember(success));

    // Before sign-in: addressed by the serial alone, checked against the device's phone code.
    device.on("POST", user, QStringLiteral("resetPwd"), [&device](const DeviceCall &call) {
        if (call.request.queryValue(QStringLiteral("nas")) != call.state.serial())
            return HttpResponse::failure(codes::sidInvalid);
        const auto body = call.request.jsonBody();
        const QString phone = jsonText(body, "phone_no");
        if (!call.state.user(phone))
            return HttpResponse::failure(codes::userNotFound);
        if (!device.phoneCodes().matches(phone, jsonText(body, "captcha")))
            return HttpResponse::failure(codes::captchaError);
        device.phoneCodes().use(phone);
        return HttpResponse::success();
    }, FakeDevice::Access::Open);
}

} // namespace fixture
