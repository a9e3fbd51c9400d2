#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <deque>
#include <functional>
#include <string>
#include <type_traits>

enum class LogLevel { trace, debug, info, warning, error, fatal };

// Where a line goes besides its level.
enum class LogRoute {
    // Console and file; warning and worse reach the file at once.
    standard,
    // Console and file, with the next batch whatever the level: a line written
    // for every request must not cost a console or file write on the caller's thread.
    batched,
    // Console only: what the user types, one line per keystroke.
    consoleOnly,
};

// One message to log: a text, a JSON map or list (written as compact JSON),
// a number, or a function whose text is computed when the line is written.
class LogMsg
{
public:
    LogMsg(QString text);
    LogMsg(const char *utf8);
    LogMsg(const std::string &utf8);
    LogMsg(const QByteArray &utf8);
    LogMsg(const QJsonObject &map);
    LogMsg(const QJsonArray &list);
    LogMsg(const QVariantMap &map);
    LogMsg(const QVariantList &list);
    LogMsg(const QStringList &list);

    // nlohmann::json / ordered_json: maps and lists as compact JSON, a string as
    // itself, anything else as its JSON text.
    template<class J>
        requires std::same_as<std::remove_cvref_t<J>, nlohmann::ordered_json>
              || std::same_as<std::remove_cvref_t<J>, nlohmann::json>
    LogMsg(const J &json)
        : m_text(json.is_string()
                     ? QString::fromStdString(json.template get<std::string>())
                     : QString::fromStdString(json.dump(-1, ' ', false, J::error_handler_t::replace)))
    {
    }

    template<class N>
        requires std::is_arithmetic_v<N>
    LogMsg(N number)
        : m_text(numberText(number))
    {
    }

    template<class F>
        requires std::is_invocable_r_v<QString, F &> && (!std::is_convertible_v<F, QString>)
    LogMsg(F producer)
        : m_producer(std::move(producer))
    {
    }

    // The message's text (a function's result is computed now).
    QString text() const;

private:
    template<class N>
    static QString numberText(N number)
    {
        if constexpr (std::is_same_v<N, bool>)
            return number ? QStringLiteral("true") : QStringLiteral("false");
        else
            return QString::number(number);
    }

    QString m_text;
    std::function<QString()> m_producer;
};

// The logger of one worker thread, writing "[D]", "[I]" and "[E]" lines to the
// console and to the worker's own log folder. Logging never fails toward its
// caller. Lines logged before the logger is ready wait and are written, in
// order, just before the next line logged once it is ready.
class Log
{
public:
    virtual ~Log();

    // This thread's logger, created and set up on first use.
    static Log &instance();

    static void i(LogMsg message, LogRoute route = LogRoute::standard);
    static void e(LogMsg message, LogRoute route = LogRoute::standard);
    static void d(LogMsg message, LogRoute route = LogRoute::standard);

    // The common path of i(), e() and d().
    void log(LogLevel level, LogMsg message, LogRoute route = LogRoute::standard);

    bool isReady() const { return m_ready; }

protected:
    Log() = default;

    // Marks the logger ready: the next log() call writes the waiting lines first.
    void markReady() { m_ready = true; }

    // Writes one line to the outputs; called once ready.
    virtual void write(LogLevel level, const LogMsg &message, LogRoute route) = 0;

private:
    struct PendingLine
    {
        LogLevel level;
        LogMsg message;
        LogRoute route;
    };

    bool m_ready = false;
    std::deque<PendingLine> m_pending;
};
