/*
 * Turns values of several kinds into message text and carries a line to the calling thread's
 * logger. The static i(), e() and d() fetch that logger through instance() and pass the line to
 * log(), which queues it until the logger is ready and from then on hands it to the subclass's
 * write(). The queue is emptied by the next log() call, not by markReady() itself.
 */
#include "nas_sdk/log/log.h"

#include "nas_sdk/log/log_io.h"
#include "nas_sdk/util/thread_context.h"

#include <QJsonDocument>

namespace {
// A logger that never becomes ready would otherwise hold every line for ever.
constexpr std::size_t kMaxPendingLines = 10000;

QString compactJson(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}
} // namespace

LogMsg::LogMsg(QString text)
    : m_text(std::move(text))
{
}

LogMsg::LogMsg(const char *utf8)
    : m_text(QString::fromUtf8(utf8))
{
}

LogMsg::LogMsg(const std::string &utf8)
    : m_text(QString::fromStdString(utf8))
{
}

LogMsg::LogMsg(const QByteArray &utf8)
    : m_text(QString::fromUtf8(utf8))
{
}

LogMsg::LogMsg(const QJsonObject &map)
    : m_text(compactJson(QJsonDocument(map)))
{
}

LogMsg::LogMsg(const QJsonArray &list)
    : m_text(compactJson(QJsonDocument(list)))
{
}

LogMsg::LogMsg(const QVariantMap &map)
    : LogMsg(QJsonObject::fromVariantMap(map))
{
}

LogMsg::LogMsg(const QVariantList &list)
    : LogMsg(QJsonArray::fromVariantList(list))
{
}

LogMsg::LogMsg(const QStringList &list)
    : LogMsg(QJsonArray::fromStringList(list))
{
}

QString LogMsg::text() const
{
    // A producer runs anew at each call and wins over m_text, which stays empty beside it.
    return m_producer ? m_producer() : m_text;
}

Log::~Log() = default;

Log &Log::instance()
{
    if (Log *existing = ThreadContext::current().find<Log>())
        return *existing;
    return LogImpl::install(LogImpl::Location::forCurrentThread());
}

void Log::i(LogMsg message, LogRoute route)
{
    instance().log(LogLevel::info, std::move(message), route);
}

void Log::e(LogMsg message, LogRoute route)
{
    instance().log(LogLevel::error, std::move(message), route);
}

void Log::d(LogMsg message, LogRoute route)
{
    instance().log(LogLevel::debug, std::move(message), route);
}

void Log::log(LogLevel level, LogMsg message, LogRoute route)
{
    if (!m_ready) {
        if (m_pending.size() == kMaxPendingLines)
            m_pending.pop_front();
        m_pending.push_back(PendingLine{level, std::move(message), route});
        return;
    }
    while (!m_pending.empty()) {
        // The line leaves the queue before it is written: a producer that logs comes back into
        // this loop and must not meet its own line again.
        PendingLine line = std::move(m_pending.front());
        m_pending.pop_front();
        write(line.level, line.message, line.route);
    }
    write(level, message, route);
}
