/*
 * Talks to the device about its Mobile139 drive and puts the answers into the fields that the
 * picker reads. A login runs in two steps: authorLogin() stores the uuid and opens the login page,
 * and panInit() later binds the drive with that uuid. Binding then clears the old sources, asks
 * for the folder picker and reads the bound drives again. Coroutines that use members after a wait
 * hold a QPointer to this object and stop when it is gone.
 */
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"

#include "nas_core/router/locator.h"
#include "nas_core/utils/desktop_open.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_login.h"
#include "nas_pc/pages/cloud/widget/baidu_state.h"
#include "nas_pc/pages/poster/poster_dialog_panel.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/api/movie_wall.h"
#include "nas_sdk/api/pan.h"
#include "nas_sdk/log/log.h"

#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using nas_core::ErrorExtension;

} // namespace

PosterMobileCloudSdk::PosterMobileCloudSdk(QObject *parent)
    : QObject(parent)
    , m_posterWallSdk(Locator::instance().find<PosterWallSdk>())
{
}

PosterMobileCloudSdk::~PosterMobileCloudSdk() = default;

PosterMobileCloudSdk &PosterMobileCloudSdk::put(Locator &locator)
{
    return *locator.put(std::make_unique<PosterMobileCloudSdk>());
}

QCoro::Task<> PosterMobileCloudSdk::getUserInfo()
{
    const QPointer<PosterMobileCloudSdk> self(this);
    auto call = NasCloud::getUserInfo(kPanType);
    const auto reply = co_await std::move(call);
    if (!self)
        co_return;
    if (reply.status()) {
        isAuthorized.set(true);
        userInfo = reply.data();
    } else if (reply.msg() == u"MSG_PAN_NEED_LOGIN") {
        isAuthorized.set(false);
        Log::e(u"移动网盘  没有授权，需要登录"_s);
    } else if (reply.msg() != u"INVALID_THIRD_PARTY_ACCESS") {
        // An expired login keeps what an earlier answer said.
        Log::e(ErrorExtension::getErrorCode(reply.msg()));
    }
}

QCoro::Task<> PosterMobileCloudSdk::getPanList()
{
    const QPointer<PosterMobileCloudSdk> self(this);
    const auto reply = co_await NasCloud::getBoundPanList();
    if (!self || !reply.status())
        co_return;
    // The type is lowered before the comparison, so "Mobile139" and "MOBILE139" both match. The
    // result replaces the whole list: a successful reply without such a drive empties panList.
    std::vector<SdkPosterPanList> bound;
    for (const SdkPosterPanList &pan : reply.data()) {
        if (pan.panType().toLower() == u"mobile139")
            bound.push_back(pan);
    }
    panList.assign(std::move(bound));
}

QCoro::Task<> PosterMobileCloudSdk::authorLogin()
{
    const QPointer<PosterMobileCloudSdk> self(this);
    showPosterLoading();
    auto call = NasCloud::getLoginUrl(kPanType);
    const auto reply = co_await std::move(call);
    if (!self) {
        // The loading display does not belong to this object, so it is closed even when the object
        // went during the wait.
        closePosterLoading();
        co_return;
    }
    if (!reply.status()) {
        Log::i(u"获取百度登录url异常："_s + ErrorExtension::getErrorCode(reply.msg()));
        closePosterLoading();
        co_return;
    }
    // panInit() needs this value; without it the binding ends before the device is asked.
    uuid = reply.data().uuid();
    closePosterLoading();
    // Strict parsing makes a malformed address invalid instead of repairing it, and the check
    // below then decides whether the browser gets it.
    const QUrl address(reply.data().loginUrl(), QUrl::StrictMode);
    if (!isOpenableLoginUrl(address)) {
        Log::e(u"The device's login address is not https; not opened"_s);
        co_return;
    }
    CloudLoginGuard::instance().noteStarted(kPanType);
    openPageOrShowAddress(address, nas_file_manager::i18n::t().poster().addChinaMobileCloudStorage());
}

QCoro::Task<> PosterMobileCloudSdk::reauthorizeLogin()
{
    co_await authorLogin();
}

