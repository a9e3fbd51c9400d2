#pragma once

#include "nas_sdk/worker/port.h"

#include <QPromise>
#include <QString>

#include <any>
#include <exception>
#include <memory>
#include <stdexcept>

// The records that pass between the caller side of a service (Worker) and its
// service side (WorkerIsolate). They travel through ports by value; a request
// inside a WorkerTask is shared and immutable.

// Base of every request sent to a service worker. Services tell requests apart
// with dynamic_cast on the message of a WorkerTask.
struct Message
{
    virtual ~Message() = default;
};

// Base of the task records; `id` is unique among the pending tasks of its caller.
struct Task
{
    QString id;
};

// caller -> service: run `message` and answer to `replyPort`.
struct WorkerTask : Task
{
    std::shared_ptr<const Message> message;
    SendPort replyPort;
};

// service -> replyPort: the task succeeded; `result` may be empty (null).
struct WorkerTaskSuccess : Task
{
    std::any result;
};

// service -> replyPort: the task failed. The error is shared, never changed.
// `stack` is empty: C++ errors carry no trace.
struct WorkerTaskError : Task
{
    std::exception_ptr error;
    QString stack;
};

// Kept by the caller while its task is pending; never sent.
struct InternalTask : Task
{
    std::shared_ptr<QPromise<std::any>> completer;
};

// What a starting Worker tells its new service worker about itself.
struct WorkerSendPort
{
    QString id;
    QString serviceName;
    SendPort replyPort;
};

// The start argument of a new service worker.
struct WorkerInitMessage
{
    WorkerSendPort port;
};

// caller in another worker -> service: add me as a listener.
struct IsolateRegisterMessage : Message
{
    IsolateRegisterMessage(QString id, SendPort port)
        : id(std::move(id))
        , port(std::move(port))
    {
    }
    QString id;
    SendPort port;
};

// The error of a failed precondition, such as asking for a service that was not started.
class AssertionError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// What an AssertionError says when a service is asked while it does not run.
inline constexpr char serviceNotStarted[] = "服务未启动";
