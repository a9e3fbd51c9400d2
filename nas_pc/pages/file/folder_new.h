#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

// The path of a new folder `name` in `parentPath`.
QString newFolderPath(const QString &parentPath, const QString &name);

// Creates the folder and fires FolderCreateEvent; its path, or nothing when
// the device refused (toasted).
QCoro::Task<std::optional<QString>> createFolder(QString parentPath, QString name);
