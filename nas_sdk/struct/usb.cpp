/*
 * Turns USB replies into typed lists of drives and partitions; devices() drops each drive's member
 * name and keeps its value.
 */
#include "nas_sdk/struct/usb.h"

#include "nas_sdk/struct/model_readers.h"

QList<SdkFileUsbPart> SdkFileUsbPart::getPartList(Json json)
{
    return everyElementList<SdkFileUsbPart>(std::move(json));
}

QList<SdkFileUsbChildInfo> SdkFileUsbInfo::devices() const
{
    QList<SdkFileUsbChildInfo> devices;
    for (const auto &[name, device] : toJson().items())
        devices.append(SdkFileUsbChildInfo(device));
    return devices;
}
