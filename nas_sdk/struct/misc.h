#pragma once

// Models of the device's system and miscellaneous calls: performance,
// hardware, unit settings, messages, the viewing history and shortcuts.
#include "nas_sdk/struct/object.h"
#include "nas_sdk/struct/playable_item.h"

#include <QList>

#include <utility>

class SdkPerformanceParameters : public SdkObject
{
public:
    using SdkObject::SdkObject;

    double cpu_percent_idle() const;
    double cpu_temperature() const;
    double mem_percent_util() const;
    double disk_percent_util() const;
    double disk_temperature() const;
};

class SdkHardwareInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    // The [name, value] pairs of "list", in order; a later pair with the same
    // name replaces the value at the first one's place. Elements that are not
    // pairs of texts are skipped.
    QList<std::pair<QString, QString>> info() const;
};

// The unit settings; the hardware page treats 1 as set.
class SdkDevInfoList : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 light() const { return getInt("light"); }
    qint64 fanAuto() const { return getInt("fan_auto"); }
    qint64 diskSleep() const { return getInt("disk_sleep"); }
};

class SdkMessageList : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString title() const { return getString("title"); }
    QString body() const { return getString("body"); }

    // One model per element of an array; an empty list for any other value.
    static QList<SdkMessageList> getMessageListList(Json json);
};

// One picture of a history entry.
class SdkRecentHistoryPicture : public SdkObject, public PlayableItem
{
public:
    using SdkObject::SdkObject;

    static SdkRecentHistoryPicture create(const QString &uname, const QString &absolutePath, bool livp);

    QString uname() const override { return getString("path_uname"); }
    QString absolutePath() const override { return getString("absolute_path"); }
    bool livp() const override { return getBool("has_livp"); }
    FileTypes fileType() const override { return FileTypes::from(getString("file_type")); }

    // The same picture: the same owner and path, whatever the live-photo flag.
    friend bool operator==(const SdkRecentHistoryPicture &a, const SdkRecentHistoryPicture &b)
    {
        return a.uname() == b.uname() && a.absolutePath() == b.absolutePath();
    }
};
size_t qHash(const SdkRecentHistoryPicture &picture, size_t seed = 0);

// One entry of the recently viewed history: a film or a group of pictures.
class SdkRecentHistoryItem : public SdkObject, public PlayableItem
{
public:
    using SdkObject::SdkObject;

    qint64 history_id() const { return getInt("history_id"); }
    qint64 type() const { return getInt("type"); } // 4 a group of pictures, 5 a film
    qint64 pos() const { return getInt("pos"); }   // play position in seconds
    QString term_model() const { return getString("term_model"); }
    QString uname() const override { return getString("path_uname"); }
    QString absolutePath() const override { return getString("absolute_path"); }
    bool livp() const override { return getBool("has_livp"); }
    FileTypes fileType() const override { return FileTypes::video; }
    // The object elements of "pictureL", in order.
    QList<SdkRecentHistoryPicture> pictureL() const;
};

// One shortcut (favourite) of the user.
class SdkShortcutItem : public SdkObject, public PlayableItem
{
public:
    using SdkObject::SdkObject;

    qint64 id() const { return getInt("shortcut_id"); }
    QString uname() const override { return getString("path_uname"); }
    QString fileName() const override { return getString("file_name"); }
    QString filePath() const { return getString("file_path"); }
    QString absolutePath() const override { return getString("absolute_path"); }
    QString fileExtName() const { return getString("file_ext_name"); }
    qint64 fileSize() const { return getInt("file_size"); }
    QString modifyTime() const { return getString("modify_time"); }
    FileTypes fileType() const override { return FileTypes::from(getString("file_type")); }
    bool isFile() const { return getBool("is_file"); }
    bool livp() const override { return getBool("has_livp"); }
    qint64 downloadStatus() const { return getInt("status"); }
    void setDownloadStatus(qint64 status) { set("status", status); }
};
