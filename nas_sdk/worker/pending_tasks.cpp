/*
 * Matches the answers of a service to the futures handed out for its requests. create() files a
 * promise under a fresh id before it sends the request, and settle() finds that promise again by
 * the id in the answer. Promises still unanswered when the object is destroyed end with an error,
 * so their futures do not stay pending.
 */
#include "nas_sdk/worker/pending_tasks.h"

#include <QUuid>

PendingTasks::~PendingTasks()
{
    for (auto &[id, task] : m_tasks) {
        task.completer->setException(std::make_exception_ptr(
            std::runtime_error("task " + id.toStdString() + " abandoned: its caller is gone")));
        task.completer->finish();
    }
}

QFuture<std::any> PendingTasks::create(const SendPort &service, std::shared_ptr<const Message> message,
                                       const SendPort &replyPort)
{
    QString id;
    do {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    } while (m_tasks.count(id) > 0);

    auto completer = std::make_shared<QPromise<std::any>>();
    completer->start();
    QFuture<std::any> future = completer->future();
    m_tasks.emplace(id, InternalTask{{id}, completer});
    // A refused send means that no answer can come, so the entry is removed and the caller
    // receives a future that has already failed.
    if (!service.send(WorkerTask{{id}, std::move(message), replyPort})) {
        m_tasks.erase(id);
        completer->setException(std::make_exception_ptr(std::runtime_error("service worker is gone")));
        completer->finish();
    }
    return future;
}

bool PendingTasks::settle(const PortMessage &reply)
{
    if (const auto *success = std::any_cast<WorkerTaskSuccess>(&reply)) {
        auto task = m_tasks.find(success->id);
        if (task == m_tasks.end())
            return false;
        // This copy keeps the promise alive after its entry is erased. The entry goes first, so
        // code that reacts to the finished future no longer finds the task pending.
        auto completer = task->second.completer;
        m_tasks.erase(task);
        completer->addResult(success->result);
        completer->finish();
        return true;
    }
    if (const auto *failure = std::any_cast<WorkerTaskError>(&reply)) {
        auto task = m_tasks.find(failure->id);
        if (task == m_tasks.end())
            return false;
        auto completer = task->second.completer;
        m_tasks.erase(task);
        // A failure that carries a null error still has to fail the future, so a general error
        // takes its place.
        completer->setException(failure->error ? failure->error
                                               : std::make_exception_ptr(std::runtime_error("task failed")));
        completer->finish();
        return true;
    }
    return false;
}
