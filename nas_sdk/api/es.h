#pragma once

// The device's search index.
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/total_list.h"

#include <qcoro/qcorotask.h>

class NasES
{
public:
    // One page of 50 hits for the text q, over the whole device.
    static QCoro::Task<SdkResponse<SdkTotalList<SdkSearchFileItem>>> file(QString q, qint64 page);
};
