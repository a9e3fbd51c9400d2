#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// Renames the entry at `absolutePath` to `newName` (a name, not a path),
// toasts the outcome and fires FileRenameEvent on success.
QCoro::Task<bool> fileRename(QString absolutePath, QString newName);
