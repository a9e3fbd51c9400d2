/*
 * Holds the Mobile139 side of the cloud controller: the opened folders with their ids, the slot
 * for the poll timer, the poster wall clean-up and the binding, which sends the uuid as it stands
 * when bindFromCallback() runs.
 */
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_sdk.h"

#include "nas_sdk/api/movie_wall.h"
#include "nas_sdk/log/log.h"

#include <algorithm>

MobileCloudSdk::MobileCloudSdk(QObject *parent) : CloudSdk(parent) {}

MobileCloudSdk::~MobileCloudSdk()
{
    stopTimer();
}

// One slot serves all instances of this class; the QPointer reads null once its timer is
// destroyed.
QPointer<QObject> &MobileCloudSdk::pollTimer() const
{
    static QPointer<QObject> timer;
    return timer;
}

void MobileCloudSdk::openFolder(const QString &name, const QString &fsId)
{
    folderIds.update([&](FolderIds &ids) {
        const auto known = std::find_if(ids.begin(), ids.end(), [&name](const auto &entry) { return entry.first == name; });
        if (known == ids.end())
            ids.emplace_back(name, fsId);
        else
            known->second = fsId;
    });
}

QCoro::Task<> MobileCloudSdk::clearScrapePoster()
{
    const auto sources = co_await NasPoster::getScrapeList();
    QList<qint64> ids;
    if (sources.status()) {
        for (const SdkScrapeListData &source : sources.data()) {
            if (source.storageType() == u"Mobile139")
                ids.append(source.taskId());
        }
    }
    // A failed listing also leaves ids empty, so the removal is skipped, yet checkScrape() below
    // still runs.
    if (!ids.isEmpty()) {
        const auto removed = co_await NasPoster::removeScrape(ids);
        if (removed.status())
            Log::i(QStringLiteral("删除已添加到海报墙中的网盘目录成功"), LogRoute::consoleOnly);
    }
    co_await NasPoster::checkScrape();
}

QCoro::Task<> MobileCloudSdk::bindFromCallback(QUrl)
{
    co_await initCloud(QString(), uuid);
}
