/*
 * Receives a service's messages on its own port and passes them to the overridable onTask(). A
 * WorkerTask goes through answer(), which sends the result or the error to the task's reply port;
 * a registration is stored in m_listeners and goes through welcome(), which only logs a failure.
 * onMessage() awaits neither coroutine, so other messages can be handled while one is suspended.
 */
#include "nas_sdk/worker/worker_io.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/guard.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"

WorkerIsolate::WorkerIsolate(const WorkerSendPort &workerSendPort)
    : m_receivePort(std::make_unique<ReceivePort>([this](const PortMessage &message) { onMessage(message); }))
{
    // Registered before the port is sent, so other workers can already find the service by name
    // when its starter learns of it.
    PortRegistry::registerPort(workerSendPort.serviceName, m_receivePort->sendPort());
    m_listeners[workerSendPort.id] = workerSendPort.replyPort;
    workerSendPort.replyPort.send(m_receivePort->sendPort());
}

WorkerIsolate::~WorkerIsolate() = default;

QCoro::Task<std::any> WorkerIsolate::onTask(std::shared_ptr<const Message>)
{
    co_return std::any{};
}

void WorkerIsolate::onMessage(const PortMessage &message)
{
    if (const auto *registration = std::any_cast<IsolateRegisterMessage>(&message)) {
        m_listeners[registration->id] = registration->port;
        welcome(std::make_shared<const IsolateRegisterMessage>(*registration));
    } else if (const auto *task = std::any_cast<WorkerTask>(&message)) {
        answer(*task);
    }
}

// Takes the task by value: the caller does not wait, so a reference could dangle after the first
// suspension.
QCoro::Task<> WorkerIsolate::answer(WorkerTask task)
{
    std::exception_ptr error;
    try {
        refuseWorkWhileStopping();
        QCoro::Task<std::any> work = onTask(task.message);
        std::any result = co_await work;
        task.replyPort.send(WorkerTaskSuccess{{task.id}, std::move(result)});
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    task.replyPort.send(WorkerTaskError{{task.id}, error, QString()});
}

QCoro::Task<> WorkerIsolate::welcome(std::shared_ptr<const IsolateRegisterMessage> registration)
{
    try {
        QCoro::Task<std::any> work = onTask(std::move(registration));
        co_await work;
    } catch (...) {
        Log::e(QStringLiteral("service hook failed on registration: ") + describeError(std::current_exception()));
    }
}
