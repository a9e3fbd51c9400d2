#pragma once

// USB drives plugged into the device.
#include "nas_sdk/struct/usb.h"

#include <qcoro/qcorotask.h>

class NasUsb
{
public:
    static QCoro::Task<SdkResponse<SdkFileUsbData>> getFileUsbInfo();
};
