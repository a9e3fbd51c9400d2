/*
 * Builds the text of a log line from level, time and message. formatLogLine() joins the label and
 * the time to the text, which the caller has already shortened with cappedLogText(). The only
 * state is a per-thread cache of the last formatted second, so no lock is needed.
 */
#include "nas_sdk/log/log_line.h"

#include <optional>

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
    // Reached only by a value outside the enum.
    return QString();
}

QString formatLogTime(Clock::TimePoint time)
{
    // The local date and time to the second are formatted once a second: that
    // costs more than all the rest of a line.
    thread_local std::optional<qint64> formattedSecond;
    thread_local QString formatted;
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    // Rounds down for times before 1970 as well: -1 µs gives second -1 and leaves 999999 µs within
    // it, never a negative rest.
    const qint64 second = micros >= 0 ? micros / 1000000 : (micros + 1) / 1000000 - 1;
    // An empty optional differs from any number, so the first call on a thread formats.
    if (formattedSecond != second) {
        formatted = toLocalDateTime(Clock::TimePoint(std::chrono::seconds(second)))
                        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss."));
        formattedSecond = second;
    }
    const qint64 withinSecond = micros - second * 1000000;
    QString text = formatted;
    // A rest of 45006 µs gives "045" here and "006" below.
    text += QStringLiteral("%1").arg(withinSecond / 1000, 3, 10, QLatin1Char('0'));
    if (withinSecond % 1000 != 0)
        text += QStringLiteral("%1").arg(withinSecond % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

QString formatLogLine(LogLevel level, Clock::TimePoint time, const QString &text)
{
    return logLevelLabel(level) + QStringLiteral(" TIME: ") + formatLogTime(time) + QLatin1Char(' ') + text;
}

QString cappedLogText(QString text)
{
    if (text.size() <= kMaxLogTextChars)
        return text;
    qsizetype kept = kMaxLogTextChars;
    // A cut between the two halves of a surrogate pair would leave an invalid character; the whole
    // pair goes instead.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    // Counts UTF-16 units: a text of 70000 keeps 65536 and reports 4464.
    const qsizetype cut = text.size() - kept;
    text.truncate(kept);
    return text + QStringLiteral(" ... (%1 more characters cut)").arg(cut);
}
