/*
 * Sends the Samba requests to the device and turns each reply into the state a page shows: two
 * flags, a Windows path and a Mac address. toggleService() and askPassword() are the entry points
 * for user actions; they pick a request from the flags and the user's role. The requests are
 * coroutines that wait for the device, write the reply into the observables and report by toast,
 * dialog or log. The copy chosen at construction fixes m_rules and the error catalogue, so both
 * copies run the same methods. The object can be destroyed during a wait, so members are touched
 * afterwards only once a QPointer to it has been checked.
 */
#include "nas_pc/pages/setting/samba_sdk.h"

#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_file_manager/util/error_code.h"
#include "nas_sdk/api/filesvr.h"
#include "nas_sdk/api/network.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/log_scrub.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/nas_error.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

namespace {

const QString kServiceClosed = QStringLiteral("MSG_SERVICE_CLOSED");
const QString kInputTag = QStringLiteral("inputDialog");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Ends both password requests, whether the device accepted the password or not. Without a dialog
// host there is nothing to dismiss.
void closeInputDialog()
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(kInputTag);
}

} // namespace

SambaCopyRules SambaCopyRules::of(SambaCopy copy)
{
    // Designated initialisers have to follow the order in which the fields are declared, so a new
    // rule goes at the same place in the struct and in both lists.
    if (copy == SambaCopy::account)
        return {.initialText = QString(), .stoppedClearsPaths = false, .resetClearsFlags = false,
                .stopShowsOwnLoading = true, .updateShowsLoading = false, .startMessageFromCode = true};
    return {.initialText = QStringLiteral("空"), .stoppedClearsPaths = true, .resetClearsFlags = true,
            .stopShowsOwnLoading = false, .updateShowsLoading = true, .startMessageFromCode = false};
}

// Members are initialised in declaration order, and m_rules is declared after the three texts. It
// does not exist yet when they are set, so each of them asks SambaCopyRules::of() for itself.
SambaSdk::SambaSdk(UserRepository &users, SambaCopy copy, QObject *parent)
    : QObject(parent)
    , windowsSambaUrl(SambaCopyRules::of(copy).initialText)
    , macSambaUrl(SambaCopyRules::of(copy).initialText)
    , ipAddress(SambaCopyRules::of(copy).initialText)
    , m_users(users)
    , m_copy(copy)
    , m_rules(SambaCopyRules::of(copy))
{
}

bool SambaSdk::isAdmin() const
{
    return m_users.isAdminUser();
}

void SambaSdk::onInit()
{
    getIpAddress();
    getMacSambaUrl();
    getWindowsSambaUrl();
}

QCoro::Task<QString> SambaSdk::getIpAddress()
{
    // The coroutine can resume after its object was deleted. The QPointer lives in the coroutine's
    // own frame and turns null in that case, so it can be tested without touching a member.
    const QPointer<SambaSdk> self(this);
    const SdkResponse<SdkNetworkConfig2> reply = co_await NasNetwork::getNetworkConfig2();
    if (!self)
        co_return QString();
    // The wired address wins; the wireless one is used only when the wired one is empty. If both
    // are empty, ipAddress becomes empty too.
    const QString wired = reply.data().eth0().ipv4_addr();
    ipAddress = wired.isEmpty() ? reply.data().wlan0().ipv4_addr() : wired;
    Log::i(QStringLiteral("ipAddress :") + maskedAddress(ipAddress));
    co_return ipAddress;
}

QString SambaSdk::getWindowsSambaUrl()
{
    // The literals are escaped: with ipAddress "nas" and the user "bob" the result is \\nas\bob.
    windowsSambaUrl.set(QStringLiteral("\\\\") + ipAddress + u'\\' + m_users.uname());
    return windowsSambaUrl();
}

QString SambaSdk::getMacSambaUrl()
{
    macSambaUrl.set(QStringLiteral("smb://") + ipAddress + u'/' + m_users.uname());
    return macSambaUrl();
}

