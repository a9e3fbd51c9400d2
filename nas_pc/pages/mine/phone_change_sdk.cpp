/*
 * Carries the phone-number change from the field's reports to the device. The reports keep the
 * region and the full number up to date; requestCode() and submit() check the typed digits against
 * that region but send the stored full number. submit() does nothing until onCodeStatus() has been
 * called once.
 */
#include "nas_pc/pages/mine/phone_change_sdk.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/phone_numbers.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/mine/device_error.h"
#include "nas_sdk/api/user.h"

#include <QPointer>

using nas_file_manager::i18n::t;

namespace {

// Shows the loading indicator for as long as it lives.
class LoadingIndicator
{
public:
    // Without a dialog host there is simply no indicator; the request runs all the same.
    LoadingIndicator()
        : m_host(DialogHost::instance())
    {
        if (m_host)
            m_host->showLoading();
    }
    ~LoadingIndicator()
    {
        // Skipped when the host has been destroyed or no longer shows its loading indicator.
        if (m_host && m_host->isLoading())
            m_host->dismiss();
    }
    // A copy would take the indicator down as soon as the first of the two objects ended.
    LoadingIndicator(const LoadingIndicator &) = delete;
    LoadingIndicator &operator=(const LoadingIndicator &) = delete;

private:
    QPointer<DialogHost> m_host;
};

} // namespace

PhoneChangeSdk::PhoneChangeSdk(LoginSdk &loginSdk, QObject *parent)
    : QObject(parent)
    , m_loginSdk(loginSdk)
{
}

void PhoneChangeSdk::onNumberChanged(const PhoneNumber &number)
{
    m_region = number.countryISOCode;
    m_fullNumber = number.completeNumber();
}

void PhoneChangeSdk::onRegionChanged(const QString &regionCode)
{
    m_region = regionCode;
}

void PhoneChangeSdk::onCodeStatus()
{
    okEnabled.set(true);
}

QCoro::Task<bool> PhoneChangeSdk::requestCode(QString digits)
{
    if (!phoneCheck(digits, m_region))
        co_return false;
    QCoro::Task<bool> request = m_loginSdk.getCode(m_fullNumber);
    co_return co_await std::move(request);
}

QCoro::Task<bool> PhoneChangeSdk::submit(QString digits, QString code)
{
    if (!okEnabled.value() || !phoneCheck(digits, m_region))
        co_return false;
    if (code.isEmpty()) {
        showToast(t().login().pleaseEnterVerificationCode());
        co_return false;
    }
    // Created after the checks, so rejected input never shows it. It lives in the coroutine's
    // frame, across the wait, and every return below removes it.
    LoadingIndicator loading;
    const QPointer<PhoneChangeSdk> self(this);
    const auto reply = co_await NasUser::modifyPhoneNo(m_fullNumber, code);
    if (reply.status()) {
        showToast(t().mine().phoneNumberModifySuccess());
        // The number has changed and the toast says so, but there is no object left to store the
        // account name in.
        if (!self)
            co_return false;
        m_newLoginAccount = reply.data().display_phone_name();
        co_return true;
    }
    // One code covers two cases that only the inner message tells apart: "Already in this nas"
    // means the number is registered, and any other text is reported as the account's own number.
    if (reply.msg() == u"MSG_OUTER_SERVICE_ERR") {
        showToast(reply.data().msg() == u"Already in this nas" ? t().mine().phoneNumberAlreadyRegistered()
                                                                : t().login().newPhoneNumberCannotBeSameAsOriginal());
    } else {
        toastDeviceError(reply.msg());
    }
    co_return false;
}
