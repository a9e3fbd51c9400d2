#pragma once

#include "nas_pc/pages/corvel/qv_info.h"

#include <qcoro/qcorotask.h>

class NasTaskUtils
{
public:
    // The membership of the signed-in account; fails on a reply without "data"
    // or whose "status" is not a boolean.
    static QCoro::Task<SdkResponse<QVInfo>> getqvMemberInfo();
};
