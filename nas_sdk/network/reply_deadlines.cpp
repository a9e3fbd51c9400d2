#include "nas_sdk/network/reply_deadlines.h"

#include <algorithm>

namespace {

// A reader that has let the reply's buffer fill holds the bytes back, not the network.
bool bufferFull(const QNetworkReply &reply)
{
    return reply.readBufferSize() > 0 && reply.bytesAvailable() >= reply.readBufferSize();
}

} // namespace

bool ReplyDeadlines::Watched::ended() const
{
    return !reply || activity->finished;
}

Clock::TimePoint ReplyDeadlines::Watched::deadline() const
{
    return activity->since + (activity->connected ? limits.idle : limits.connect);
}

void ReplyDeadlines::watch(QNetworkReply *reply, Limits limits, std::function<void(QString missed)> onTimeout)
{
    auto activity = std::make_shared<Activity>();
    activity->since = Clock::current()->now();
    const auto moved = [activity] {
        activity->connected = true;
        activity->since = Clock::current()->now();
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, moved);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, moved);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [moved](qint64 sent, qint64) {
        if (sent > 0)
            moved();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [activity] { activity->finished = true; });

    // Ended replies go now rather than when the timer fires: a burst of short
    // requests within one time-out would otherwise pile up and be walked at
    // every arming.
    std::erase_if(m_watched, [](const Watched &watched) { return watched.ended(); });
    m_watched.push_back({reply, limits, std::move(activity), std::move(onTimeout)});
    arm();
}

void ReplyDeadlines::expire()
{
    const Clock::TimePoint now = Clock::current()->now();
    std::erase_if(m_watched, [](const Watched &watched) { return watched.ended(); });
    std::vector<Watched> late;
    std::erase_if(m_watched, [&](Watched &watched) {
        if (bufferFull(*watched.reply))
            watched.activity->since = now;
        if (watched.deadline() > now)
            return false;
        late.push_back(std::move(watched));
        return true;
    });
    // Aborting finishes a reply at once, and whoever awaited it may send the
    // next request, or end the transport and with it this.
    const std::shared_ptr<bool> alive = m_alive;
    for (Watched &watched : late) {
        if (watched.ended())
            continue;
        watched.onTimeout(watched.activity->connected
                              ? QStringLiteral("no data for %1 s")
                                    .arg(std::chrono::duration_cast<std::chrono::seconds>(watched.limits.idle).count())
                              : QStringLiteral("connection time-out"));
        watched.reply->abort();
        if (!*alive)
            return;
    }
    arm();
}

void ReplyDeadlines::arm()
{
    std::optional<Clock::TimePoint> earliest;
    for (const Watched &watched : m_watched) {
        if (!watched.ended())
            earliest = std::min(earliest.value_or(watched.deadline()), watched.deadline());
    }
    // A timer armed for an earlier time re-arms for the rest when it fires.
    if (!earliest || (m_armedFor && *m_armedFor <= *earliest))
        return;
    const Clock::TimePoint at = *earliest;
    m_armedFor = at;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::current()->now());
    Clock::current()->singleShot(std::max(wait, std::chrono::milliseconds(0)), &m_timerContext, [this, at] {
        // A later timer replaced by an earlier one does nothing.
        if (m_armedFor != at)
            return;
        m_armedFor.reset();
        expire();
    });
}
