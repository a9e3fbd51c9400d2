/*
 * Fetches the device's state and publishes it through observables that the pages listen to, and
 * sends the commands that change or stop the device. put() hands out one shared controller through
 * the Locator and starts its first loads. The queries are coroutines that hold a weak pointer to
 * the controller and test it after the reply, since it may be destroyed meanwhile. Changes to the
 * unit settings are followed by a fresh query, so the observables carry what the device reports
 * and not what was asked for.
 */
#include "nas_pc/pages/device/device_sdk.h"

#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/locator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/api/misc.h"
#include "nas_sdk/api/network.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/repository/disk_repository.h"
#include "nas_sdk/repository/user_repository.h"

#include <QPointer>

using nas_file_manager::i18n::t;

namespace {

// The user's text for a device code of a failed reply.
QString failureText(const QString &msg)
{
    return nas_core::ErrorExtension::getErrorCode(NasError::from(msg).code());
}

// 0 when the stored switch is on, 1 otherwise (also before the first load).
qint64 otherSwitchState(qint64 stored)
{
    return stored == 1 ? 0 : 1;
}

} // namespace

DeviceSdk::DeviceSdk(UserRepository &userRepository, Locator &locator, QObject *parent)
    : QObject(parent)
    , m_userRepository(userRepository)
{
    // Callers of put() may look up the DiskRepository straight afterwards, as the device manager
    // page does in its initialisers.
    locator.put(std::make_unique<DiskRepository>());
}

DeviceSdk::~DeviceSdk() = default;

DeviceSdk *DeviceSdk::put(Locator &locator)
{
    UserRepository *repository = NasSdk::userRepository();
    // The controller keeps a reference to the repository, so none can be made without it. The
    // result is then whatever the locator already holds, which may be null.
    if (!repository) {
        Log::e(QStringLiteral("DeviceSdk: the session state is not ready"));
        return locator.find<DeviceSdk>();
    }
    auto fresh = std::make_unique<DeviceSdk>(*repository, locator);
    // Taken before the move, and used only for comparison: when the locator answers with another
    // controller, this address must not be dereferenced.
    DeviceSdk *created = fresh.get();
    DeviceSdk *inUse = locator.put(std::move(fresh));
    // The first loads run only for a controller that was really taken into use, so repeated calls
    // do not send them again.
    if (inUse == created)
        inUse->onInit();
    return inUse;
}

void DeviceSdk::onInit()
{
    m_userRepository.getUserList();
    getSystemStatus();
}

QCoro::Task<> DeviceSdk::getSystemStatus()
{
    const QPointer<DeviceSdk> self(this);
    QCoro::Task<SdkResponse<SdkSystemStatus>> request = NasMisc::getSystemStatus();
    const SdkResponse<SdkSystemStatus> reply = co_await request;
    if (!self)
        co_return;
    // A refused reply leaves the last status and the model flags standing.
    if (!reply.status()) {
        Log::i(QStringLiteral("获取设备系统状态失败 ：") + failureText(reply.msg()));
        co_return;
    }
    const QString model = reply.data().nasModel;
    systemStatus.set(reply.data());
    isK7Model.set(model.contains(u"K7"));
    // Compared whole, because "Orvin 1 PRO" also contains "Orvin 1" and would otherwise set both
    // flags.
    isOrvin1Model.set(model == u"Orvin 1");
    isOrvin1ProModel.set(model == u"Orvin 1 PRO");
}

QCoro::Task<> DeviceSdk::getPerformanceParameters()
{
    const QPointer<DeviceSdk> self(this);
    loading.set(true);
    QCoro::Task<SdkResponse<SdkPerformanceParameters>> request = NasMisc::getPerformanceParameters();
    const SdkResponse<SdkPerformanceParameters> reply = co_await request;
    if (!self)
        co_return;
    // A failed reply keeps the former figures, but loading is cleared either way so the spinner
    // cannot stay up. The figures are set first, so listeners have them when loading ends.
    if (reply.status())
        performanceParameters.set(reply.data());
    Log::i(QStringLiteral("请求到了数据"));
    loading.set(false);
}

