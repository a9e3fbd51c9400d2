/*
 * Asks the desktop's screen saver over D-Bus for an inhibition with a single awaited call; a
 * missing bus or an error reply only leaves a log line, and the task completes normally.
 */
#include "nas_pc/global/wake_lock.h"

#include "nas_sdk/log/log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <qcoro/qcorodbuspendingcall.h>

namespace {

// Bounds the wait for a service that does not reply; the call then ends as an error reply.
constexpr int kReplyTimeoutMs = 2000;

} // namespace

// The inhibition lasts as long as this process's bus connection: to the end of the run.
QCoro::Task<> WakeLock::enable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Log::i(QStringLiteral("Wake lock not taken: no session bus"));
        co_return;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
    inhibit << QCoreApplication::applicationName() << QStringLiteral("Keeping the screen awake");
    // The number in the reply is the cookie for ending the inhibition early; it is not kept, since
    // nothing here does that.
    const QDBusPendingReply<uint> reply = co_await bus.asyncCall(inhibit, kReplyTimeoutMs);
    if (reply.isError())
        Log::i(QStringLiteral("Wake lock not taken: ") + reply.error().message());
}
