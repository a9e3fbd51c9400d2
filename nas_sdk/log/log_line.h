#pragma once

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

#include <QString>

// "[D]", "[I]", "[E]"... of a level.
QString logLevelLabel(LogLevel level);

// Local ISO 8601 time without zone: milliseconds always, microseconds when not zero.
QString formatLogTime(Clock::TimePoint time);

// "<label> TIME: <time> <text>", the line printed to the console and the file.
QString formatLogLine(LogLevel level, Clock::TimePoint time, const QString &text);

// The longest text a line keeps: the rest is cut off, its length noted, so
// that one line never takes a log file far past its size limit.
inline constexpr qsizetype kMaxLogTextChars = 64 * 1024;

// `text` cut to kMaxLogTextChars characters, with the count of those cut off.
QString cappedLogText(QString text);