QCoro::Task<> DeviceSdk::getNetworkInfoInfo()
{
    const QPointer<DeviceSdk> self(this);
    QCoro::Task<SdkResponse<SdkNetworkConfig2>> request = NasNetwork::getNetworkConfig2();
    const SdkResponse<SdkNetworkConfig2> reply = co_await request;
    if (!self || !reply.status())
        co_return;
    const SdkNetworkConfig2 &config = reply.data();
    const SdkNetworkWlan0 bond = config.bond0();
    // A bond with an address stands for the wired ports and is listed alone. Otherwise a PRO lists
    // eth0 and eth1, and other models just eth0; the model flag comes from the last system status.
    if (!bond.ipv4_addr().isEmpty())
        wiredNetworks.set({bond});
    else if (isOrvin1ProModel())
        wiredNetworks.set({config.eth0(), config.eth1()});
    else
        wiredNetworks.set({config.eth0()});
    const SdkNetworkWlan0 wireless = config.wlan0();
    if (!wireless.ipv4_addr().isEmpty())
        wirelessNetwork.set(wireless);
}

QCoro::Task<> DeviceSdk::getHardwareInfo()
{
    const QPointer<DeviceSdk> self(this);
    QCoro::Task<SdkResponse<SdkHardwareInfo>> request = NasMisc::getHardwareInfo();
    const SdkResponse<SdkHardwareInfo> reply = co_await request;
    if (self)
        hardwareInfo.set(reply.data());
}

QCoro::Task<> DeviceSdk::getUnitStatus()
{
    const QPointer<DeviceSdk> self(this);
    QCoro::Task<SdkResponse<SdkDevInfoList>> request = NasMisc::getUnitStatus();
    const SdkResponse<SdkDevInfoList> reply = co_await request;
    if (self && reply.status())
        devInfo.set(reply.data());
}

// This and the two switches below pass exactly one setting to setUnitStatus and leave the others
// as nullopt.
QCoro::Task<> DeviceSdk::changedDiskSleep(int minutes)
{
    return setUnitStatus(std::nullopt, std::nullopt, minutes);
}

// The new state is worked out from the last devInfo, so a stored 1 sends 0 and any other value
// sends 1. The stored value moves only once the device has been queried again.
QCoro::Task<> DeviceSdk::changedFanAuto()
{
    return setUnitStatus(std::nullopt, otherSwitchState(devInfo().fanAuto()), std::nullopt);
}

QCoro::Task<> DeviceSdk::changedLight()
{
    return setUnitStatus(otherSwitchState(devInfo().light()), std::nullopt, std::nullopt);
}

QCoro::Task<> DeviceSdk::setUnitStatus(std::optional<qint64> light, std::optional<qint64> fanAuto,
                                       std::optional<qint64> diskSleep)
{
    const QPointer<DeviceSdk> self(this);
    QCoro::Task<SdkResponse<QString>> request = NasMisc::setUnitStatus(light, fanAuto, diskSleep);
    const SdkResponse<QString> reply = co_await request;
    if (!self)
        co_return;
    // Only a successful change is worth reading back. After a refusal devInfo still matches what
    // was last reported, and the user gets the reason as a toast.
    if (reply.status())
        getUnitStatus();
    else
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
}

QCoro::Task<bool> DeviceSdk::shutdown()
{
    // The session state lives for the whole run; this controller may not.
    UserRepository *userRepository = &m_userRepository;
    QCoro::Task<SdkResponse<QString>> request = NasMisc::shutdown();
    const SdkResponse<QString> reply = co_await request;
    // Returns before the music player or the session is touched, so a refusal leaves the user able
    // to carry on.
    if (!reply.status()) {
        showToast(failureText(reply.msg()));
        co_return false;
    }
    // From here on only shared instances and the saved pointer are used, so the sequence completes
    // even if the controller is gone. The player is disposed while the session still exists, and
    // the logout comes last.
    co_await MusicPlayManager::instance().dispose();
    showToast(t().mine().shutdownSuccess());
    userRepository->logout();
    co_return true;
}

// Unlike shutdown() this keeps the session and the player. It uses no member after the wait, so it
// needs no weak pointer.
QCoro::Task<bool> DeviceSdk::restart()
{
    QCoro::Task<SdkResponse<QString>> request = NasMisc::nasReboot();
    const SdkResponse<QString> reply = co_await request;
    if (!reply.status()) {
        showToast(failureText(reply.msg()));
        co_return false;
    }
    showToast(t().mine().restartSuccess());
    Log::i(QStringLiteral("重启成功"));
    co_return true;
}
