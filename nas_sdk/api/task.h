#pragma once

// The device's own background file tasks (copy, move, delete, unzip).
#include "nas_sdk/struct/file_task.h"

#include <qcoro/qcorotask.h>

#include <QList>

class NasTask
{
public:
    static QCoro::Task<SdkResponse<SdkFormattingInfo>> getTempTaskDetail(QString task);
    static QCoro::Task<SdkResponse<QList<SdkFormattingInfo>>> getOperationTaskList();
    static QCoro::Task<SdkResponse<QString>> cancelTask(QString task);
};
