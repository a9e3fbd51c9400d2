#pragma once

// The run sequence of one transfer job and the error kinds its failures write.
#include "nas_sdk/database/dao/job_detail.h"

#include <qcoro/qcorotask.h>

#include <exception>

class TaskDao;

// onStart, transform, onFinished; any failure goes to onError. run() never fails.
class TaskBaseAtom
{
public:
    explicit TaskBaseAtom(JobDetail job) : m_job(std::move(job)) {}
    virtual ~TaskBaseAtom() = default;

    const JobDetail &job() const { return m_job; }
    // Runs the job; never fails.
    QCoro::Task<> run();
    // The last run ended without an error.
    bool isComplete() const { return m_complete; }

protected:
    virtual QCoro::Task<> onStart() = 0;
    virtual QCoro::Task<> transform() = 0;
    virtual QCoro::Task<> onFinished() = 0;
    virtual QCoro::Task<> onError(std::exception_ptr error) = 0;

    JobDetail m_job;
    bool m_complete = false;
};

// Job status writes of the run sequence: running at the start, complete at the
// end, and the job's error kind for a failure.
class TaskAtom : public TaskBaseAtom
{
public:
    TaskAtom(JobDetail job, TaskDao &taskDao) : TaskBaseAtom(std::move(job)), m_taskDao(taskDao) {}

protected:
    QCoro::Task<> onStart() override;
    QCoro::Task<> onFinished() override;
    QCoro::Task<> onError(std::exception_ptr error) override;

    TaskDao &m_taskDao;
};
