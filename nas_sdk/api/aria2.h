#pragma once

// The device's aria2 downloader: tasks from links, magnet links and torrents.
#include "nas_sdk/struct/aria2.h"
#include "nas_sdk/struct/total_list.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

#include <optional>

class NasAria2
{
public:
    using Plain = SdkResponse<QString>;

    static QCoro::Task<SdkResponse<SdkTotalList<SdkAria2ListItem>>> getAria2List(QString type);
    static QCoro::Task<Plain> pauseAll();
    static QCoro::Task<Plain> unpauseAll();
    static QCoro::Task<Plain> pause(QString gid);
    static QCoro::Task<Plain> unpause(QString gid);
    static QCoro::Task<Plain> remove(QString gid);               // an unfinished task
    static QCoro::Task<Plain> removeDownloadResult(QString gid); // a finished, failed or removed task
    static QCoro::Task<Plain> purgeDownloadResult();
    static QCoro::Task<SdkResponse<SdkAria2RetryDownloadTaskData>> retryDownloadTask(QString uname, QString gid);
    static QCoro::Task<SdkResponse<QList<SdkAria2CreateTaskBackResultData>>> createTasks(QString uname,
                                                                                          QStringList uris);
    // A magnet link (dlink) or a torrent file in standard Base64; force repeats
    // a task the device already holds.
    static QCoro::Task<SdkResponse<SdkPikpakCreateResultData>>
    createPikpakTask(QString uname, std::optional<QString> dlink = std::nullopt,
                     std::optional<QString> torrentsBase64 = std::nullopt, bool force = false);
};
