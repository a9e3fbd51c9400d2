#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// The folder an archive extracts to: its path without the extension.
QString unzipTargetFolder(const QString &archivePath);

// Extracts an archive into a new folder beside it and follows the device
// task; fires FileUnzipEvent when following ends.
QCoro::Task<> fileUnzip(QString archivePath, bool needConfirm = false);
