#pragma once

// Entries shared with the other users of the device.
#include "nas_sdk/struct/file_item.h"

#include <qcoro/qcorotask.h>

#include <QList>

class NasShare
{
public:
    using Plain = SdkResponse<QString>;

    static QCoro::Task<Plain> addToShare(QString path);
    static QCoro::Task<Plain> removeFromShare(QString path);
    static QCoro::Task<SdkResponse<QList<SdkShareListItem>>> getShareFileList(qint64 page, qint64 size);
};
