/*
 * Maps result codes between their wire text, their enumeration value and a printable name, all
 * through one constant table. Parsing scans the table by text and printing scans it by value, so
 * the two directions agree as long as each value keeps a single row.
 */
#include "nas_sdk/util/nas_error.h"

#include <array>
#include <utility>

namespace {

// The code is UTF-16 so that it compares with a QStringView without a conversion.
struct Entry
{
    NasError::Value value;
    const char16_t *code;
    const char *name;
};

// In the order `from` compares them; "unknown" matches nothing and is only the fallback.
constexpr std::array<Entry, 29> entries{{
    {NasError::sidInvalid, u"MSG_SID_NAS_INVALID", "sidInvalid"},
    {NasError::needLogin, u"MSG_USER_NEED_LOGIN", "needLogin"},
    {NasError::userPwdInvalid, u"MSG_INVALID_USERPWD", "userPwdInvalid"},
    {NasError::parameterInvalid, u"MSG_INVALID_PARAMETER", "parameterInvalid"},
    {NasError::captchaError, u"MSG_CAPTCHA_ERR", "captchaError"},
    {NasError::pwdInvalid, u"MSG_INVALID_PWD", "pwdInvalid"},
    {NasError::removeUserForbid, u"MSG_REMOVEUSER_FORBID", "removeUserForbid"},
    {NasError::removeUserForbidNoTime, u"MSG_REMOVEUSER_FORBID_NOTTIME", "removeUserForbidNoTime"},
    {NasError::nasConnectionLost, u"MSG_NAS_CONNECTION_LOST", "nasConnectionLost"},
    {NasError::diskWriteDisable, u"MSG_DISK_WRITE_DISABLE", "diskWriteDisable"},
    {NasError::alreadyExist, u"MSG_ALREADY_EXIST", "alreadyExist"},
    {NasError::notFound, u"MSG_NOTFOUND", "notFound"},
    {NasError::duplicateUser, u"MSG_DUPLICATE_USER", "duplicateUser"},
    {NasError::permissionError, u"MSG_PERMISSION_ERR", "permissionError"},
    {NasError::isInitError, u"MSG_IS_INITING", "isInitError"},
    {NasError::internalError, u"MSG_INTERNAL_ERR", "internalError"},
    {NasError::dbError, u"MSG_DB_ERROR", "dbError"},
    {NasError::cancelByUser, u"Local_Msg_Cancel_By_User", "cancelByUser"},
    {NasError::networkDisconnect, u"Local_Msg_Network_Disconnect", "networkDisconnect"},
    {NasError::networkError, u"Local_Msg_Network_Error", "networkError"},
    {NasError::panNeedLogin, u"MSG_PAN_NEED_LOGIN", "panNeedLogin"},
    {NasError::forbidAlreadyError, u"MSG_FORBID_ALREADY", "forbidAlreadyError"},
    {NasError::redisError, u"MSG_REDIS_ERROR", "redisError"},
    {NasError::invalidORGPWD, u"MSG_INVALID_ORGPWD", "invalidORGPWD"},
    {NasError::serviceClosedError, u"MSG_SERVICE_CLOSED", "serviceClosedError"},
    {NasError::systemStatusError, u"MSG_SYSTEM_STATUS_ERROR", "systemStatusError"},
    {NasError::notLogin, u"MSG_USER_NOTLOGIN", "notLogin"},
    {NasError::ping, u"ack_ping", "ping"},
    {NasError::unknown, u"unknown", "unknown"},
}};

// Searches instead of indexing, because rows and enumerators are ordered differently:
// userPwdInvalid has the value 8 but sits at index 2.
const Entry &entryOf(NasError::Value value)
{
    for (const Entry &entry : entries) {
        if (entry.value == value)
            return entry;
    }
    // A value without a row is shown as unknown, which is why that row has to stay last.
    return entries.back();
}

} // namespace

NasError NasError::from(QStringView msg)
{
    for (const Entry &entry : entries) {
        // The comparison is case-sensitive and takes the whole text, so an empty msg or one with
        // extra spaces falls through to unknown.
        if (entry.value != unknown && msg == QStringView(entry.code))
            return entry.value;
    }
    return unknown;
}

QList<NasError> NasError::values()
{
    QList<NasError> all;
    // Relies on the enumerators being consecutive, from unknown (0) to ping (28), which gives 29
    // values. An enumerator added after ping would be left out unless this bound moves with it.
    for (int v = unknown; v <= ping; ++v)
        all.append(Value(v));
    return all;
}

QString NasError::code() const
{
    return QString::fromUtf16(entryOf(m_value).code);
}

QString NasError::toString() const
{
    return QStringLiteral("NasError.") + QString::fromLatin1(entryOf(m_value).name);
}
