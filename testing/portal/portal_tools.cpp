/*
 * Serves the signed phone tools: the device list for a phone number, the sending of a phone code
 * and the check of one. registerTools() names each tool and its handler, and onTool() wraps the
 * handler in the checks on body, signature and timestamp, so a handler sees a body that has passed
 * them. The phone codes live in m_phoneCodes, which sign-in reads as well.
 */
#include "testing/device/result_codes.h"
#include "testing/portal/fake_portal.h"
#include "testing/portal/portal_signature.h"

namespace fixture {

namespace {

HttpResponse invalid(const char *why)
{
    return HttpResponse::failure(codes::invalidParameter, {{"message", why}});
}

} // namespace

// A tool call answers only when its body is signed with the portal's key and
// carries an integer "timestamp"; how old the timestamp may be is not checked,
// so that clients on virtual time pass.
void FakePortal::onTool(const QString &name, ToolHandler handler)
{
    // The route's lambda takes over the handler, because the parameter ends with this call while
    // the route stays registered.
    m_server.route("POST", QStringLiteral("/tools/") + name, [this, handler = std::move(handler)](const HttpRequest &request) {
        const nlohmann::ordered_json body = request.jsonBody();
        // Must come before the signature check: portalSignature() treats a body that is not an
        // object as one without fields, and would still return a signature for it.
        if (!body.is_object())
            return invalid("body is not a JSON object");
        // A missing sign compares unequal to any signature. The comparison is case-sensitive, so
        // lower-case hexadecimal is refused.
        if (request.queryValue(QStringLiteral("sign")) != portalSignature(body, m_signKey))
            return invalid("invalid sign");
        const auto timestamp = body.find("timestamp");
        // A number written as text, such as "1700000000", or with a fraction fails here.
        if (timestamp == body.end() || !timestamp->is_number_integer())
            return invalid("invalid timestamp");
        return handler(body);
    });
}

nlohmann::ordered_json FakePortal::deviceList(const QString &phone) const
{
    // Made an array explicitly, so that a phone without an account gets [] and not null.
    nlohmann::ordered_json devices = nlohmann::ordered_json::array();
    const DeviceState &state = m_device.state();
    const DeviceUser *user = state.user(phone);
    if (!user)
        return devices;
    // Stays "no" when no user is an administrator; with several, the first in the list is
    // reported.
    QString adminPhone = QStringLiteral("no");
    for (const DeviceUser &member : state.users()) {
        if (member.admin) {
            adminPhone = member.phone;
            break;
        }
    }
    // The list holds at most this one entry. A device that is not on line is still listed, with
    // online 0 for each of the other link states.
    devices.push_back({{"sn", state.serial().toStdString()},
                       {"online", m_link == DeviceLink::Online ? 1 : 0},
                       {"admin_phone", adminPhone.toStdString()},
                       {"nas_model", state.profile().model.toStdString()},
                       {"phone", user->phone.toStdString()},
                       {"phone_name", user->phone.toStdString()}, // the account name that signs in
                       {"create_time", "2024-01-01 08:00:00"}});
    return devices;
}

void FakePortal::registerTools()
{
    // A malformed number is a failure, while a well-formed one without an account succeeds with an
    // empty list.
    onTool(QStringLiteral("getNasListByPhone"), [this](const nlohmann::ordered_json &body) {
        const QString phone = jsonText(body, "phone_no");
        if (!isPhoneNumber(phone))
            return invalid("invalid phone number");
        return HttpResponse::success(deviceList(phone));
    });

    // Time comes from the portal server's clock, so a test that sets the clock also controls it
    // for phone codes.
    onTool(QStringLiteral("getCaptcha_svr"), [this](const nlohmann::ordered_json &body) {
        return answerPhoneCodeRequest(m_phoneCodes, body, m_server.clock().now());
    });

    // Uses matches() without use(), which signIn() calls once it accepts the code.
    onTool(QStringLiteral("phoneCaptchaValid_svr"), [this](const nlohmann::ordered_json &body) {
        // Checking leaves the code usable: sign-in sends it again.
        if (!m_phoneCodes.matches(jsonText(body, "phone_no"), jsonText(body, "captcha")))
            return HttpResponse::failure(codes::captchaError, {{"captchaVerified", false}});
        return HttpResponse::success({{"captchaVerified", true}});
    });
}

} // namespace fixture
