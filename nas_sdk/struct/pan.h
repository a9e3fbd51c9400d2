#pragma once

// Models of the cloud drives (Baidu, China Mobile 139) bound to the device.
#include "nas_sdk/struct/object.h"

#include <QList>

// The cloud-task counters of one drive.
class SdkPlatformGlobalData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    static SdkPlatformGlobalData fromJson(const Json &json) { return SdkPlatformGlobalData(json); }

    qint64 runningNum() const { return getInt("runningNum"); }
    qint64 waitingNum() const { return getInt("waitingNum"); }
    qint64 stoppedNum() const { return getInt("stoppedNum"); }
    qint64 failedNum() const { return getInt("failedNum"); }
    qint64 finishedNum() const { return getInt("finishedNum"); }
};

// The device's cloud-task counters.
class SdkPanGlobalData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    SdkPlatformGlobalData baiduGlobalData() const { return SdkPlatformGlobalData(getMap("Baidu")); }
    SdkPlatformGlobalData mobile139Data() const { return SdkPlatformGlobalData(getMap("Mobile139")); }
    // Cloud tasks running for all accounts; at most 3 run at once.
    qint64 panTaskNum() const { return getInt("panTaskNum"); }
};

// The bound account of a drive.
class SdkPanUserInfoData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    static SdkPanUserInfoData fromJson(const Json &json) { return SdkPanUserInfoData(json); }

    QString baiduName() const { return getString("baidu_name"); }
    QString msisdn() const { return getString("msisdn"); }
    QString avatarUrl() const { return getString("avatar_url"); }
};

class SdkLoginData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    // The drive's sign-in page for the browser; only http and https addresses.
    QString loginUrl() const;
    QString uuid() const { return getString("uuid"); } // passed back to NasCloud::panInit
};

// One drive bound to the device.
class SdkPosterPanList : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString panType() const { return getString("panType"); }

    static QList<SdkPosterPanList> getPanList(Json json);
};

class SdkPanFileInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    // Where the player streams the cloud file; only http and https addresses.
    QString presentURL() const;
};

// One file or folder of a drive. Pages also read "fs_id", "path", "file_name"
// and "file_size" by key.
class SdkPanListData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    // "isdir" 1 (Baidu) or "isDir" true (China Mobile).
    bool isFolder() const { return getInt("isdir") == 1 || getBool("isDir"); }
    QString thumbnail() const { return getString("thumbnail"); }
    QString createTime() const { return getString("create_time"); }
    QString fileExtName() const { return getString("file_ext_name"); }

    static QList<SdkPanListData> getFileList(Json json);
};

class SdkPanData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QList<SdkPanListData> list() const { return SdkPanListData::getFileList(getList("list")); }
};

// One cloud download task. Pages also read "speed" by key.
class SdkPanTaskList : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 taskId() const { return getInt("task_id"); }
    qint64 status() const { return getInt("status"); } // 10 may be started, 13 retried
    qint64 curSize() const { return getInt("cur_size"); }
    qint64 size() const { return getInt("size"); }
    QString dstPath() const { return getString("dst_path"); }
    QString updateTime() const { return getString("update_time"); }

    static QList<SdkPanTaskList> getTaskList(Json json);
};

class SdkPanTaskData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QList<SdkPanTaskList> list() const { return SdkPanTaskList::getTaskList(getList("list")); }
};

// The tabs of the cloud task list.
class CloudTaskAction
{
public:
    enum Value { download, stop, failed, completed };

    constexpr CloudTaskAction(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // The state that NasCloud::getTaskList asks for: "Active", "Stopped", "Failed", "Finished".
    QString taskStatus() const;
    QString toString() const; // "CloudTaskAction.download"

private:
    Value m_value;
};

// The one group of the cloud task tabs.
class CloudTaskParentAction
{
public:
    enum Value { download };

    constexpr CloudTaskParentAction(Value value = download) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    QString toString() const { return QStringLiteral("DOWNLOAD"); }

private:
    Value m_value;
};
