#pragma once

// What the m3u8 lists ask of the device for one capture or for a whole list.
#include "nas_sdk/struct/m3u8.h"

#include <qcoro/qcorotask.h>

class DownloadSdk;

namespace m3u8_actions {

// "start", "stop" or "close" for the capture; the outcome is only logged.
QCoro::Task<bool> setStatus(QString action, SdkM3u8Item item);

// Removes a capture. A finished one's file goes too when `deleteFile` is set
// and its path is made of plain names; an active one's file always stays.
QCoro::Task<> remove(SdkM3u8Item item, bool finished, bool deleteFile);

// Clears every capture of the completed list (done, error) or of the active
// one (start, stop, pending, complete) under the loading overlay.
QCoro::Task<> clearAll(DownloadSdk &sdk, bool completed);

} // namespace m3u8_actions
