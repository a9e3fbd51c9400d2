#include "nas_pc/pages/file/file_download_io.h"

QCoro::Task<> download(DownloadItem, std::optional<QString>)
{
    co_return;
}

QCoro::Task<> downloadBatch(QList<DownloadItem>)
{
    co_return;
}

QCoro::Task<std::optional<QList<DownloadItem>>> selectionDownloadItems(FileState &)
{
    co_return std::nullopt;
}

QCoro::Task<> upload(QStringList, QString)
{
    co_return;
}
