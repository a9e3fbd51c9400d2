#include "nas_pc/pages/file/file_copy.h"

QCoro::Task<> fileCopy(QStringList, FileCopyOptions)
{
    co_return;
}

void excludeFolderPath(const QString &, const QString &, QStringList &) {}
