#pragma once

// The download-folder expansion worker: lists each waiting download folder job
// on the device, page by page, and adds its entries as child jobs, one level
// at a time; sub-folders are expanded when their own job is picked.
#include "nas_sdk/database/dao/job_detail.h"
#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/struct/file_item.h"
#include "nas_sdk/util/executor.h"
#include "nas_sdk/worker/worker_io.h"

#include <QObject>

#include <memory>

class DownloadFolderServiceIsolate : public WorkerIsolate
{
public:
    static constexpr auto serviceName = u"DownloadFolderServiceIsolate";
    static constexpr auto workerName = u"DownloadFolderService";
    static constexpr qint64 pageSize = 100;
    // A listing never takes more pages than this (a million entries).
    static constexpr qint64 maxPages = 10000;

    explicit DownloadFolderServiceIsolate(const WorkerSendPort &workerSendPort);
    ~DownloadFolderServiceIsolate() override;

    // The error kind of a failed listing reply; always throws TaskException.
    [[noreturn]] static void throwResponseError(const QString &msg, bool signedIn);

private:
    QCoro::Task<> expansionStep();
    QCoro::Task<QList<SdkFileItem>> listFolder(JobDetail folder);

    QObject m_context;
    Executor m_checkExecutor;
    std::unique_ptr<QueryWatch<std::optional<JobDetail>>> m_waitingWatch;
};
