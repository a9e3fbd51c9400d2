#include "testing/device/result_codes.h"
#include "testing/device/user_record.h"
#include "testing/portal/fake_portal.h"

#include <QCryptographicHash>

namespace fixture {

namespace {

const QString forbidAlready = QStringLiteral("MSG_FORBID_ALREADY");
constexpr int disabledStatus = 10;

QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The client sends MD5 applied twice; the device keeps the single MD5.
bool passwordMatches(const DeviceUser &user, const QString &digest)
{
    return !user.passwordMd5.isEmpty() && md5Hex(user.passwordMd5.toLower()) == digest.toLower();
}

} // namespace

// One route for the four ways of sign-in: QR ("mobile_session"), phone code that
// the portal verifies ("svrmode_captcha"), password with a phone code that the
// device verifies ("pwd_md5" and "captcha"), and password alone; and the
// account switch ("from_sid") to this device. A disabled account is refused,
// and a new terminal must prove the device's code while that check is on.
HttpResponse FakePortal::signIn(const HttpRequest &request)
{
    const nlohmann::ordered_json body = request.jsonBody();
    if (!body.is_object())
        return HttpResponse::failure(codes::invalidParameter);
    const QString nas = request.queryValue(QStringLiteral("nas")).value_or(QString());
    if (!nas.isEmpty() && nas != m_device.state().serial())
        return HttpResponse::failure(codes::notFound);
    if (const auto failure = linkFailure())
        return HttpResponse::failure(*failure);

    DeviceState &state = m_device.state();
    const QString mobileSession = jsonText(body, "mobile_session");
    const QString portalCode = jsonText(body, "svrmode_captcha");
    const QString deviceCode = jsonText(body, "captcha");
    QString phone = jsonText(body, "name");

    if (!mobileSession.isEmpty()) {
        const std::optional<QString> approver = m_qr.takeMobileSession(mobileSession);
        if (!approver)
            return HttpResponse::failure(codes::sidInvalid);
        phone = *approver;
    }
    const DeviceUser *user = state.user(phone);
    if (!user)
        return HttpResponse::failure(codes::userNotFound);
    if (user->status == disabledStatus)
        return HttpResponse::failure(forbidAlready);
    // A switch proves its terminal by the device it leaves.
    const QString fromSid = jsonText(body, "from_sid");
    const QString terminal = fromSid.isEmpty() ? jsonText(body, "term_uniq_id") : jsonText(body, "from_nas");
    const auto proveDeviceCode = [&]() -> std::optional<HttpResponse> {
        if (deviceCode.isEmpty() && !m_terminals.needsProof(user->phone, terminal))
            return std::nullopt;
        if (!m_device.phoneCodes().matches(user->phone, deviceCode))
            return HttpResponse::failure(codes::captchaError);
        m_device.phoneCodes().use(user->phone);
        return std::nullopt;
    };

    if (!fromSid.isEmpty()) {
        // An account switch: the session it leaves must be the same account's.
        const DeviceUser *current = state.sessionUser(fromSid);
        if (!current || current->phone != user->phone || jsonText(body, "to_nas") != state.serial())
            return HttpResponse::failure(codes::sidInvalid);
        if (auto refusal = proveDeviceCode())
            return *refusal;
    } else if (!portalCode.isEmpty()) {
        if (jsonText(body, "svrmode_domain") != m_domain)
            return HttpResponse::failure(codes::invalidParameter);
        if (!m_phoneCodes.matches(phone, portalCode))
            return HttpResponse::failure(codes::captchaError);
        m_phoneCodes.use(phone);
    } else if (mobileSession.isEmpty()) {
        if (!passwordMatches(*user, jsonText(body, "pwd_md5")))
            return HttpResponse::failure(codes::invalidUserPassword);
        if (auto refusal = proveDeviceCode())
            return *refusal;
    }
    m_terminals.remember(user->phone, terminal);

    const QString sid = state.openSession(user->phone, !portalCode.isEmpty());
    // One value per cookie, ending at its only ";", as the client reads them.
    return HttpResponse::success(userRecord(state, *user, sid))
        .withHeader("Set-Cookie", "sessionid=" + sid.toLatin1() + ';')
        .withHeader("Set-Cookie", "serial=" + state.serial().toLatin1() + ';');
}

} // namespace fixture
