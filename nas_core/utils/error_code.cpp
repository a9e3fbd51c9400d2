/*
 * Finds the message for a device result code by searching a constant table from the top. The rows
 * hold functions instead of finished texts, so each lookup takes its wording from the translations
 * in use at that moment. A code without a row gets the general connection message.
 */
#include "nas_core/utils/error_code.h"

#include "nas_file_manager/i18n/strings.h"

#include <array>

namespace nas_core {

namespace {

using nas_file_manager::i18n::Translations;

// Pairs a code with the function that makes its text. The lambdas in the table capture nothing,
// which is what lets them convert to a plain function pointer.
struct CodeMessage
{
    // Only a view: it must refer to text that lasts as long as the table, as the u"" literals do.
    QStringView code;
    QString (*message)(const Translations &t);
};

// The count must equal the number of rows. One row too many does not compile, but a count set too
// high would add entries with an empty code and a null function, and an empty code would then
// match one and call it.
const std::array<CodeMessage, 23> kMessages{{
    {u"MSG_CAPTCHA_ERR", [](const Translations &t) { return t.common().incorrectVerificationCode(); }},
    {u"MSG_INVALID_PWD", [](const Translations &t) { return t.mine().passwordInvalid(); }},
    {u"errorMsgNotFound", [](const Translations &t) { return t.mine().notFound(); }},
    {u"MSG_USER_NOTFOUND", [](const Translations &t) { return t.mine().unregisteredAccount(); }},
    {u"MSG_PERMISSION_ERR", [](const Translations &t) { return t.mine().haveNoAuthority(); }},
    {u"MSG_INVALID_USERPWD", [](const Translations &t) { return t.common().userNameOrPasswordIncorrect(); }},
    {u"MSG_INVALID_ORGPWD", [](const Translations &t) { return t.mine().incorrectOriginalPassword(); }},
    {u"MSG_DUPLICATE_USER", [](const Translations &t) { return t.mine().userAlreadyExists(); }},
    {u"MSG_ALREADY_EXIST", [](const Translations &t) { return t.common().fileAlreadyExists(); }},
    {u"MSG_REMOVEUSER_FORBID", [](const Translations &t) { return t.common().disableUserFirst(); }},
    {u"MSG_REMOVEUSER_FORBID_NOTTIME", [](const Translations &t) { return t.common().disablePeriodNotReached(); }},
    {u"MSG_OUTER_SERVICE_ERR", [](const Translations &t) { return t.common().externalServiceRequestError(); }},
    {u"MSG_INTERNAL_ERR", [](const Translations &t) { return t.mine().internalServerError(); }},
    {u"MSG_INVALID_PARAMETER", [](const Translations &t) { return t.common().parameterInvalid(); }},
    {u"MSG_SERVICE_CLOSED", [](const Translations &t) { return t.mine().failedStartSambaService(); }},
    {u"MSG_SYSTEM_STATUS_ERROR", [](const Translations &t) { return t.mine().systemConfigurationMismatch(); }},
    {u"MSG_REDIS_ERROR", [](const Translations &t) { return t.common().redisError(); }},
    {u"MSG_IS_INITING", [](const Translations &t) { return t.common().initSystemPleaseWait(); }},
    {u"MSG_DB_ERROR", [](const Translations &t) { return t.common().databaseError(); }},
    {u"MSG_USER_NEED_LOGIN", [](const Translations &t) { return t.common().loginExpired(); }},
    {u"MSG_NOTFOUND", [](const Translations &t) { return t.mine().resourceNotFound(); }},
    {u"MSG_FORBID_ALREADY", [](const Translations &t) { return t.mine().accountDisabled(); }},
    {u"MSG_DISK_WRITE_DISABLE", [](const Translations &t) { return t.common().diskIsFullReplaceDisk(); }},
}};

} // namespace

QString ErrorExtension::getErrorCode(QStringView code)
{
    const Translations &t = nas_file_manager::i18n::t();
    for (const CodeMessage &entry : kMessages) {
        // The whole code must match, including case, so MSG_REMOVEUSER_FORBID does not catch its
        // longer _NOTTIME form and the order of the rows does not matter.
        if (entry.code == code)
            return entry.message(t);
    }
    return t.common().deviceCannotBeConnected();
}

} // namespace nas_core
