/*
 * Holds the result texts as shared constants, so that handlers such as those for phone codes and
 * sync folders send the same spelling. They go out in replies, so changing a value changes what a
 * client receives. Being inline, each is one object for the whole program, not a copy per
 * including file.
 */
#pragma once

#include <QString>

// Result codes that the device and the portal write into "msg".
namespace fixture::codes {

inline const QString sidInvalid = QStringLiteral("MSG_SID_NAS_INVALID");
inline const QString needLogin = QStringLiteral("MSG_USER_NEED_LOGIN");
inline const QString invalidParameter = QStringLiteral("MSG_INVALID_PARAMETER");
inline const QString captchaError = QStringLiteral("MSG_CAPTCHA_ERR");
inline const QString invalidUserPassword = QStringLiteral("MSG_INVALID_USERPWD");
inline const QString userNotFound = QStringLiteral("MSG_USER_NOTFOUND");
inline const QString notFound = QStringLiteral("MSG_NOTFOUND");
inline const QString connectionLost = QStringLiteral("MSG_NAS_CONNECTION_LOST");
inline const QString initialising = QStringLiteral("MSG_IS_INITING");
inline const QString systemStatusError = QStringLiteral("MSG_SYSTEM_STATUS_ERROR");
inline const QString usbChanged = QStringLiteral("MSG_USB_CHANGED");
inline const QString permissionError = QStringLiteral("MSG_PERMISSION_ERR");

} // namespace fixture::codes
