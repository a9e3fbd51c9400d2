/*
 * Holds the shared state of the sign-in flow and runs its two code requests and the QR fetch as
 * coroutines. A controller is made through put, which also empties the stored cookie map by way of
 * onInit. The coroutines guard themselves with a QPointer, because the controller goes with its
 * route and may be gone when a reply arrives.
 */
#include "nas_pc/pages/login/login_sdk.h"

#include "nas_pc/pages/login/qr_sign_in_outcome.h"

#include "nas_core/router/locator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/api/quelbar_tools.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"

#include <QPointer>

#include <chrono>
#include <exception>

using nas_file_manager::i18n::t;

namespace {

constexpr std::chrono::seconds kRateLimitToastTime{3};

} // namespace

LoginSdk::LoginSdk(UserRepository &userRepository, QObject *parent)
    : QObject(parent)
    , m_userRepository(userRepository)
{
}

LoginSdk::~LoginSdk()
{
    // Tied to the outcome object, so that a controller whose QR panel was never shown leaves the
    // repository's QR sign-in alone.
    if (m_qrOutcome)
        m_userRepository.closeQrSignIn();
}

LoginSdk *LoginSdk::put(Locator &locator)
{
    UserRepository *repository = NasSdk::userRepository();
    if (!repository) {
        Log::e(QStringLiteral("LoginSdk: the session state is not ready"));
        return locator.find<LoginSdk>();
    }
    auto fresh = std::make_unique<LoginSdk>(*repository);
    // Taken before the move, which empties `fresh`. Comparing it with the locator's answer tells
    // whether the new controller was kept; onInit must not run on one that was already in use, as
    // it would empty the cookie map in the middle of its flow.
    LoginSdk *created = fresh.get();
    LoginSdk *inUse = locator.put(std::move(fresh));
    if (inUse == created)
        inUse->onInit();
    return inUse;
}

void LoginSdk::onInit()
{
    LocalStorage::putMap(Json::object());
}

QCoro::Task<bool> LoginSdk::getCodeSvr(QString phone)
{
    const QPointer<LoginSdk> self(this);
    try {
        const auto reply = co_await NasQuelbarTools::getCaptchaSvr(phone);
        if (!self)
            co_return false;
        if (reply.status()) {
            showToast(t().login().verificationCodeSentSuccess());
            co_return true;
        }
        // Rate limits are looked for under this code here, whereas getCode also looks for them
        // under MSG_OUTER_SERVICE_ERR.
        if (reply.msg() == u"MSG_INVALID_PARAMETER") {
            const QString message = reply.data().message();
            if (!message.isEmpty())
                getCaptchaErrorMsg(message);
        } else if (reply.msg() == u"MSG_OUTER_SERVICE_ERR") {
            showToast(t().mine().verificationCodeSendFailedPleaseTry());
        } else {
            showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        }
    } catch (const std::exception &error) {
        Log::e(QStringLiteral("getCodeSvr: ") + QString::fromUtf8(error.what()));
    }
    co_return false;
}

QCoro::Task<bool> LoginSdk::getCode(QString phone, std::optional<QString> nasSn)
{
    const QPointer<LoginSdk> self(this);
    try {
        const auto reply = co_await NasUser::getCaptcha(phone, nasSn);
        if (!self)
            co_return false;
        if (reply.status()) {
            showToast(t().login().verificationCodeSentSuccess());
            co_return true;
        }
        const QString message = reply.data().message();
        // The order matters: a notFound reply gives the phone format toast even when it carries a
        // message, because the general message branch comes after it.
        if (reply.msg() == u"MSG_OUTER_SERVICE_ERR") {
            if (!message.isEmpty())
                getCaptchaErrorMsg(message);
            else
                showToast(t().mine().verificationCodeSendFailedPleaseTry());
        } else if (NasError::from(reply.msg()) == NasError::notFound) {
            showToast(t().login().invalidPhoneNumberFormat());
        } else if (!message.isEmpty()) {
            getCaptchaErrorMsg(message);
        } else {
            showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        }
    } catch (const std::exception &error) {
        Log::e(QStringLiteral("getCode: ") + QString::fromUtf8(error.what()));
    }
    co_return false;
}

void LoginSdk::showQrSignIn()
{
    // Showing the panel again keeps the outcome object, so that outcomes are not acted on twice.
    // The task of the fetch can be dropped: a QCoro task starts at once and runs on without being
    // awaited.
    if (!m_qrOutcome)
        m_qrOutcome = std::make_unique<QrSignInOutcome>();
    refreshQrCode();
}

QCoro::Task<> LoginSdk::refreshQrCode()
{
    // One fetch at a time: answers arriving out of order would put an older
    // code on show.
    if (qrCodeLoading())
        co_return;
    QPointer<LoginSdk> self(this);
    // Set before the first suspension, so that a call made while handleScan runs stops at the test
    // above.
    qrCodeLoading.set(true);
    co_await m_userRepository.handleScan();
    if (self)
        qrCodeLoading.set(false);
}

QString LoginSdk::getCaptchaErrorMsg(const QString &message)
{
    // The phrases name the hourly, the daily and the per-minute limit, in this order; the hourly
    // and the per-minute one share a toast.
    if (message.contains(QStringLiteral("触发小时级流控")))
        showToast(t().login().tooManyRequests(), kRateLimitToastTime);
    else if (message.contains(QStringLiteral("触发天级流控")))
        showToast(t().login().dailyLimitReached(), kRateLimitToastTime);
    else if (message.contains(QStringLiteral("触发分钟级流控")))
        showToast(t().login().tooManyRequests(), kRateLimitToastTime);
    return {};
}
