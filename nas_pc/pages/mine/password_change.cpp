/*
 * Checks a password change locally, sends it to the device as MD5 digests and turns the answer
 * into a toast. The checks run from the cheapest on, and the first that fails ends the call before
 * anything is sent.
 */
#include "nas_pc/pages/mine/password_change.h"

#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/mine/device_error.h"
#include "nas_pc/util/string_md5.h"
#include "nas_sdk/api/user.h"

using nas_file_manager::i18n::t;

QCoro::Task<bool> changePassword(QString current, QString newPassword, QString confirmation)
{
    // Catches two empty texts as well, so an account without a password cannot "set" an empty one.
    if (current == newPassword) {
        showToast(t().login().newPasswordCannotBeSameAsOriginal());
        co_return false;
    }
    if (!RegexpUtil::passWordCheck(newPassword))
        co_return false;
    if (newPassword != confirmation) {
        showToast(t().login().twoPasswordDoNotMatch());
        co_return false;
    }
    const bool hadPassword = !current.isEmpty();
    const QString newDigest = Md5Extension::generateMD5(newPassword);
    // Without a current password the device gets an empty string, not the digest of an empty text.
    const QString currentDigest = hadPassword ? Md5Extension::generateMD5(current) : QString();
    const auto reply = co_await NasUser::modifyPwd(newDigest, currentDigest);
    if (reply.status()) {
        showToast(hadPassword ? t().login().passwordModificationSuccess() : t().mine().passwordSetSuccess());
        co_return true;
    }
    if (reply.msg() == u"MSG_INVALID_PWD")
        showToast(t().mine().incorrectOriginalPwd());
    else
        toastDeviceError(reply.msg());
    co_return false;
}
