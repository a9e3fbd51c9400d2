/*
 * Turns a device result code into a user message by searching a fixed table that pairs each code
 * with a member function of the core module's errorCode texts. The function is called on the
 * tables current at that moment, so a language switch affects the next lookup without any refresh
 * here. A code that matches no row ends in one common connection message.
 */
#include "nas_file_manager/util/error_code.h"

#include "nas_core/i18n/strings.h"

#include <array>

namespace nas_file_manager {

namespace {

using nas_core::i18n::TranslationsErrorCode;

// Holds a pointer to the text's accessor and not the text itself, because the text depends on the
// language while the table is fixed at compile time.
struct CodeMessage
{
    QStringView code;
    QString (TranslationsErrorCode::*message)() const;
};

// The size is written out and must equal the number of rows. With too few rows the rest would hold
// an empty code and a null accessor, and an empty `code` would match such a row.
constexpr std::array<CodeMessage, 22> kMessages{{
    {u"MSG_CAPTCHA_ERR", &TranslationsErrorCode::incorrectVerificationCode},
    {u"MSG_INVALID_PWD", &TranslationsErrorCode::passwordInvalid},
    {u"errorMsgNotFound", &TranslationsErrorCode::notFound},
    {u"MSG_USER_NOTFOUND", &TranslationsErrorCode::unregisteredAccount},
    {u"MSG_PERMISSION_ERR", &TranslationsErrorCode::haveNoAuthority},
    {u"MSG_INVALID_USERPWD", &TranslationsErrorCode::userNameOrPasswordIncorrect},
    {u"MSG_INVALID_ORGPWD", &TranslationsErrorCode::incorrectOriginalPassword},
    {u"MSG_DUPLICATE_USER", &TranslationsErrorCode::userAlreadyExists},
    {u"MSG_ALREADY_EXIST", &TranslationsErrorCode::fileAlreadyExists},
    {u"MSG_REMOVEUSER_FORBID", &TranslationsErrorCode::disableUserFirst},
    {u"MSG_REMOVEUSER_FORBID_NOTTIME", &TranslationsErrorCode::disablePeriodNotReached},
    {u"MSG_OUTER_SERVICE_ERR", &TranslationsErrorCode::externalServiceRequestError},
    {u"MSG_INTERNAL_ERR", &TranslationsErrorCode::internalServerError},
    {u"MSG_INVALID_PARAMETER", &TranslationsErrorCode::parameterInvalid},
    {u"MSG_SERVICE_CLOSED", &TranslationsErrorCode::failedStartSambaService},
    {u"MSG_SYSTEM_STATUS_ERROR", &TranslationsErrorCode::systemConfigurationMismatch},
    {u"MSG_REDIS_ERROR", &TranslationsErrorCode::redisError},
    {u"MSG_IS_INITING", &TranslationsErrorCode::initSystemPleaseWait},
    {u"MSG_DB_ERROR", &TranslationsErrorCode::databaseError},
    {u"MSG_USER_NEED_LOGIN", &TranslationsErrorCode::loginExpired},
    {u"MSG_NOTFOUND", &TranslationsErrorCode::resourceNotFound},
    {u"MSG_DISK_WRITE_DISABLE", &TranslationsErrorCode::diskIsFullReplaceDisk},
}};

} // namespace

QString ErrorExtension::getErrorCode(QStringView code)
{
    const TranslationsErrorCode &messages = nas_core::i18n::t().errorCode();
    for (const CodeMessage &entry : kMessages) {
        // The whole text is compared, case included: "msg_notfound" does not match "MSG_NOTFOUND"
        // and falls through to the common message.
        if (entry.code == code)
            return (messages.*entry.message)();
    }
    return messages.deviceCannotBeConnected();
}

} // namespace nas_file_manager
