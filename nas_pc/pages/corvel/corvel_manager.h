#pragma once

#include "nas_core/observable/observable.h"
#include "nas_pc/pages/corvel/qv_info.h"

#include <qcoro/qcorotask.h>

#include <optional>

// The partner membership of the signed-in account, asked once at start-up and
// kept for the whole run.
class CorvelManager
{
public:
    static CorvelManager &instance();

    Observable<bool> isVip{false};
    Observable<int> remainingDay{0};
    std::optional<QVMemberInfo> qvMemberInfo;

    // Never fails: a failure is logged and the values keep what they held.
    QCoro::Task<> ensureInitialized();
    // Whole days until `vipExpireTime`, truncated toward zero; 0 counts as 1.
    // 0 for an empty text; throws std::invalid_argument for a text that is no date.
    int getVipExpireDate(const QString &vipExpireTime);
};
