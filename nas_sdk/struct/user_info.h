#pragma once

// Models of the user and portal-tool calls: the signed-in user record, the
// sign-in reply, and the map-backed account, terminal, code and device models.
#include "nas_sdk/struct/object.h"

#include <QList>
#include <QString>

#include <variant>

// The record of the signed-in user and the device, kept as JSON in the task
// database. Fields in the order of its JSON and of its text form.
struct SdkUserInfo
{
    QString sessionId;
    QString portalDomain;
    QString profilePhoto;
    QString kuaiDir;
    qint64 usedMbytes = -1;
    QString nickName;
    QString verySyncStatus;
    bool bWriteDiskDisable = false;
    QString dcimDisableTime;
    QString weixinDisableTime;
    QString eth0Ip;
    QString wlan0Ip;
    QString phoneName;
    qint64 foreignVisit = -1;
    QString newMsgNum;
    qint64 newWXMsgNum = -1;
    qint64 dcimAuto = -1;
    qint64 weixinAuto = -1;
    qint64 status = -1;
    qint64 id = -1;
    QString uname;
    QString phone;
    QString weixinDir;
    QString dcimDir;
    QString termType;
    QString createTime;
    qint64 diskfreeMbytes = -1;
    qint64 disksizeMbytes = -1;
    qint64 userNum = -1;
    qint64 sandboxInited = -1;
    qint64 sandboxOpened = -1;
    QString photoAlbumDir;
    QString gender;
    QString nasModel;
    QString nasSN;
    QString termUniqId;
    bool isAdmin = false;
    bool diskChanged = false;
    bool isFirstLogin = false;
    QString usedCheckTime;
    qint64 doVeriBind = -1;
    QString displayPhoneName;
    QString tkBackendUpgrade;
    bool diskInit = false;
    bool havePwd = false;
    bool isStable = false;
    bool disFail = false;
    // Variant tag; takes no part in equality.
    QString runtimeType = QStringLiteral("default");

    // Tolerant: texts "" , integers -1 and booleans false where a key is
    // missing or unreadable; a value that is not an object reads as {}.
    static SdkUserInfo fromJson(const Json &json);
    Json toJson() const; // the 47 keys, then "runtimeType"
    QString toString() const;

    friend bool operator==(const SdkUserInfo &a, const SdkUserInfo &b);
};
size_t qHash(const SdkUserInfo &info, size_t seed = 0);

// The error variant of the sign-in reply.
struct SdkUserInfoError
{
    QString message;
    QString runtimeType = QStringLiteral("error");

    Json toJson() const;
    QString toString() const;

    friend bool operator==(const SdkUserInfoError &a, const SdkUserInfoError &b) { return a.message == b.message; }
};
size_t qHash(const SdkUserInfoError &error, size_t seed = 0);

// The sign-in reply: a user record, or an error for a reply that is not an object.
class SdkUserInfoModel
{
public:
    SdkUserInfoModel() = default;
    SdkUserInfoModel(SdkUserInfo info) : m_value(std::move(info)) {}
    SdkUserInfoModel(SdkUserInfoError error) : m_value(std::move(error)) {}

    // An object reads as SdkUserInfo; any other value gives the error variant
    // carrying the value's text form ("null" for null).
    static SdkUserInfoModel fromJson(const Json &json);

    const SdkUserInfo *userInfo() const { return std::get_if<SdkUserInfo>(&m_value); }
    const SdkUserInfoError *error() const { return std::get_if<SdkUserInfoError>(&m_value); }

    Json toJson() const;
    QString toString() const;

    friend bool operator==(const SdkUserInfoModel &a, const SdkUserInfoModel &b) { return a.m_value == b.m_value; }
    friend size_t qHash(const SdkUserInfoModel &model, size_t seed = 0)
    {
        return std::visit([seed](const auto &value) { return qHash(value, seed); }, model.m_value);
    }

private:
    std::variant<SdkUserInfo, SdkUserInfoError> m_value;
};

// One account of the device.
class SdkUserMemberInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString phone() const { return getString("phone"); }
    QString phone_name() const { return getString("phone_name"); }
    QString memoName() const { return getString("memo_name"); }
    void setMemoName(const QString &memoName) { set("memo_name", memoName); }
    QString createTime() const { return getString("create_time"); }
    qint64 usedMbytes() const { return getInt("used_mbytes"); }
    bool isAdmin() const { return getBool("is_admin"); }
    qint64 status() const { return getInt("status"); }
    QString forbidTime() const { return getString("forbid_time"); }
    QString profilePhoto() const { return getString("profile_photo"); }

    // One model per element of an array; an empty list for any other value.
    static QList<SdkUserMemberInfo> getUserMemberInfoList(const Json &json);
};

// One device registered to a phone number. The device-list page sets
// "has_online" and "has_admin_phone" from the portal's "online" and "admin_phone".
class SdkNasListSvr : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString sn() const { return getString("sn"); }
    bool hasOnline() const { return getBool("has_online"); }
    QString nasModel() const { return getString("nas_model"); }
    bool hasAdminPhone() const { return getBool("has_admin_phone"); }
    QString phone() const { return getString("phone"); }
    QString phoneName() const { return getString("phone_name"); }
    QString createTime() const { return getString("create_time"); }

    // One model per element of an array, each of which must be an object
    // (JsonTypeError otherwise); an empty list for any other value.
    static QList<SdkNasListSvr> getNasListSvr(const Json &json);
};

// A terminal that used the device; the photo page reads its "file_name".
class SdkListDev : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString absolutePath() const { return getString("absolute_path"); }
};

// A QR sign-in code: the image address and the websocket that reports the decision.
class SdkLoginBarcodeInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString png_path() const { return getString("png_path"); }
    QString ws_path() const { return getString("ws_path"); }
};

// Reply of a phone-code request; message is shown when no code could be sent.
class SdkCaptchaData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString message() const { return getString("message"); }
};

class SdkVerifyCaptcha : public SdkObject
{
public:
    using SdkObject::SdkObject;

    bool captchaVerified() const { return getBool("captchaVerified"); }
};

// Reply of adding a user or changing a phone number.
class SdkUserAdd : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString msg() const { return getString("msg"); }
    QString display_phone_name() const { return getString("display_phone_name"); }
};

// What the phone-code button reports to its owner.
enum class VCodeStatus { fetch, end };

QString toString(VCodeStatus status); // "VCodeStatus.fetch"
