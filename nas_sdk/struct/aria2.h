#pragma once

// Models of the device's aria2 downloader.
#include "nas_sdk/struct/object.h"

// The counters of the aria2 task list ("result" of the paged reply).
class SdkResultData : public SdkObject
{
public:
    using SdkObject::SdkObject;

    qint64 numActive() const { return getInt("numActive"); }
    qint64 numWaiting() const { return getInt("numWaiting"); }
    qint64 numStoppedTotal() const { return getInt("numStoppedTotal"); }
};
