#include "nas_pc/pages/file/folder_new.h"

QString newFolderPath(const QString &parentPath, const QString &name)
{
    return parentPath + name;
}

QCoro::Task<std::optional<QString>> createFolder(QString, QString)
{
    co_return std::nullopt;
}
