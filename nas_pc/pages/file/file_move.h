#pragma once

#include "nas_pc/pages/file/file_operation_options.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

// Moves device paths into a folder and follows the device task; fires
// FileMoveEvent when following ends.
QCoro::Task<> fileMove(QStringList paths, FileMoveOptions options = {});
