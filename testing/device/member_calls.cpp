/*
 * Answers the calls that list and change the accounts held in the device state. Each change passes
 * through ownerOnly, and those to an existing account also through onMember, which finds the
 * account and checks it before the actual change runs. The change receives a copy, edits it and
 * stores it with the state's addUser, so a refused call leaves the stored account as it was.
 * Status and forbidTime tie the calls together: forbid sets both, deForbid resets both, and remove
 * decides by them.
 */
#include "testing/device/device_calls.h"
#include "testing/device/fake_device.h"
#include "testing/device/phone_codes.h"
#include "testing/device/result_codes.h"
#include "testing/device/user_record.h"

#include <QDateTime>

namespace fixture {

namespace {

const QString permissionError = QStringLiteral("MSG_PERMISSION_ERR");
const QString invalidPassword = QStringLiteral("MSG_INVALID_PWD");
const QString duplicateUser = QStringLiteral("MSG_DUPLICATE_USER");
const QString forbidAlready = QStringLiteral("MSG_FORBID_ALREADY");
const QString removeForbidden = QStringLiteral("MSG_REMOVEUSER_FORBID");
const QString removeTooEarly = QStringLiteral("MSG_REMOVEUSER_FORBID_NOTTIME");
// A new account starts as to be activated. Disabling leads to statusDisabled and re-enabling to
// statusNormal, whatever the status was before the account was disabled.
constexpr int statusToBeActivated = 0;
constexpr int statusNormal = 5;
constexpr int statusDisabled = 10;

nlohmann::ordered_json memberList(const DeviceState &state)
{
    nlohmann::ordered_json members = nlohmann::ordered_json::array();
    for (const DeviceUser &user : state.users()) {
        // Only a disabled account shows a time; the others report an empty string.
        const QString forbidTime = user.status == statusDisabled
                                       ? user.forbidTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                       : QString();
        // phone_name falls back to the phone number when there is no nickname, while nick_name
        // stays empty, so a client can tell the two cases apart.
        members.push_back({{"phone", user.phone.toStdString()},
                           {"phone_name", user.nickName.isEmpty() ? user.phone.toStdString() : user.nickName.toStdString()},
                           {"nick_name", user.nickName.toStdString()},
                           {"memo_name", user.memo.toStdString()},
                           {"create_time", "2024-01-01 08:00:00"},
                           {"used_mbytes", user.usedMbytes},
                           {"is_admin", user.admin},
                           {"status", user.status},
                           {"forbid_time", forbidTime.toStdString()},
                           {"profile_photo", photoPath(user).toStdString()}});
    }
    return members;
}

// A phone number in the national or the international ("+86...") form.
bool isMemberPhone(const QString &phone)
{
    return isPhoneNumber(phone.startsWith(u'+') ? phone.mid(1) : phone);
}

// Only the owner manages the other accounts.
DeviceCallHandler ownerOnly(DeviceCallHandler answer)
{
    // The admin flag is read at each call, not at registration. The call must carry a user, as the
    // pointer is used unchecked.
    return [answer = std::move(answer)](const DeviceCall &call) {
        return call.user->admin ? answer(call) : HttpResponse::failure(permissionError);
    };
}

// The owner's password ("pwd_md5", the single MD5) is required unless the
// session was opened with a phone code, where it may be left out.
bool ownerPasswordAccepted(const DeviceCall &call)
{
    const auto body = call.request.jsonBody();
    // A body that is no JSON object counts as one without a password. A password that is present
    // gets compared even in a phone code session.
    if (!body.is_object() || !body.contains("pwd_md5")) {
        const QString sid = call.request.queryValue(QStringLiteral("sid")).value_or(QString());
        return call.state.isPhoneCodeSession(sid);
    }
    // An account without a stored password accepts none; otherwise an empty "pwd_md5" would match
    // it.
    return !call.user->passwordMd5.isEmpty() && jsonText(body, "pwd_md5") == call.user->passwordMd5;
}

using MemberChange = std::function<HttpResponse(const DeviceCall &, DeviceUser)>;

// A change of another, ordinary account named by "phone_no", by the owner;
// `checkPassword` for the changes that carry the owner's password.
DeviceCallHandler onMember(MemberChange change, bool checkPassword)
{
    return ownerOnly([change = std::move(change), checkPassword](const DeviceCall &call) {
        // The order of the checks decides the reply: an unknown phone with a wrong password gives
        // userNotFound, not invalidPassword. The admin check keeps the owner from disabling or
        // removing an admin account, their own included.
        const DeviceUser *member = call.state.user(jsonText(call.request.jsonBody(), "phone_no"));
        if (!member)
            return HttpResponse::failure(codes::userNotFound);
        if (member->admin)
            return HttpResponse::failure(permissionError);
        if (checkPassword && !ownerPasswordAccepted(call))
            return HttpResponse::failure(invalidPassword);
        return change(call, *member);
    });
}

// A disabled user may go from the first local midnight after the day it was disabled.
bool disablePeriodOver(const DeviceUser &member)
{
    // An account disabled on 5 March at 14:30 may go once 6 March 00:00 has passed. One disabled
    // at 23:59 waits about a minute, so the wait is no fixed 24 hours.
    const QDateTime midnight(member.forbidTime.date().addDays(1), QTime(0, 0));
    return QDateTime::currentDateTime() > midnight;
}

HttpResponse setMemo(const DeviceCall &call, DeviceUser member)
{
    member.memo = jsonText(call.request.jsonBody(), "memo");
    call.state.addUser(std::move(member));
    return HttpResponse::success();
}

HttpResponse forbid(const DeviceCall &call, DeviceUser member)
{
    // Refusing a repeat keeps the first forbidTime; a new one could push the earliest removal to a
    // later midnight.
    if (member.status == statusDisabled)
        return HttpResponse::failure(forbidAlready);
    member.status = statusDisabled;
    member.forbidTime = QDateTime::currentDateTime();
    call.state.addUser(std::move(member));
    return HttpResponse::success();
}

HttpResponse deForbid(const DeviceCall &call, DeviceUser member)
{
    if (member.status != statusDisabled)
        return HttpResponse::failure(codes::invalidParameter);
    member.status = statusNormal;
    // Status and time are reset together, so forbidTime is set only while the account is disabled.
    member.forbidTime = QDateTime();
    call.state.addUser(std::move(member));
    return HttpResponse::success();
}

HttpResponse remove(const DeviceCall &call, DeviceUser member)
{
    // A normal account has to be disabled first and then wait for midnight. One still to be
    // activated passes both checks and goes at once.
    if (member.status == statusNormal)
        return HttpResponse::failure(removeForbidden);
    if (member.status == statusDisabled && !disablePeriodOver(member))
        return HttpResponse::failure(removeTooEarly);
    call.state.removeUser(member.phone);
    return HttpResponse::success();
}

HttpResponse addUser(const DeviceCall &call)
{
    const auto body = call.request.jsonBody();
    const QString phone = jsonText(body, "phone_no");
    const QString passwordMd5 = jsonText(body, "pwd_md5");
    if (!isMemberPhone(phone) || passwordMd5.isEmpty())
        return HttpResponse::failure(codes::invalidParameter);
    // This check has to come before the store below, because the changes above use the same state
    // call to save an edited account.
    if (call.state.user(phone))
        return HttpResponse::failure(duplicateUser);
    // The generated name counts from the accounts present before the new one: with three of them
    // it is "U1003".
    DeviceUser user{phone, QStringLiteral("U%1").arg(1000 + call.state.users().size()), passwordMd5};
    user.memo = jsonText(body, "memo");
    user.status = statusToBeActivated;
    call.state.addUser(std::move(user));
    return HttpResponse::success({{"msg", ""}, {"display_phone_name", phone.toStdString()}});
}

} // namespace

// The owner's management of the device's other accounts: list, add, remark,
// disable, re-enable and remove, with the checks of the device.
void registerMemberCalls(FakeDevice &device)
{
    const QString user = QStringLiteral("user");
    // Reading the list is not wrapped in ownerOnly, so an ordinary account gets it too.
    device.on("GET", user, QStringLiteral("getUserList"),
              [](const DeviceCall &call) { return HttpResponse::success(memberList(call.state)); });
    device.on("POST", user, QStringLiteral("addUser"), ownerOnly(addUser));
    // A remark needs no password; the three changes below pass true and ask for the owner's.
    device.on("POST", user, QStringLiteral("modifyUserMemo"), onMember(setMemo, false));
    device.on("POST", user, QStringLiteral("forbidUser"), onMember(forbid, true));
    device.on("POST", user, QStringLiteral("deForbidUser"), onMember(deForbid, true));
    device.on("POST", user, QStringLiteral("removeUser"), onMember(remove, true));
}

} // namespace fixture
