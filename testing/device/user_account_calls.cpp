/*
 * Registers the account calls of the "user" group, plus a plain server route that serves pictures.
 * Nickname, password and photo changes validate the request first and then go through
 * updateCaller, which edits a copy of the caller's record and hands it back to the device state. A
 * phone change takes its own path, because it needs a matching phone code and moves the user to
 * another number. Several handlers hold the device by reference, so it must outlive them.
 */
#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"
#include "testing/device/result_codes.h"
#include "testing/device/user_record.h"

#include <QRegularExpression>

namespace fixture {

namespace {

const QString outerServiceError = QStringLiteral("MSG_OUTER_SERVICE_ERR");
constexpr qsizetype maxPhotoBytes = 2 * 1024 * 1024;

HttpResponse invalid()
{
    return HttpResponse::failure(codes::invalidParameter);
}

// Wants 32 hexadecimal digits in lower case: the same digest in upper case, or one with 31 digits,
// fails.
bool isPasswordDigest(const QString &text)
{
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{32}$"));
    return digest.match(text).hasMatch();
}

// Changes the signed-in user's record.
HttpResponse updateCaller(const DeviceCall &call, const std::function<void(DeviceUser &)> &change)
{
    // call.user must be set here. The change runs on a copy, so the state sees nothing of it until
    // addUser.
    DeviceUser user = *call.user;
    change(user);
    call.state.addUser(std::move(user));
    return HttpResponse::success();
}

} // namespace

// The account pages' calls: the terminals, password, nickname, phone number
// and photo of the signed-in user.
void registerUserAccountCalls(FakeDevice &device)
{
    const QString user = QStringLiteral("user");

    device.on("GET", user, QStringLiteral("getTerminalList"), [&device](const DeviceCall &) {
        // Starts as an explicit array so that a device without terminals answers [] and total 0,
        // not null.
        Json terminals = Json::array();
        for (const Json &terminal : device.content().terminals)
            terminals.push_back(terminal);
        return HttpResponse::success(Json{{"list", terminals}, {"total", terminals.size()}});
    });
    device.on("POST", user, QStringLiteral("uploadPhoto"), [](const DeviceCall &call) {
        const QByteArray &photo = call.request.body;
        // The limit is inclusive: 2097152 bytes pass, one more is refused.
        if (photo.isEmpty() || photo.size() > maxPhotoBytes)
            return invalid();
        // Capturing by reference is enough because updateCaller runs the change before it returns.
        return updateCaller(call, [&photo](DeviceUser &user) { user.photo = photo; });
    });
    // The pictures at the paths of the user records, for any open session.
    device.server().route("GET", QStringLiteral("/user/photo/*"), [&device](const HttpRequest &request) {
        const DeviceState &state = device.state();
        // This route is registered on the server and not through device.on, so it looks up the
        // session itself.
        if (!state.sessionUser(request.queryValue(QStringLiteral("sid")).value_or(QString())))
            return HttpResponse::failure(QString::fromLatin1(FakeDevice::sessionInvalidMsg));
        // Builds each user's path and compares it with the request, so no name has to be parsed
        // out of the URL. A user without a picture ends in the 404 below.
        for (const DeviceUser &owner : state.users()) {
            if (photoPath(owner) == request.path && !owner.photo.isEmpty())
                return HttpResponse{200, {{"Content-Type", "application/octet-stream"}}, owner.photo};
        }
        return HttpResponse::text(404, "no such picture");
    });
    device.on("POST", user, QStringLiteral("modifyNickname"), [](const DeviceCall &call) {
        const QString nickName = jsonText(call.request.jsonBody(), "nick_name").trimmed();
        // Measured after trimming and in UTF-16 units: "  a  " counts as 1 and is refused, and an
        // emoji may count as 2.
        if (nickName.size() < 2 || nickName.size() > 16)
            return invalid();
        return updateCaller(call, [&nickName](DeviceUser &user) { user.nickName = nickName; });
    });
    device.on("POST", user, QStringLiteral("modifyPwd"), [](const DeviceCall &call) {
        const auto body = call.request.jsonBody();
        // Checked before the new digest, so a wrong old password gets this answer even when the
        // new one is malformed.
        if (jsonText(body, "old_pwd_md5") != call.user->passwordMd5)
            return HttpResponse::failure(QStringLiteral("MSG_INVALID_PWD"));
        const QString newPassword = jsonText(body, "new_pwd_md5");
        if (!isPasswordDigest(newPassword))
            return invalid();
        return updateCaller(call, [&newPassword](DeviceUser &user) { user.passwordMd5 = newPassword; });
    });
    // The new number must prove the code that "getCaptcha" sent to it.
    device.on("POST", user, QStringLiteral("modifyPhoneNo"), [&device](const DeviceCall &call) {
        const auto body = call.request.jsonBody();
        const QString phone = jsonText(body, "phone_no");
        if (!isPhoneNumber(phone))
            return invalid();
        if (!device.phoneCodes().matches(phone, jsonText(body, "captcha")))
            return HttpResponse::failure(codes::captchaError);
        const QString account = phoneKey(phone);
        // Must come before the lookup below, which would report the caller's own number as taken
        // by someone.
        if (account == call.user->phone)
            return HttpResponse::failure(outerServiceError, {{"msg", "Same as the old phone number"}});
        if (call.state.user(account))
            return HttpResponse::failure(outerServiceError, {{"msg", "Already in this nas"}});
        // The code is used up only after every check has passed, so a refused change does not
        // spend it.
        device.phoneCodes().use(phone);
        call.state.changePhone(call.user->phone, account);
        return HttpResponse::success({{"msg", ""}, {"display_phone_name", account.toStdString()}});
    });

    // Before sign-in: addressed by the serial alone, checked against the device's phone code.
    device.on("POST", user, QStringLiteral("resetPwd"), [&device](const DeviceCall &call) {
        // queryValue gives an optional, so a request without "nas" compares unequal and is refused
        // too.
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
