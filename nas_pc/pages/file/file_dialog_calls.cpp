/*
 * Logs the entry's name or the parent path and opens nothing; askFolderNew completes at once with
 * no path, which callers treat like a cancelled dialog.
 */
#include "nas_pc/pages/file/file_dialog_calls.h"

#include "nas_sdk/struct/file_item.h"

#include <QDebug>

void showFileRename(const SdkFileItem &item)
{
    qInfo() << "rename dialog not available for" << item.fileName();
}

void showFileDetail(const SdkFileItem &item)
{
    qInfo() << "detail dialog not available for" << item.fileName();
}

QCoro::Task<std::optional<QString>> askFolderNew(QString parentPath)
{
    qInfo() << "new-folder dialog not available in" << parentPath;
    co_return std::nullopt;
}