QString SambaSdk::macUrlOf(const QString &sambaUrl)
{
    QString path = sambaUrl;
    path.replace(QStringLiteral("\\\\"), QStringLiteral("//"));
    path.replace(u'\\', u'/');
    return QStringLiteral("smb:") + path;
}

void SambaSdk::takePaths(const SdkSambaDetail &detail)
{
    // The device sends only the Windows form. The Mac address is derived from the same string, so
    // the two cannot name different shares.
    windowsSambaUrl.set(detail.samba_url());
    macSambaUrl.set(macUrlOf(detail.samba_url()));
}

void SambaSdk::showPasswordReminder() const
{
    // The dialog's answer is not waited for, so the calling request goes on while the reminder is
    // open.
    DialogUtil::showCommonNormalDialog(t().mine().reminder(), t().mine().youNeedSetPasswordSambaFunction());
}

QString SambaSdk::failureText(const QString &code) const
{
    // The copies look codes up in different catalogues: the file manager's for the account copy,
    // the core's for the settings copy.
    if (m_copy == SambaCopy::account)
        return nas_file_manager::ErrorExtension::getErrorCode(code);
    return nas_core::ErrorExtension::getErrorCode(code);
}

void SambaSdk::logState(const char *prefix) const
{
    Log::i(QString::fromUtf8(prefix) + boolText(isStart()) + QStringLiteral("  windowsSambaUrl.value:") +
           maskedAddress(windowsSambaUrl()) + QStringLiteral(" macSambaUrl.value:") + maskedAddress(macSambaUrl()));
}

void SambaSdk::reset()
{
    // Only the settings copy clears the flags here. In the account copy they keep their values and
    // the address text is replaced instead, so a caller that needs the flags down in both copies
    // sets them itself.
    if (m_rules.resetClearsFlags) {
        isStart.set(false);
        isAccountStart.set(false);
    } else {
        ipAddress = t().mine().empty();
    }
    windowsSambaUrl.set(t().mine().empty());
    macSambaUrl.set(t().mine().empty());
}

QCoro::Task<> SambaSdk::getSambaStatus()
{
    const QPointer<SambaSdk> self(this);
    showLoadingOverlay(QStringLiteral("loading..."));
    const SdkResponse<SdkSambaDetail> reply = co_await NasFileSvr::getSambaStatus();
    // The overlay covers the window, not the page: it goes when the page went first too.
    if (!self) {
        closeLoadingOverlay();
        co_return;
    }
    if (reply.status()) {
        const SdkSambaDetail &detail = reply.data();
        isStart.set(detail.service_start());
        isAccountStart.set(detail.account_start());
        // The paths are taken only from a running service. For a stopped one the branches below
        // decide what the page shows.
        if (isStart())
            takePaths(detail);
        // The reminder is for an ordinary user who could connect but has no account yet.
        // Administrators are not reminded here but after they start the service.
        if (!isAdmin() && !isAccountStart() && isStart())
            showPasswordReminder();
        // With the service stopped, the settings copy puts back its initial paths whatever the
        // account flag says. The account copy resets only when the account flag is off as well;
        // with service_start false and account_start true it keeps the paths it had.
        if (m_rules.stoppedClearsPaths && !isStart()) {
            windowsSambaUrl.set(m_rules.initialText);
            macSambaUrl.set(m_rules.initialText);
        } else if (!m_rules.stoppedClearsPaths && !isStart() && !isAccountStart()) {
            reset();
        }
        if (m_copy == SambaCopy::account) {
            logState("Samba 服务是否开启 isStart.vale:");
        } else {
            Log::i(QStringLiteral("Samba 服务是否开启 isStart.vale:") + boolText(isStart()));
            Log::i(QStringLiteral("windowsSambaUrl.value:") + maskedAddress(windowsSambaUrl()));
            Log::i(QStringLiteral("macSambaUrl.value:") + maskedAddress(macSambaUrl()));
        }
    } else {
        // A failed query counts as a stopped service; the account flag and the paths stay as they
        // were.
        isStart.set(false);
    }
    closeLoadingOverlay();
}

