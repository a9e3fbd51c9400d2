#pragma once

// Messages that the device's chat robot saved.
#include "nas_sdk/struct/model_readers.h"
#include "nas_sdk/struct/object.h"
#include "nas_sdk/struct/playable_item.h"

// The content of one message. "absolute_path" and "file_name" are read by key.
class SdkWxMsgData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString content() const { return getString("content"); } // of a text message
    QString title() const { return getString("title"); }     // of a link
    QString description() const { return getString("description"); }
    // Opened in the system browser: only http and https links are handed out.
    QString link_url() const { return webUrlOrEmpty(getString("link_url")); }
    QString image_url() const { return getString("image_url"); }
    double latitude() const { return coordinate("latitude"); }
    double longitude() const { return coordinate("longitude"); }
    qint64 duration() const { return getInt("duration"); }
    qint64 file_size() const { return getInt("file_size"); } // bytes
    QString file_ext_name() const { return getString("file_ext_name"); }

private:
    // A coordinate that is not a number reads as 0.0 instead of failing the page.
    double coordinate(std::string_view key) const;
};

// One saved message; the viewer and player open it as a picture.
class SdkWxMsgListItem : public SdkObject, public PlayableItem
{
public:
    using SdkObject::SdkObject;

    qint64 itemid() const { return getInt("itemid"); }
    // "text", "image", "video", "emotion", "link", "file", "voice" or "location".
    QString msgtype() const { return getString("msgtype"); }
    // A text message keeps its content under "text", every other kind under "image".
    SdkWxMsgData data() const;
    QString uname() const override { return getString("uname"); }
    QString absolutePath() const override { return data().getString("absolute_path"); }
    FileTypes fileType() const override { return FileTypes::pic; }
    bool livp() const override { return false; }

    // Set by the preview page: show the full-size picture.
    bool origin() const { return getBool("origin"); }
    void setOrigin(bool origin) { set("origin", origin); }
    qint64 downloadStatus() const { return getInt("status"); }
    void setDownloadStatus(qint64 status) { set("status", status); }
};
