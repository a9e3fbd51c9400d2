#pragma once

// The upload-folder expansion worker: turns each waiting upload folder job
// into child jobs, one level at a time (the files and sub-folders found
// directly in the local folder), and makes the folder on the device;
// sub-folders are expanded when their own job is picked. The upload worker
// then uploads the file jobs.
#include "nas_sdk/database/dao/job_detail.h"
#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/util/executor.h"
#include "nas_sdk/worker/worker_io.h"

#include <QObject>

#include <memory>

class UploadFolderServiceIsolate : public WorkerIsolate
{
public:
    static constexpr auto serviceName = u"UploadFolderServiceIsolate";
    static constexpr auto workerName = u"UploadFolderService";

    explicit UploadFolderServiceIsolate(const WorkerSendPort &workerSendPort);
    ~UploadFolderServiceIsolate() override;

private:
    QCoro::Task<> expansionStep();

    QObject m_context;
    Executor m_checkExecutor;
    std::unique_ptr<QueryWatch<std::optional<JobDetail>>> m_waitingWatch;
};