QCoro::Task<> PosterMobileCloudSdk::panInit()
{
    const QPointer<PosterMobileCloudSdk> self(this);
    // Covers both a login that was never started (no value) and a device reply that carried an
    // empty uuid.
    if (!uuid || uuid->isEmpty()) {
        Log::e(u"授权登录 uuid 为空"_s);
        closePosterLoading();
        co_return;
    }
    auto call = NasCloud::panInit(kPanType, {}, *uuid);
    const auto reply = co_await std::move(call);
    if (!self) {
        closePosterLoading();
        co_return;
    }
    if (!reply.status()) {
        Log::e(u"初始化网盘失败:"_s + ErrorExtension::getErrorCode(reply.msg()));
    } else {
        // Awaited before the picker is asked for, so the removal cannot catch a source that the
        // user adds from the new picker.
        co_await cleanPanAndRefreshData();
        if (!self)
            co_return;
        // Emitted ahead of getPanList(), so the picker does not wait for another reply from the
        // device.
        emit folderPickerRequested();
        co_await getPanList();
        Log::i(u"初始化移动网盘成功"_s);
    }
    closePosterLoading();
}

QCoro::Task<> PosterMobileCloudSdk::cleanPanAndRefreshData()
{
    const QPointer<PosterMobileCloudSdk> self(this);
    showPosterLoading();
    userInfo = SdkPanUserInfoData(Json::object());
    // The ids are gathered before the first wait, while the list cannot change under the loop.
    // Sources with task ids 3, 5 and 8, of which 5 has another storage type, give the list 3, 8.
    QList<qint64> cloudSources;
    const QPointer<PosterWallSdk> wall(wallSdk());
    if (wall) {
        for (const SdkScrapeListData &source : wall->scrapeList.items()) {
            if (source.storageType() == kPanType)
                cloudSources.append(source.taskId());
        }
    }
    // Without old sources no removal is sent, but the device is still asked to check its sources
    // below.
    if (!cloudSources.isEmpty()) {
        auto call = NasPoster::removeScrape(cloudSources);
        const auto removed = co_await std::move(call);
        if (!self)
            co_return;
        if (removed.status() && wall) {
            // Neither reload is awaited: a QCoro task starts when it is called and runs on by
            // itself, here alongside the check below.
            refreshPoster();
            wall->getScrapeList();
        }
    }
    co_await NasPoster::checkScrape();
    closePosterLoading();
}

// The rows load one after another, and the wall is tested before each because it may go during any
// of the waits. An exception in one load skips the remaining ones and the final check, and is
// logged here. No member is used after the first wait.
QCoro::Task<> PosterMobileCloudSdk::refreshPoster()
{
    const QPointer<PosterWallSdk> wall(wallSdk());
    try {
        if (wall)
            co_await wall->getWatchingRecordList();
        if (wall)
            co_await wall->getContentTagList();
        if (wall)
            co_await wall->getRecentAddFileList();
        if (wall)
            co_await wall->getFavoriteFilmList();
        if (wall)
            co_await wall->getRecommendFilmList();
        co_await NasPoster::checkScrape();
    } catch (const std::exception &error) {
        Log::e(u"refreshPoster error :"_s + QString::fromUtf8(error.what()));
    }
}

PosterWallSdk *PosterMobileCloudSdk::wallSdk()
{
    // The wall's controller may be registered after this one, so a lookup that found nothing is
    // repeated on the next call.
    if (!m_posterWallSdk)
        m_posterWallSdk = Locator::instance().find<PosterWallSdk>();
    return m_posterWallSdk;
}

void PosterMobileCloudSdk::openFolder(const QString &name, const QString &fsId)
{
    // A new one-entry map is set instead of adding to the old one, so a single folder name is held
    // at a time.
    pathMaps.set({{name, fsId}});
}

QString PosterMobileCloudSdk::folderTitle() const
{
    QStringList names;
    for (const auto &[name, fsId] : pathMaps.value())
        names.append(name);
    // Names may hold slashes, and empty parts are dropped: "Movies/2024" gives the title "2024",
    // while "/" or an empty map leaves no part and gives the drive's name.
    const QStringList parts = names.join(u'/').split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? nas_file_manager::i18n::t().poster().mobile_network_disk() : parts.last();
}