QCoro::Task<> SambaSdk::startSambaService()
{
    const QPointer<SambaSdk> self(this);
    DialogUtil::showCustomLoadingDialog(t().mine().startingService() + QStringLiteral("..."));
    const SdkResponse<QString> reply = co_await NasFileSvr::startSambaService();
    if (!self)
        co_return;
    if (reply.status()) {
        showToast(t().mine().sambaServiceStartSuccess());
        // The reply carries no share details, so only the flag changes here and the paths keep
        // their values.
        isStart.set(true);
        showPasswordReminder();
    } else {
        isStart.set(false);
        isAccountStart.set(false);
        // The account copy first extracts the code from the message through NasError, while the
        // settings copy looks up the message as it came.
        showToast(failureText(m_rules.startMessageFromCode ? NasError::from(reply.msg()).code() : reply.msg()));
    }
    DialogUtil::dismissCustomLoadingDialog();
}

QCoro::Task<> SambaSdk::stopSambaService()
{
    const QPointer<SambaSdk> self(this);
    // In the settings copy toggleService() already covers the window with its overlay during this
    // call, so a second loading card is left out.
    if (m_rules.stopShowsOwnLoading)
        DialogUtil::showCustomLoadingDialog(t().mine().stoppingService() + QStringLiteral("..."));
    const SdkResponse<QString> reply = co_await NasFileSvr::stopSambaService();
    if (!self)
        co_return;
    if (reply.status()) {
        // Both flags are cleared here because reset() leaves them alone in the account copy.
        isStart.set(false);
        isAccountStart.set(false);
        reset();
        showToast(t().mine().sambaServicesStoppedSuccess());
        Log::i(QStringLiteral("Samba服务关闭成功"));
    } else {
        showToast(failureText(reply.msg()));
        Log::i(QStringLiteral("Samba服务关闭失败 ：") + reply.msg());
    }
    if (m_rules.stopShowsOwnLoading)
        DialogUtil::dismissCustomLoadingDialog();
}

QCoro::Task<> SambaSdk::delSambaAccount()
{
    const QPointer<SambaSdk> self(this);
    const SdkResponse<QString> reply = co_await NasFileSvr::delSambaAccount();
    if (!self)
        co_return;
    if (reply.status()) {
        // As after a stop, the flags are cleared by hand for the copy whose reset() skips them.
        isStart.set(false);
        isAccountStart.set(false);
        reset();
        showToast(t().mine().sambaServicesStoppedSuccess());
    } else {
        showToast(failureText(reply.msg()));
    }
}

void SambaSdk::takePasswordReply(const SdkResponse<QList<SdkSambaDetail>> &reply, const QString &closedText,
                                 const QString &successText, bool setting)
{
    // A good status with an empty list counts as a failure, because first() below needs an
    // element.
    const bool answered = reply.status() && !reply.data().isEmpty();
    // This case has to come before the general success: it also has a good status and data, but
    // must leave flags and paths unchanged.
    if (answered && reply.msg() == kServiceClosed) {
        // The device took the request but its service is closed: nobody can connect.
        showToast(closedText);
        logState("Samba 设置密码成功 isStart.vale:");
        return;
    }
    if (answered) {
        const SdkSambaDetail &detail = reply.data().first();
        isAccountStart.set(detail.account_start());
        takePaths(detail);
        // For an ordinary user the service flag follows the outcome of setting a password: true
        // here, false on failure. An administrator's flag changes only with the service itself,
        // and changing a password does not raise or lower it for anyone.
        if (setting && !isAdmin())
            isStart.set(true);
        showToast(successText);
        logState("Samba 设置密码成功 isStart.vale:");
        return;
    }
    if (setting && !isAdmin())
        isStart.set(false);
    isAccountStart.set(false);
    showToast(failureText(reply.msg()));
}

