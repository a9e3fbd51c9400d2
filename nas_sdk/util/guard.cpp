/*
 * Turns a caught exception into text for the log, and runs callables so that whatever they throw
 * ends there.
 */
#include "nas_sdk/util/guard.h"

#include "nas_sdk/log/log.h"

QString describeError(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it is answered first.
    if (!error)
        return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void runGuarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        Log::e(QStringLiteral("Uncaught error: ") + describeError(std::current_exception()));
    }
}
