/*
 * Fetches the device's network configuration and publishes it through the observables the settings
 * tab draws from. load() does one fetch; loadData() wraps it in the loading flag. The poll loop is
 * a chain: startPolling() arms a timer, its tick runs load(), and resetTimer() arms a single shot
 * that calls startPolling() again. stopTimer() breaks the chain, and reset() has to clear the
 * flags before startPolling() can take it up again. Coroutines hold the controller through a
 * QPointer, since it may be deleted while a reply is awaited.
 */
#include "nas_pc/pages/setting/network_sdk.h"

#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_file_manager/util/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/api/network.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/guard.h"

#include <QPointer>

#include <utility>

using namespace std::chrono_literals;
using nas_file_manager::i18n::t;

namespace {

constexpr auto kPollPeriod = 2s;

} // namespace

NetworkSdk::NetworkSdk(UserRepository &users, QObject *parent)
    : QObject(parent)
    , m_users(users)
{
}

NetworkSdk::~NetworkSdk()
{
    disconnect(m_serverSubscription);
}

bool NetworkSdk::isDualPort() const
{
    return m_users.nasModel() == QLatin1String(kDualPortModel);
}

void NetworkSdk::onInit()
{
    loadData();
    m_serverSubscription = ServerManager::instance().watchServerStatus(this, [this](const QUrl &) { onServerStatus(); });
}

void NetworkSdk::onServerStatus()
{
    const bool reachable = ServerManager::instance().disconnectType() == ServerDisconnectType::none;
    Log::d(QStringLiteral("isConnect :") + (reachable ? QStringLiteral("true") : QStringLiteral("false")));
    if (!reachable)
        return;
    // The pointer is a parameter rather than a capture: parameters are copied into the coroutine's
    // frame, while captures die with the lambda object at the end of this statement.
    [](QPointer<NetworkSdk> self) -> QCoro::Task<> {
        co_await self->loadData();
        if (!self)
            co_return;
        NasEventBus::fire(SwitchNetworkModeEvent{});
        self->reset();
        self->startPolling();
        closeLoadingOverlay();
    }(this);
}

QCoro::Task<> NetworkSdk::load()
{
    const QPointer<NetworkSdk> self(this);
    if (!m_users.isLogin()) {
        // Stops the loop for good, not for one round: m_isStopped stays set until reset() is
        // called.
        stopTimer();
        Log::e(QStringLiteral("用户未登录用户未登录用户未登录"));
        co_return;
    }
    try {
        const SdkResponse<SdkNetworkConfig2> reply = co_await NasNetwork::getNetworkConfig2();
        if (!self)
            co_return;
        if (!reply.status()) {
            if (!m_isStopped)
                resetTimer();
            // One toast per outage: the loop goes on quietly until the device answers again.
            if (!std::exchange(m_failureShown, true))
                showToast(nas_file_manager::ErrorExtension::getErrorCode(reply.msg()));
            co_return;
        }
        m_failureShown = false;
        const SdkNetworkConfig2 &config = reply.data();
        // An address on bond0 is taken as the sign of Bond6, and its card replaces those of the
        // ports. With an empty one, the dual-port model shows eth0 and eth1, other models eth0
        // alone.
        if (!config.bond0().ipv4_addr().isEmpty()) {
            interfaceList.set({config.bond0()});
            orderNormal.set(false);
        } else {
            orderNormal.set(true);
            interfaceList.set(isDualPort() ? QList{config.eth0(), config.eth1()} : QList{config.eth0()});
        }
        if (!config.wlan0().ipv4_addr().isEmpty())
            wifiInfo.set(config.wlan0());
    } catch (...) {
        if (!self)
            co_return;
        if (!m_isStopped)
            resetTimer();
        Log::e(QStringLiteral("获取getNetworkConfig22异常：") + describeError(std::current_exception()));
    }
}

QCoro::Task<> NetworkSdk::loadData()
{
    const QPointer<NetworkSdk> self(this);
    isLoading.set(true);
    co_await load();
    if (self)
        isLoading.set(false);
}

void NetworkSdk::startPolling()
{
    // The flag is set from here until the tick's load has ended, so a second call in that time
    // leaves the running timer alone. A caller that wants to start afresh calls reset() first.
    if (m_isRequesting) {
        Log::d(QStringLiteral("正在请求时跳过"));
        return;
    }
    m_isRequesting = true;
    m_pollTimer = std::make_unique<QObject>();
    Clock::current()->repeat(kPollPeriod, m_pollTimer.get(), [this] {
        [](QPointer<NetworkSdk> self) -> QCoro::Task<> {
            if (!self->m_isStopped) {
                co_await self->load();
                if (!self)
                    co_return;
                self->resetTimer();
            }
            self->m_isRequesting = false;
        }(this);
    });
}

void NetworkSdk::resetTimer()
{
    // Deleting the context object cancels the repeating timer as well as a pending single shot.
    // The new single shot waits 2 s before startPolling(), whose own timer then waits another 2 s
    // before its tick.
    m_pollTimer.reset();
    if (m_isStopped)
        return;
    m_pollTimer = std::make_unique<QObject>();
    Clock::current()->singleShot(kPollPeriod, m_pollTimer.get(), [this] { startPolling(); });
}

void NetworkSdk::stopTimer()
{
    m_isStopped = true;
    m_pollTimer.reset();
}

void NetworkSdk::reset()
{
    m_isStopped = false;
    m_isRequesting = false;
}

QCoro::Task<> NetworkSdk::switchNetworkMode()
{
    const QPointer<NetworkSdk> self(this);
    // The wanted mode is already in orderNormal. The value is kept to undo it if the device
    // refuses: a wish for Bond6 is false here and goes back to true.
    const bool chosenNormal = orderNormal();
    const QList<SdkNetworkWlan0> shown = interfaceList();
    interfaceList.set({});
    stopTimer();
    showLoadingOverlay(t().mine().switching());
    // Named, not a temporary: GCC 12 destroys temporaries of a co_await operand twice.
    QCoro::Task<SdkResponse<QString>> request = chosenNormal ? NasNetwork::disableBondMode6() : NasNetwork::enableBondMode6();
    const SdkResponse<QString> reply = co_await std::move(request);
    if (!self) {
        // The overlay is not tied to the controller, so it has to be closed even when the
        // controller is gone.
        closeLoadingOverlay();
        co_return;
    }
    if (reply.status()) {
        co_await loadData();
        if (!self) {
            closeLoadingOverlay();
            co_return;
        }
    } else {
        // The mode was not applied: the cards and the selector show the device as it still is.
        interfaceList.set(shown);
        orderNormal.set(!chosenNormal);
        showToast(t().mine().switchFailed());
    }
    // stopTimer() left m_isStopped set, and with it the tick would skip load(); so reset() comes
    // before startPolling().
    reset();
    startPolling();
    closeLoadingOverlay();
    Log::d(QStringLiteral("orderNormal :") + (orderNormal() ? QStringLiteral("true") : QStringLiteral("false")));
}
