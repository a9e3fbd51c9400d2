#pragma once

// Entries of the device's file tree: listings, search hits, the recycle bin
// and shared entries.
#include "nas_sdk/struct/file_types.h"
#include "nas_sdk/struct/object.h"
#include "nas_sdk/struct/playable_item.h"

#include <QList>

// One file or folder of a listing.
class SdkFileItem : public SdkObject, public PlayableItem
{
public:
    using SdkObject::SdkObject;

    QString fileName() const override { return getString("file_name"); }
    QString absolutePath() const override { return getString("absolute_path"); }
    QString absolutePathParent() const { return getString("absolute_path_parent"); }
    QString uname() const override { return getString("uname"); }
    FileTypes fileType() const override { return FileTypes::from(getString("file_type")); }
    bool livp() const override { return getBool("has_livp"); }
    bool isFile() const { return getBool("is_file"); }
    bool isDual() const { return getBool("is_dual"); }
    bool isShared() const { return getBool("is_shared"); }
    bool isSystem() const { return getBool("is_sys_dir"); }
    bool isUSB() const { return getBool("is_usb"); }
    bool is_doveri() const { return getBool("is_doveri"); }
    QString createTime() const { return getString("create_time"); }
    QString modifyTime() const { return getString("modify_time"); }
    QString filePath() const { return getString("file_path"); }
    QString address() const { return getString("address"); }
    qint64 height() const { return getInt("height"); }
    qint64 width() const { return getInt("width"); }
    // The pages' download state of the entry.
    qint64 downloadStatus() const { return getInt("status"); }

    void setFileName(const QString &name) { set("file_name", name); }
    void setAbsolutePath(const QString &path) { set("absolute_path", path); }
    void setCreateTime(const QString &time) { set("create_time", time); }
    void setModifyTime(const QString &time) { set("modify_time", time); }
    void setFileSize(qint64 size) { set("file_size", size); }
    void setDownloadStatus(qint64 status) { set("status", status); }
};

// A search hit, and the answer of NasFS::fileInfo.
class SdkSearchFileItem : public SdkFileItem
{
public:
    using SdkFileItem::SdkFileItem;
};

// One entry of the recycle bin.
class SdkRecycleAllItem : public SdkFileItem
{
public:
    using SdkFileItem::SdkFileItem;

    qint64 recycle_id() const { return getInt("recycle_id"); }
    QString org_path() const { return getString("org_path"); }
    QString delete_time() const { return getString("delete_time"); }
    qint64 left_days() const { return getInt("left_days"); }
    // The bin names the kind "ftype".
    FileTypes fileType() const override { return FileTypes::from(getString("ftype")); }
    QString fileExtName() const { return getString("file_ext_name"); }
    qint64 file_size() const { return getInt("file_size"); }
    QString filename() const { return getString("file_name"); }
};

// One entry shared with the other users of the device.
class SdkShareListItem : public SdkFileItem
{
public:
    using SdkFileItem::SdkFileItem;

    // Shared entries carry their name under "name".
    QString fileName() const override { return getString("name"); }
    QString name() const { return getString("name"); }
    QString ftype() const { return getString("ftype"); }
    QString nick_name() const { return getString("nick_name"); }
    QString file_path() const { return getString("file_path"); }
    QString absolute_path() const { return getString("absolute_path"); }

    // The object elements of an array, in order; others skipped.
    static QList<SdkShareListItem> getListList(Json json);
};
