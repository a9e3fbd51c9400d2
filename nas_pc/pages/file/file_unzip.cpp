#include "nas_pc/pages/file/file_unzip.h"

QString unzipTargetFolder(const QString &archivePath)
{
    return archivePath;
}

QCoro::Task<> fileUnzip(QString, bool)
{
    co_return;
}