// The password is taken by value so that it lives in the coroutine's frame and does not depend on
// the caller's string.
QCoro::Task<> SambaSdk::addSambaAccount(QString pwd)
{
    const QPointer<SambaSdk> self(this);
    DialogUtil::showCustomLoadingDialog(t().mine().settingPassword());
    const SdkResponse<QList<SdkSambaDetail>> reply = co_await NasFileSvr::addSambaAccount(std::move(pwd));
    if (!self) {
        DialogUtil::dismissCustomLoadingDialog();
        co_return;
    }
    takePasswordReply(reply, t().mine().sambaServiceFailed(), t().mine().passwordSetSuccess(), true);
    DialogUtil::dismissCustomLoadingDialog();
    closeInputDialog();
}

QCoro::Task<> SambaSdk::updateSambaPassword(QString pwd)
{
    const QPointer<SambaSdk> self(this);
    // Read before the wait, because m_rules is gone if the object is, and the overlay must still
    // be closed then.
    const bool showsLoading = m_rules.updateShowsLoading;
    if (showsLoading)
        showLoadingOverlay(t().mine().changingPassword());
    const SdkResponse<QList<SdkSambaDetail>> reply = co_await NasFileSvr::updateSambaPassword(std::move(pwd));
    // The overlay covers the window, not the page: it goes when the page went first too.
    if (!self) {
        if (showsLoading)
            closeLoadingOverlay();
        co_return;
    }
    takePasswordReply(reply, t().mine().sambaServiceCloseUpdatePwdFailed(), t().mine().passwordChangedSuccess(), false);
    if (showsLoading)
        closeLoadingOverlay();
    closeInputDialog();
}

// An administrator starts or stops the service for the device; another user removes or creates
// only their own account. If the service is stopped and an ordinary user's account flag is on,
// nothing is requested and only the state is logged.
QCoro::Task<> SambaSdk::toggleService()
{
    const QPointer<SambaSdk> self(this);
    if (isStart()) {
        if (isAdmin()) {
            const std::optional<bool> confirmed = co_await DialogUtil::showCommonNormalDialog(
                t().mine().reminder(), t().mine().closingServiceSmbDisconnect());
            // A dialog closed without an answer gives an empty optional, which also differs from
            // true, so only an explicit yes stops the service.
            if (!self || confirmed != true)
                co_return;
            if (m_copy == SambaCopy::settings) {
                showLoadingOverlay(t().mine().stoppingService() + QStringLiteral("..."));
                // The stop is awaited so that the overlay stays up until the reply.
                // closeLoadingOverlay() uses no member, so it may run even if the object went
                // meanwhile.
                co_await stopSambaService();
                closeLoadingOverlay();
            } else {
                // Not awaited: the request goes on by itself, so the log line at the end may still
                // show the state from before the reply.
                stopSambaService();
            }
        } else {
            delSambaAccount();
        }
    } else if (isAdmin()) {
        if (m_copy == SambaCopy::settings)
            co_await startSambaService();
        else
            startSambaService();
    } else if (!isAccountStart()) {
        askPassword();
    }
    if (self)
        Log::i(QStringLiteral("sharingServiceSdk.isStart.value :") + boolText(isStart()));
}

QString SambaSdk::passwordButtonText() const
{
    return isAccountStart() ? t().mine().changePassword() : t().login().setPassword();
}

void SambaSdk::askPassword()
{
    DialogUtil::showInputDialog(
        passwordButtonText(),
        [self = QPointer<SambaSdk>(this)](QString pwd) {
            if (!self)
                return;
            // The flag is read when the password is submitted, not when the dialog opens, so the
            // request fits the account's state at that moment.
            if (self->isAccountStart())
                self->updateSambaPassword(std::move(pwd));
            else
                self->addSambaAccount(std::move(pwd));
        },
        t().mine().passwordChecking());
}
