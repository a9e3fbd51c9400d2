#pragma once

#include <QObject>

#include <any>
#include <functional>
#include <memory>

// Message passing between worker threads.
//
// A message is any copyable value carried in a std::any: define a plain struct
// for each kind of message and send it by value, e.g.
//
//     struct ProbeDone { QUrl uri; };
//     port.send(ProbeDone{uri});
//     ...
//     if (const auto *done = std::any_cast<ProbeDone>(&message)) { ... }
//
// The receiver gets its own copy. Larger data that must not be copied goes as
// std::shared_ptr<const T>: shared, and never changed once sent. A SendPort is
// itself a message (that is how a worker tells another where to reach it).
using PortMessage = std::any;

namespace port_detail {
struct Endpoint;
}

// A copyable handle to a ReceivePort living on some thread. Any thread may send.
class SendPort
{
public:
    SendPort() = default;

    // Whether the port was ever connected to a receiver.
    bool isValid() const { return m_endpoint != nullptr; }

    // Posts `message` to the receiver's thread, where its handler runs on a later
    // turn of that thread's event loop, in sending order. Returns false, dropping
    // the message, when the receiver is gone or the port is not valid.
    bool send(PortMessage message) const;

    friend bool operator==(const SendPort &a, const SendPort &b) { return a.m_endpoint == b.m_endpoint; }

private:
    friend class ReceivePort;
    explicit SendPort(std::shared_ptr<port_detail::Endpoint> endpoint);

    std::shared_ptr<port_detail::Endpoint> m_endpoint;
};

// The receiving side of a port: lives on the thread that creates it and calls
// its handler there for every message. An error raised by the handler is
// logged and does not stop later messages. Destroying it closes the port.
class ReceivePort : public QObject
{
public:
    using Handler = std::function<void(const PortMessage &)>;

    explicit ReceivePort(Handler handler);
    ~ReceivePort() override;

    SendPort sendPort() const;

protected:
    bool event(QEvent *event) override;

private:
    Handler m_handler;
    std::shared_ptr<port_detail::Endpoint> m_endpoint;
};
