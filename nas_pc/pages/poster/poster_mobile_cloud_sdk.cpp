#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_login.h"
#include "nas_pc/pages/cloud/widget/baidu_state.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/api/movie_wall.h"
#include "nas_sdk/api/pan.h"
#include "nas_sdk/log/log.h"

#include <QDesktopServices>
#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using nas_core::ErrorExtension;

void showCloudSourceLoading()
{
    if (DialogHost *host = DialogHost::instance())
        host->showLoading();
}

void closeCloudSourceLoading()
{
    if (DialogHost *host = DialogHost::instance(); host && host->isLoading())
        host->dismiss();
}

} // namespace

PosterMobileCloudSdk::PosterMobileCloudSdk(QObject *parent)
    : QObject(parent)
    , posterWallSdk(Locator::instance().find<PosterWallSdk>())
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
    const auto reply = co_await NasCloud::getUserInfo(kPanType);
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
    showCloudSourceLoading();
    const auto reply = co_await NasCloud::getLoginUrl(kPanType);
    if (!self) {
        closeCloudSourceLoading();
        co_return;
    }
    if (!reply.status()) {
        Log::i(u"获取百度登录url异常："_s + ErrorExtension::getErrorCode(reply.msg()));
        closeCloudSourceLoading();
        co_return;
    }
    uuid = reply.data().uuid();
    closeCloudSourceLoading();
    const QUrl address(reply.data().loginUrl(), QUrl::StrictMode);
    if (!isOpenableLoginUrl(address)) {
        Log::e(u"The device's login address is not https; not opened"_s);
        co_return;
    }
    CloudLoginGuard::instance().noteStarted(kPanType);
    if (!QDesktopServices::openUrl(address))
        Log::e(u"Could not launch url"_s);
}

QCoro::Task<> PosterMobileCloudSdk::reauthorizeLogin()
{
    co_await authorLogin();
}

QCoro::Task<> PosterMobileCloudSdk::panInit()
{
    const QPointer<PosterMobileCloudSdk> self(this);
    if (!uuid || uuid->isEmpty()) {
        Log::e(u"授权登录 uuid 为空"_s);
        closeCloudSourceLoading();
        co_return;
    }
    const auto reply = co_await NasCloud::panInit(kPanType, {}, *uuid);
    if (!self) {
        closeCloudSourceLoading();
        co_return;
    }
    if (!reply.status()) {
        Log::e(u"初始化网盘失败:"_s + ErrorExtension::getErrorCode(reply.msg()));
    } else {
        co_await cleanPanAndRefreshData();
        if (!self)
            co_return;
        emit folderPickerRequested();
        co_await getPanList();
        Log::i(u"初始化移动网盘成功"_s);
    }
    closeCloudSourceLoading();
}

QCoro::Task<> PosterMobileCloudSdk::cleanPanAndRefreshData()
{
    const QPointer<PosterMobileCloudSdk> self(this);
    showCloudSourceLoading();
    userInfo = SdkPanUserInfoData(Json::object());
    QList<qint64> cloudSources;
    if (posterWallSdk) {
        for (const SdkScrapeListData &source : posterWallSdk->scrapeList.items()) {
            if (source.storageType() == kPanType)
                cloudSources.append(source.taskId());
        }
    }
    if (!cloudSources.isEmpty()) {
        const auto removed = co_await NasPoster::removeScrape(cloudSources);
        if (!self)
            co_return;
        if (removed.status() && posterWallSdk) {
            refreshPoster();
            posterWallSdk->getScrapeList();
        }
    }
    co_await NasPoster::checkScrape();
    closeCloudSourceLoading();
}

QCoro::Task<> PosterMobileCloudSdk::refreshPoster()
{
    const QPointer<PosterWallSdk> wall(posterWallSdk);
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

void PosterMobileCloudSdk::openFolder(const QString &name, const QString &fsId)
{
    pathMaps.set({{name, fsId}});
}

QString PosterMobileCloudSdk::folderTitle() const
{
    QStringList names;
    for (const auto &[name, fsId] : pathMaps.value())
        names.append(name);
    const QStringList parts = names.join(u'/').split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? nas_file_manager::i18n::t().poster().mobile_network_disk() : parts.last();
}
