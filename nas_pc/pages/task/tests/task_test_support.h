#pragma once

// The transfer page against the signed-in owner's task store and the fake
// device, on virtual time: a window with its dialog host, the page's
// controllers, jobs seeded straight into the store.
#include "connected_sdk_support.h"
#include "nas_sdk/database/dao/job_detail.h"

#include <QWidget>

#include <functional>
#include <memory>

class TaskFileOptSdk;
class TaskPage;
class TaskSdk;

class TaskPageEnvironment
{
public:
    TaskPageEnvironment();
    ~TaskPageEnvironment();

    static ConnectedSdk &sdk() { return ConnectedSdk::instance(); }
    static fixture::FakeDevice &device() { return sdk().nas().device(); }

    QWidget &window() { return *m_window; }
    TaskSdk &taskSdk() { return *m_taskSdk; }
    TaskFileOptSdk &operations() { return *m_operations; }
    // The page, built on first use and shown in the window.
    TaskPage &page();

    // A task with its root job, in the state given; its root job's id.
    qint64 seed(JobAction action, const QString &name, bool isFile, TaskletStatus status, qint64 size = 1000,
                qint64 done = 0, const QString &error = {});
    // Files below a folder job, all in `status`.
    void seedChildren(qint64 folderJobId, int count, TaskletStatus status);
    QList<JobDetail> tasks(QList<JobAction> actions = {}, QList<TaskletStatus> statuses = {});

    // Runs the event loop, moving virtual time a little at a time, until `done` holds.
    bool waitFor(const std::function<bool()> &done);
    // Closes the open dialog of `tag` with `result`, once it is open.
    bool answer(const QString &tag, const QVariant &result);
    // Every toast shown since the last call.
    QStringList takeToasts();

private:
    std::unique_ptr<QWidget> m_window;
    TaskSdk *m_taskSdk;
    TaskFileOptSdk *m_operations;
    TaskPage *m_page = nullptr;
    std::unique_ptr<SdkTimeForDevice> m_deviceTime;
};
