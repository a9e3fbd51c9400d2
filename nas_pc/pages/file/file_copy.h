#pragma once

#include "nas_pc/pages/file/file_operation_options.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

// Copies device paths into a folder of the user's space and follows the
// device task; fires FileCopyEvent when following ends.
QCoro::Task<> fileCopy(QStringList paths, FileCopyOptions options = {});

// Under select-all: when the target lies inside the selected folder `source`,
// appends the name of the selected entry that holds it to `excludeList`, so
// that nothing is copied or moved into itself.
void excludeFolderPath(const QString &source, const QString &target, QStringList &excludeList);
