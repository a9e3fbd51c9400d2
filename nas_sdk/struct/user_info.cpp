/*
 * Reads, writes, prints, compares and hashes the signed-in user's record by looping over one table
 * that ties a member pointer to its JSON key and its text name. A field joins all five operations
 * through its table row alone. The runtimeType tag has no row, so the reader and the writer handle
 * it by hand, and text, equality and hash leave it out. SdkUserInfoModel chooses between record
 * and error by the reply's JSON type, then forwards its calls to the alternative it holds. The
 * list builders at the end differ in how they treat a bad element.
 */
#include "nas_sdk/struct/user_info.h"

#include <array>

namespace {

using FieldMember = std::variant<QString SdkUserInfo::*, qint64 SdkUserInfo::*, bool SdkUserInfo::*>;

// The alternative held in member selects the JSON reader and the type written back. Name and key
// can differ by more than spelling: "tkBackendUpgrade" is stored under "task_id", and "id" under
// "user_id".
struct Field
{
    const char *name; // in the text form
    const char *key;  // in the JSON
    FieldMember member;
};

// Declaration order: the order of the JSON and of the text form.
const std::array<Field, 47> fields{{
    {"sessionId", "sessionid", &SdkUserInfo::sessionId},
    {"portalDomain", "portal_domain", &SdkUserInfo::portalDomain},
    {"profilePhoto", "profile_photo", &SdkUserInfo::profilePhoto},
    {"kuaiDir", "kuai_dir", &SdkUserInfo::kuaiDir},
    {"usedMbytes", "used_mbytes", &SdkUserInfo::usedMbytes},
    {"nickName", "nick_name", &SdkUserInfo::nickName},
    {"verySyncStatus", "verysync_status", &SdkUserInfo::verySyncStatus},
    {"bWriteDiskDisable", "bWriteDisk_Disable", &SdkUserInfo::bWriteDiskDisable},
    {"dcimDisableTime", "dcim_disable_time", &SdkUserInfo::dcimDisableTime},
    {"weixinDisableTime", "weixin_disable_time", &SdkUserInfo::weixinDisableTime},
    {"eth0Ip", "eth0_ip", &SdkUserInfo::eth0Ip},
    {"wlan0Ip", "wlan0_ip", &SdkUserInfo::wlan0Ip},
    {"phoneName", "phone_name", &SdkUserInfo::phoneName},
    {"foreignVisit", "foreign_visit", &SdkUserInfo::foreignVisit},
    {"newMsgNum", "newMsgNum", &SdkUserInfo::newMsgNum},
    {"newWXMsgNum", "newWXMsgNum", &SdkUserInfo::newWXMsgNum},
    {"dcimAuto", "dcim_auto", &SdkUserInfo::dcimAuto},
    {"weixinAuto", "weixin_auto", &SdkUserInfo::weixinAuto},
    {"status", "status", &SdkUserInfo::status},
    {"id", "user_id", &SdkUserInfo::id},
    {"uname", "uname", &SdkUserInfo::uname},
    {"phone", "phone", &SdkUserInfo::phone},
    {"weixinDir", "weixin_dir", &SdkUserInfo::weixinDir},
    {"dcimDir", "dcim_dir", &SdkUserInfo::dcimDir},
    {"termType", "term_type", &SdkUserInfo::termType},
    {"createTime", "create_time", &SdkUserInfo::createTime},
    {"diskfreeMbytes", "diskfree_mbytes", &SdkUserInfo::diskfreeMbytes},
    {"disksizeMbytes", "disksize_mbytes", &SdkUserInfo::disksizeMbytes},
    {"userNum", "user_num", &SdkUserInfo::userNum},
    {"sandboxInited", "sandbox_inited", &SdkUserInfo::sandboxInited},
    {"sandboxOpened", "sandbox_opened", &SdkUserInfo::sandboxOpened},
    {"photoAlbumDir", "photo_album_dir", &SdkUserInfo::photoAlbumDir},
    {"gender", "gender", &SdkUserInfo::gender},
    {"nasModel", "nas_model", &SdkUserInfo::nasModel},
    {"nasSN", "nas_sn", &SdkUserInfo::nasSN},
    {"termUniqId", "term_uniq_id", &SdkUserInfo::termUniqId},
    {"isAdmin", "is_admin", &SdkUserInfo::isAdmin},
    {"diskChanged", "disk_changed", &SdkUserInfo::diskChanged},
    {"isFirstLogin", "is_first_login", &SdkUserInfo::isFirstLogin},
    {"usedCheckTime", "used_checktime", &SdkUserInfo::usedCheckTime},
    {"doVeriBind", "doveri_bind", &SdkUserInfo::doVeriBind},
    {"displayPhoneName", "display_phone_name", &SdkUserInfo::displayPhoneName},
    {"tkBackendUpgrade", "task_id", &SdkUserInfo::tkBackendUpgrade},
    {"diskInit", "disk_init", &SdkUserInfo::diskInit},
    {"havePwd", "havePwd", &SdkUserInfo::havePwd},
    {"isStable", "is_stable", &SdkUserInfo::isStable},
    {"disFail", "disk_fail", &SdkUserInfo::disFail},
}};

// The typed value of one field as JSON.
Json fieldJson(const SdkUserInfo &info, const FieldMember &member)
{
    // The lambda is compiled once for each member type, so a bool becomes a JSON boolean and a
    // qint64 a JSON number.
    return std::visit([&info](auto pointer) { return Json(info.*pointer); }, member);
}

} // namespace

