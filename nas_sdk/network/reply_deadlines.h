#pragma once

// Aborts the replies that have not been sent on a connection within the
// connection time-out. One clock timer serves all of them: a timer per request
// would stay armed for the whole time-out however fast its request ended.
#include "nas_sdk/util/clock.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class ConnectDeadlines
{
public:
    explicit ConnectDeadlines(std::chrono::milliseconds timeout);

    // Watches reply until it has been sent or has finished; when the time-out
    // passes first, calls onTimeout and aborts the reply.
    void watch(QNetworkReply *reply, std::function<void()> onTimeout);

private:
    struct Watched
    {
        QPointer<QNetworkReply> reply;
        Clock::TimePoint deadline;
        std::function<void()> onTimeout;
        std::shared_ptr<bool> settled; // sent on a connection, or finished
    };

    void dropSettled();
    void expire();
    void arm();

    std::chrono::milliseconds m_timeout;
    std::deque<Watched> m_watched; // by deadline: every request has the same time-out
    bool m_armed = false;
    QObject m_timerContext;
};
