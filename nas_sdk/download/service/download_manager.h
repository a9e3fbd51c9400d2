#pragma once

// The five transfer workers and their start, once, from the global
// initialisation. Each runs in a worker of its own and cooperates with the
// others only through the task store, whose rows the user interface writes and
// the workers watch; no message is ever sent to them.
#include "nas_sdk/download/service/backup_service.h"
#include "nas_sdk/download/service/download_folder_service.h"
#include "nas_sdk/download/service/download_service.h"
#include "nas_sdk/download/service/upload_folder_service.h"
#include "nas_sdk/download/service/upload_service.h"
#include "nas_sdk/worker/worker.h"

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <optional>

// The caller side of one transfer worker, named after its worker context class.
template<class Isolate>
class TransferService : public Worker
{
public:
    TransferService()
        : Worker(QString::fromUtf16(Isolate::serviceName), QString::fromUtf16(Isolate::workerName))
    {
    }

    QFuture<void> initialize()
    {
        return initIsolate([](WorkerSendPort port) { return std::make_unique<Isolate>(port); });
    }
};

using DownloadService = TransferService<DownloadServiceIsolate>;
using UploadService = TransferService<UploadServiceIsolate>;
using UploadFolderService = TransferService<UploadFolderServiceIsolate>;
using DownloadFolderService = TransferService<DownloadFolderServiceIsolate>;

class DownloadManager
{
public:
    // The main thread's manager, made on first use.
    static DownloadManager &instance();

    // Starts the workers one after the other, each waited for: download, upload,
    // backup (where supported), upload folder, download folder. Later calls wait
    // for the first one; a worker that cannot start fails it.
    QCoro::Task<> ensureInitialized();

private:
    QCoro::Task<> initializeAll();

    DownloadService m_downloadService;
    UploadService m_uploadService;
    PhotoManagerReloadExecutor m_photoManagerReload;
    BackupService m_backupService;
    UploadFolderService m_uploadFolderService;
    DownloadFolderService m_downloadFolderService;
    std::optional<QFuture<void>> m_initialized;
};
