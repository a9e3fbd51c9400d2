#pragma once

#include "nas_sdk/worker/message.h"
#include "nas_sdk/worker/port.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <map>
#include <memory>

// The service side of a named service: the base of the object that lives in
// the service's worker. Construction (on the worker's thread) registers the
// service's port under its name, replacing an older registration, and sends
// the port to the Worker that started it. Tasks are answered to the port that
// each task names, several at a time.
class WorkerIsolate
{
public:
    explicit WorkerIsolate(const WorkerSendPort &workerSendPort);
    virtual ~WorkerIsolate();
    WorkerIsolate(const WorkerIsolate &) = delete;
    WorkerIsolate &operator=(const WorkerIsolate &) = delete;

    SendPort sendPort() const { return m_receivePort->sendPort(); }

protected:
    // The service's work for one request. The result (empty for none) is sent as
    // WorkerTaskSuccess, an error as WorkerTaskError. Also run once, with the
    // IsolateRegisterMessage, when a caller of another worker registers. The base
    // does nothing and answers nothing.
    virtual QCoro::Task<std::any> onTask(std::shared_ptr<const Message> message);

    // Callers that announced themselves: caller id -> caller's port.
    const std::map<QString, SendPort> &listeners() const { return m_listeners; }

private:
    void onMessage(const PortMessage &message);
    QCoro::Task<> answer(WorkerTask task);
    QCoro::Task<> welcome(std::shared_ptr<const IsolateRegisterMessage> registration);

    std::unique_ptr<ReceivePort> m_receivePort;
    std::map<QString, SendPort> m_listeners;
};
