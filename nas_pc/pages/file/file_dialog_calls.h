#pragma once

// Where the file views open the rename, new-folder and detail dialogs.
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class SdkFileItem;

// The rename dialog of the entry (tag "rename"), not awaited.
void showFileRename(const SdkFileItem &item);
// The detail dialog of the entry, centred (tag "fileDetail").
void showFileDetail(const SdkFileItem &item);
// The new-folder dialog for `parentPath`: the created folder's path, or
// nothing when it was cancelled.
QCoro::Task<std::optional<QString>> askFolderNew(QString parentPath);
