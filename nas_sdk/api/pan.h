#pragma once

// The cloud drives bound to the device ("Baidu" or "Mobile139" as panType) and
// the download tasks that copy their files to the device.
#include "nas_sdk/struct/object.h"
#include "nas_sdk/struct/pan.h"

#include <qcoro/qcorotask.h>

#include <QList>

// Which whole tabs NasCloud::removeTasks clears besides the listed tasks.
struct CloudRemoveAll
{
    bool allRunningTasks = false;
    bool allWaitingTasks = false;
    bool allStoppedTasks = false;
    bool allFailedTasks = false;
    bool allFinishedTasks = false;
};

class NasCloud
{
public:
    using Plain = SdkResponse<QString>;

    static QCoro::Task<SdkResponse<SdkPanGlobalData>> getGlobalInfo(QString uname);
    static QCoro::Task<SdkResponse<SdkPanUserInfoData>> getUserInfo(QString panType);
    static QCoro::Task<SdkResponse<SdkLoginData>> getLoginUrl(QString panType);
    // Binds the account: Baidu with the access token of its sign-in, China
    // Mobile 139 with the uuid of getLoginUrl; an empty value is not sent.
    static QCoro::Task<Plain> panInit(QString panType, QString accessToken = {}, QString uuid = {});
    static QCoro::Task<Plain> panLogout(QString panType);
    static QCoro::Task<SdkResponse<QList<SdkPosterPanList>>> getBoundPanList();
    static QCoro::Task<SdkResponse<SdkPanData>> getDirList(QString dir, QString panType, qint64 page);
    // Always of the China Mobile 139 drive.
    static QCoro::Task<SdkResponse<SdkPanFileInfo>> getFileInfo(QString fsId);
    static QCoro::Task<Plain> createDownloadTask(QString dstDir, QString panType, QList<PathInfoL> pathInfos);
    // status "Active", "Stopped", "Failed" or "Finished" (CloudTaskAction::taskStatus).
    static QCoro::Task<SdkResponse<SdkPanTaskData>> getTaskList(qint64 page, QString panType, QString status);
    static QCoro::Task<Plain> startTasks(QString panType, QList<qint64> taskIds, bool allStoppedTasks = false,
                                         bool allFailedTasks = false);
    static QCoro::Task<Plain> stopTasks(QString panType, QList<qint64> taskIds, bool allWaitingTasks = false);
    static QCoro::Task<Plain> removeTasks(QString panType, QList<qint64> taskIds, CloudRemoveAll all = {});
    static QCoro::Task<Plain> clearTakes(QString panType);
};
