#include "nas_sdk/log/log_line.h"

QString logLevelLabel(LogLevel level)
{
    switch (level) {
    case LogLevel::trace:
        return QStringLiteral("[T]");
    case LogLevel::debug:
        return QStringLiteral("[D]");
    case LogLevel::info:
        return QStringLiteral("[I]");
    case LogLevel::warning:
        return QStringLiteral("[W]");
    case LogLevel::error:
        return QStringLiteral("[E]");
    case LogLevel::fatal:
        return QStringLiteral("[FATAL]");
    }
    return QString();
}

QString formatLogTime(Clock::TimePoint time)
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch());
    const qint64 micros = sinceEpoch.count() % 1000;
    QString text = toLocalDateTime(time).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

QString formatLogLine(LogLevel level, Clock::TimePoint time, const QString &text)
{
    return logLevelLabel(level) + QStringLiteral(" TIME: ") + formatLogTime(time) + QLatin1Char(' ') + text;
}
