#pragma once

#include "nas_pc/pages/file/file_operation_options.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>

// How long a delete sent to the background is followed at most.
inline constexpr std::chrono::minutes kBackgroundDeleteFollowLimit{10};

// Deletes device paths into the recycle bin and follows the device task;
// fires FileRemoveEvent when following ends, and again when a delete that the
// user sent to the background has ended on the device.
QCoro::Task<> fileRemove(QStringList paths, FileRemoveOptions options = {});
