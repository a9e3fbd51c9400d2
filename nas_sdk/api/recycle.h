/*
 * Declares the recycle bin calls as static methods without shared state; getAll returns typed
 * entries, and the calls that change the bin return the reply's data as text.
 */
#pragma once

// The device's recycle bin.
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/struct/total_list.h"

#include <qcoro/qcorotask.h>

#include <QList>

class NasRecycle
{
public:
    using Plain = SdkResponse<QString>;

    static QCoro::Task<SdkResponse<SdkTotalList<SdkRecycleAllItem>>> getAll(qint64 page, qint64 size);
    static QCoro::Task<Plain> restore(QString dstDir, QList<qint64> recycleIds);
    static QCoro::Task<Plain> remove(QList<qint64> recycleIds);
    static QCoro::Task<Plain> clearAll();
};
