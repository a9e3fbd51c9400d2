#pragma once

// Models of the device's aria2 downloader.
#include "nas_sdk/struct/object.h"

#include <QList>

// The counters of the aria2 task list ("result" of the paged reply).
class SdkResultData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 numActive() const { return getInt("numActive"); }
    qint64 numWaiting() const { return getInt("numWaiting"); }
    qint64 numStoppedTotal() const { return getInt("numStoppedTotal"); }
};

class SdkAria2FileListItem : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString path() const { return getString("path"); }

    // Every element, in order; one that is not an object gives an empty item.
    static QList<SdkAria2FileListItem> getFilesList(Json json);
};

class SdkAria2Info : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString name() const { return getString("name"); } // the folder of a multi-file torrent
};

class SdkAria2Bittorrent : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString mode() const { return getString("mode"); }
    SdkAria2Info info() const { return SdkAria2Info(getMap("info")); }
};

// One download task, with aria2's own field names; numbers may arrive as text.
class SdkAria2ListItem : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString gid() const { return getString("gid"); }
    // "active", "waiting", "paused", "complete", "error" or "removed".
    QString status() const { return getString("status"); }
    QString dir() const { return getString("dir"); }
    qint64 totalLength() const { return getInt("totalLength"); }
    qint64 completedLength() const { return getInt("completedLength"); }
    qint64 downloadSpeed() const { return getInt("downloadSpeed"); }
    QList<SdkAria2FileListItem> files() const { return SdkAria2FileListItem::getFilesList(getList("files")); }
    SdkAria2Bittorrent bittorrent() const { return SdkAria2Bittorrent(getMap("bittorrent")); }
};

class SdkAria2CreateErrorData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 code() const { return getInt("code"); } // 1 when the device could not take the link
    QString message() const { return getString("message"); }
};

// The outcome for one link of NasAria2::createTasks.
class SdkAria2CreateTaskBackResultData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString id() const { return getString("id"); }
    SdkAria2CreateErrorData error() const { return SdkAria2CreateErrorData(getMap("error")); }

    static QList<SdkAria2CreateTaskBackResultData> getTaskResultList(Json json);
};

class SdkAria2RetryDownloadTaskData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString taskId() const { return getString("task_id"); }
};

// Reply of NasAria2::createPikpakTask; callers read only the envelope.
class SdkPikpakCreateResultData : public SdkObject
{
public:
    using SdkObject::SdkObject;
};
