/*
 * Fetches the data on plugged-in USB drives with one parameterless GET.
 */
#include "nas_sdk/api/usb.h"

#include "nas_sdk/api/nas_call.h"

QCoro::Task<SdkResponse<SdkFileUsbData>> NasUsb::getFileUsbInfo()
{
    return nasCall<SdkFileUsbData>(NasRequest::get(QStringLiteral("/usb/getUSBInfo")));
}
