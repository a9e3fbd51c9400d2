#pragma once

#include "nas_sdk/worker/message.h"

#include <QFuture>
#include <qcoro/qcorofuture.h>

#include <map>

// The tasks that one caller has sent to a service and not yet seen answered.
// Used on the caller's thread only.
class PendingTasks
{
public:
    PendingTasks() = default;
    // Fails every task still pending: nobody would ever answer it.
    ~PendingTasks();
    PendingTasks(const PendingTasks &) = delete;
    PendingTasks &operator=(const PendingTasks &) = delete;

    // Sends `message` to `service` as a WorkerTask with a fresh id whose answer
    // goes to `replyPort`; the future gets the task's result or error.
    QFuture<std::any> create(const SendPort &service, std::shared_ptr<const Message> message,
                             const SendPort &replyPort);

    // Settles the pending task that a WorkerTaskSuccess or WorkerTaskError names.
    // Returns false for any other message and for ids that are not pending
    // (answers to other callers, or late duplicates), which are ignored.
    bool settle(const PortMessage &reply);

    std::size_t size() const { return m_tasks.size(); }

private:
    std::map<QString, InternalTask> m_tasks;
};
