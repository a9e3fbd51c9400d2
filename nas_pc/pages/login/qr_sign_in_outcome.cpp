#include "nas_pc/pages/login/qr_sign_in_outcome.h"

#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/sign_in_navigation.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/notification/notification.h"

using nas_file_manager::i18n::t;

namespace {

// Runs apart from the outcome object: opening the main page drops the sign-in
// route and with it the object.
QCoro::Task<> openHomeAfterQrSignIn()
{
    co_await NasUser::isHomeNas();
    co_await loadDeviceStrategy();
    openHome();
    showToast(t().login().success());
}

} // namespace

QrSignInOutcome::QrSignInOutcome()
    : m_subscription(NasEventBus::on<LoginEvent>([this](const LoginEvent &event) { onLoginEvent(event.result); }))
{
}

void QrSignInOutcome::onLoginEvent(int result)
{
    if (result != 0) {
        m_handled = false;
        showToast(t().login().refuseLogin());
        return;
    }
    if (m_handled)
        return;
    m_handled = true;
    openHomeAfterQrSignIn();
}