SdkUserInfo SdkUserInfo::fromJson(const Json &json)
{
    static const Json emptyObject = Json::object();
    // Both branches are const lvalues, so the reference binds without copying the reply; the
    // static object outlives it.
    const Json &object = json.is_object() ? json : emptyObject;
    SdkUserInfo info;
    for (const Field &field : fields) {
        std::visit(
            [&](auto pointer) {
                using Type = std::remove_reference_t<decltype(info.*pointer)>;
                // Each branch must match the member's type, as only one is compiled for it. The
                // last one takes what is neither QString nor qint64, which is just bool while
                // FieldMember has three alternatives.
                if constexpr (std::is_same_v<Type, QString>)
                    info.*pointer = stringReader(object, field.key);
                else if constexpr (std::is_same_v<Type, qint64>)
                    info.*pointer = intReader(object, field.key);
                else
                    info.*pointer = boolReader(object, field.key);
            },
            field.member);
    }
    // Without the tag, or with a null one, the "default" from the member initializer stays.
    const auto tag = object.find("runtimeType");
    if (tag != object.end() && !tag->is_null())
        info.runtimeType = jsonTextForm(*tag);
    return info;
}

Json SdkUserInfo::toJson() const
{
    Json json = Json::object();
    // Fields still at their defaults are written too, so an unset usedMbytes goes out as
    // "used_mbytes": -1.
    for (const Field &field : fields)
        json[field.key] = fieldJson(*this, field.member);
    json["runtimeType"] = runtimeType;
    return json;
}

QString SdkUserInfo::toString() const
{
    QStringList parts;
    // Uses the text names, not the JSON keys, so the output begins with
    // "SdkUserInfoModel(sessionId: ".
    for (const Field &field : fields)
        parts.append(QString::fromLatin1(field.name) + QStringLiteral(": ") + jsonTextForm(fieldJson(*this, field.member)));
    return QStringLiteral("SdkUserInfoModel(") + parts.join(QStringLiteral(", ")) + u')';
}

bool operator==(const SdkUserInfo &a, const SdkUserInfo &b)
{
    // Stops at the first difference. Two records that differ only in runtimeType are equal.
    for (const Field &field : fields) {
        const bool equal = std::visit([&](auto pointer) { return a.*pointer == b.*pointer; }, field.member);
        if (!equal)
            return false;
    }
    return true;
}

size_t qHash(const SdkUserInfo &info, size_t seed)
{
    // The type name goes in first to set a record apart from an SdkUserInfoError, since
    // SdkUserInfoModel hashes either one with the same seed.
    size_t hash = qHash(QByteArrayView("SdkUserInfo"), seed);
    // Each result seeds the next step. The loop covers the same fields as operator==, which keeps
    // equal records at equal hashes.
    for (const Field &field : fields)
        hash = std::visit([&](auto pointer) { return qHashMulti(hash, info.*pointer); }, field.member);
    return hash;
}

Json SdkUserInfoError::toJson() const
{
    // Each inner pair starts with a string, so the braces build an object and not an array.
    return Json{{"message", message}, {"runtimeType", runtimeType}};
}

QString SdkUserInfoError::toString() const
{
    return QStringLiteral("SdkUserInfoModel.error(message: ") + message + u')';
}

size_t qHash(const SdkUserInfoError &error, size_t seed)
{
    // Hashes the message alone, because equality also ignores runtimeType.
    return qHashMulti(seed, QByteArrayView("SdkUserInfoError"), error.message);
}

SdkUserInfoModel SdkUserInfoModel::fromJson(const Json &json)
{
    // The check has to come first: SdkUserInfo::fromJson accepts a non-object and would return a
    // record full of defaults instead of an error. The "runtimeType" key plays no part in the
    // choice.
    if (json.is_object())
        return SdkUserInfo::fromJson(json);
    return SdkUserInfoError{jsonTextForm(json)};
}

Json SdkUserInfoModel::toJson() const
{
    // Works for both alternatives because each has a toJson() with the same return type, which
    // std::visit requires.
    return std::visit([](const auto &value) { return value.toJson(); }, m_value);
}

QString SdkUserInfoModel::toString() const
{
    return std::visit([](const auto &value) { return value.toString(); }, m_value);
}

QList<SdkUserMemberInfo> SdkUserMemberInfo::getUserMemberInfoList(const Json &json)
{
    QList<SdkUserMemberInfo> members;
    if (json.is_array()) {
        // Elements are passed on without a type check, unlike in getNasListSvr.
        for (const Json &element : json)
            members.append(SdkUserMemberInfo(element));
    }
    return members;
}

QList<SdkNasListSvr> SdkNasListSvr::getNasListSvr(const Json &json)
{
    QList<SdkNasListSvr> devices;
    if (!json.is_array())
        return devices;
    for (const Json &element : json) {
        // One bad element discards the whole list: for [{}, 5] the first model is built, then 5
        // throws and the caller gets nothing. A reply that is not an array returned earlier
        // without an exception.
        if (!element.is_object())
            throw JsonTypeError("device list element is not an object");
        devices.append(SdkNasListSvr(element));
    }
    return devices;
}

QString toString(VCodeStatus status)
{
    // A value other than fetch prints as "VCodeStatus.end", so a new enumerator needs its own
    // case.
    return status == VCodeStatus::fetch ? QStringLiteral("VCodeStatus.fetch") : QStringLiteral("VCodeStatus.end");
}
