#pragma once

#include "nas_sdk/worker/message.h"
#include "nas_sdk/worker/pending_tasks.h"
#include "nas_sdk/worker/port.h"

#include <QFuture>
#include <QString>
#include <qcoro/qcorofuture.h>

#include <functional>
#include <memory>

class WorkerIsolate;

// The caller side of a named service that runs in a worker of its own: one
// object per service in every worker that uses the service, used on that
// worker's thread only. In the main thread, initIsolate() starts the
// service's worker; in any other worker it finds the running service by its
// registry name.
class Worker
{
public:
    // Builds the service object inside the new worker, on that worker's thread.
    using Entry = std::function<std::unique_ptr<WorkerIsolate>(WorkerSendPort)>;

    // `serviceName`: the registry name of the service's port ("UploadServiceIsolate").
    // `workerName`: the debugging name of the worker that the main thread starts,
    // the class name of the caller side ("UploadService").
    Worker(QString serviceName, QString workerName);
    virtual ~Worker();
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    const QString &serviceName() const { return m_serviceName; }
    const QString &id() const { return m_id; }

    // Completes once the service's port is known. Every call shares the outcome of
    // the first one. Outside the main thread, fails with AssertionError "服务未启动"
    // when no service is registered under the name; fails with the entry's error
    // when the service could not be built.
    QFuture<void> initIsolate(Entry entry);

    // Sends `message` to the service as a task; the future gets the task's result
    // or its error. Fails with AssertionError "服务未启动" before the service's port
    // is known and once the workers are stopping.
    QFuture<std::any> createTask(std::shared_ptr<const Message> message);

protected:
    // Handler of this side's port: the service's port, and answers to our tasks.
    // Anything else is ignored.
    virtual void onMessage(const PortMessage &message);

private:
    void finishStart(std::exception_ptr error);

    QString m_serviceName;
    QString m_workerName;
    QString m_id;
    std::unique_ptr<ReceivePort> m_receivePort;
    SendPort m_sendPort;
    std::shared_ptr<QPromise<void>> m_started;
    PendingTasks m_tasks;
};
