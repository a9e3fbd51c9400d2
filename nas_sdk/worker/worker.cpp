/*
 * Connects a caller to a named service and turns the messages sent to it into futures.
 * initIsolate() opens the reply port, then either registers with a service found in PortRegistry
 * or starts a thread whose service object sends its port back. onMessage() takes in that port, the
 * task answers and a build failure, and finishStart() settles the shared start future.
 * createTask() needs m_sendPort, so it fails until one of these paths has set it.
 */
#include "nas_sdk/worker/worker.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/thread_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_io.h"
#include "nas_sdk/worker/worker_thread.h"

#include <QUuid>

namespace {

// Sent by a new worker whose service could not be built.
struct WorkerStartFailed
{
    std::exception_ptr error;
};

template<class T>
QFuture<T> failedFuture(std::exception_ptr error)
{
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    promise.setException(std::move(error));
    promise.finish();
    return future;
}

} // namespace

Worker::Worker(QString serviceName, QString workerName)
    : m_serviceName(std::move(serviceName))
    , m_workerName(std::move(workerName))
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Worker::~Worker()
{
    // Ends a start that is still pending with an error for those awaiting it; without a start, or
    // after a finished one, this does nothing.
    finishStart(std::make_exception_ptr(std::runtime_error("worker caller destroyed while starting")));
}

QFuture<void> Worker::initIsolate(Entry entry)
{
    // m_started also marks that a start was made: a later call gets the same future, even a failed
    // one, and its entry is dropped.
    if (m_started)
        return m_started->future();
    m_started = std::make_shared<QPromise<void>>();
    m_started->start();
    QFuture<void> started = m_started->future();
    m_receivePort = std::make_unique<ReceivePort>([this](const PortMessage &message) { onMessage(message); });

    if (!ThreadContext::isMainThread()) {
        const SendPort service = PortRegistry::lookup(m_serviceName);
        // The service sends no port back to a caller that registers, so the looked-up port is kept
        // as soon as the send succeeds.
        if (service.send(IsolateRegisterMessage(m_id, m_receivePort->sendPort()))) {
            m_sendPort = service;
            finishStart(nullptr);
        } else {
            finishStart(std::make_exception_ptr(AssertionError(serviceNotStarted)));
        }
        return started;
    }

    const WorkerInitMessage init{WorkerSendPort{m_id, m_serviceName, m_receivePort->sendPort()}};
    // Captures copies and not `this`, because the lambda runs on the new thread.
    startWorkerThread(m_workerName, [entry = std::move(entry), init] {
        try {
            ThreadContext::current().set<WorkerIsolate>(entry(init.port));
        } catch (...) {
            init.port.replyPort.send(WorkerStartFailed{std::current_exception()});
            throw;
        }
    });
    return started;
}

QFuture<std::any> Worker::createTask(std::shared_ptr<const Message> message)
{
    if (!m_sendPort.isValid() || workersAreStopping())
        return failedFuture<std::any>(std::make_exception_ptr(AssertionError(serviceNotStarted)));
    return m_tasks.create(m_sendPort, std::move(message), m_receivePort->sendPort());
}

void Worker::onMessage(const PortMessage &message)
{
    if (const auto *port = std::any_cast<SendPort>(&message)) {
        if (m_sendPort.isValid()) {
            Log::e(QStringLiteral("%1 got a second service port; keeping the first").arg(m_serviceName));
            return;
        }
        m_sendPort = *port;
        finishStart(nullptr);
        return;
    }
    if (m_tasks.settle(message))
        return;
    if (const auto *failed = std::any_cast<WorkerStartFailed>(&message))
        finishStart(failed->error);
}

void Worker::finishStart(std::exception_ptr error)
{
    // The first outcome wins, since a promise can be finished only once.
    if (!m_started || m_started->future().isFinished())
        return;
    if (error)
        m_started->setException(std::move(error));
    m_started->finish();
}
