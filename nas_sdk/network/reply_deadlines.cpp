#include "nas_sdk/network/connect_deadlines.h"

ConnectDeadlines::ConnectDeadlines(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
}

void ConnectDeadlines::watch(QNetworkReply *reply, std::function<void()> onTimeout)
{
    auto settled = std::make_shared<bool>(false);
    const auto settle = [settled] { *settled = true; };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, settle);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, settle);
    QObject::connect(reply, &QNetworkReply::finished, reply, settle);

    dropSettled();
    m_watched.push_back({reply, Clock::current()->now() + m_timeout, std::move(onTimeout), std::move(settled)});
    arm();
}

void ConnectDeadlines::dropSettled()
{
    while (!m_watched.empty() && (!m_watched.front().reply || *m_watched.front().settled))
        m_watched.pop_front();
}

void ConnectDeadlines::expire()
{
    const Clock::TimePoint now = Clock::current()->now();
    dropSettled();
    while (!m_watched.empty() && m_watched.front().deadline <= now) {
        Watched late = std::move(m_watched.front());
        m_watched.pop_front();
        if (late.reply && !*late.settled) {
            late.onTimeout();
            late.reply->abort();
        }
        dropSettled();
    }
    arm();
}

void ConnectDeadlines::arm()
{
    if (m_armed || m_watched.empty())
        return;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_watched.front().deadline - Clock::current()->now());
    m_armed = true;
    Clock::current()->singleShot(std::max(wait, std::chrono::milliseconds(0)), &m_timerContext, [this] {
        m_armed = false;
        expire();
    });
}
