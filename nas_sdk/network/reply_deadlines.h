#pragma once

// Aborts the replies that miss a deadline: one not sent on a connection within
// its connection time-out, and one through which no byte has moved, either way,
// for its idle time-out. One clock timer serves all of them: a timer per
// request would stay armed for the whole time-out however fast its request ended.
#include "nas_sdk/util/clock.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ReplyDeadlines
{
public:
    ReplyDeadlines() = default;
    ReplyDeadlines(const ReplyDeadlines &) = delete;
    ReplyDeadlines &operator=(const ReplyDeadlines &) = delete;
    ~ReplyDeadlines() { *m_alive = false; }

    struct Limits
    {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds idle;
    };

    // Watches reply until it has finished; when it misses a deadline, calls
    // onTimeout with what it missed, then aborts it.
    void watch(QNetworkReply *reply, Limits limits, std::function<void(QString missed)> onTimeout);

    // The replies held, finished ones not yet let go included.
    std::size_t heldCount() const { return m_watched.size(); }

private:
    struct Activity
    {
        Clock::TimePoint since; // of the start, then of the last byte moved
        bool connected = false; // sent on a connection, or an answer began
        bool finished = false;
    };
    struct Watched
    {
        QPointer<QNetworkReply> reply;
        Limits limits;
        std::shared_ptr<Activity> activity;
        std::function<void(QString)> onTimeout;

        bool ended() const;
        Clock::TimePoint deadline() const;
    };

    void expire();
    void arm();

    std::vector<Watched> m_watched;
    std::optional<Clock::TimePoint> m_armedFor;
    QObject m_timerContext;
    // An abort resumes whoever awaited the reply, at once; that may end the
    // transport that owns this.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
