#pragma once

// USB drives plugged into the device.
#include "nas_sdk/struct/object.h"

#include <QList>

// One partition of a drive. The file browser copies the drive's "model" into it.
class SdkFileUsbPart : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString mountPoint() const { return getString("mountpoint"); } // "" when not mounted
    QString absolutePath() const { return getString("absolute_path"); }
    QString label() const { return getString("label"); }
    QString model() const { return getString("model"); }
    void setModel(const QString &model) { set("model", model); }

    // One partition per element, in order; an element that is not an object gives an empty one.
    static QList<SdkFileUsbPart> getPartList(Json json);
};

class SdkFileUsbDeviceInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QString model() const { return getString("model"); }
};

// One plugged drive.
class SdkFileUsbChildInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    SdkFileUsbDeviceInfo deviceInfo() const { return SdkFileUsbDeviceInfo(getMap("deviceInfo")); }
    QList<SdkFileUsbPart> part() const { return SdkFileUsbPart::getPartList(getList("part")); }
};

// One member per plugged drive, in the device's order.
class SdkFileUsbInfo : public SdkObject
{
public:
    using SdkObject::SdkObject;

    QList<SdkFileUsbChildInfo> devices() const;
};

class SdkFileUsbData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    SdkFileUsbInfo usbInfo() const { return SdkFileUsbInfo(getMap("usbInfo")); }
};
