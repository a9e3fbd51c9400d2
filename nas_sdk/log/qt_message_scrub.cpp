/*
 * Puts a scrubbing handler in front of whichever Qt message handler was installed before, and
 * forwards the scrubbed text to it.
 */
#include "nas_sdk/log/qt_message_scrub.h"

#include "nas_sdk/log/log_scrub.h"

#include <QtGlobal>

#include <atomic>

namespace {

// Atomic because Qt may log from any thread.
std::atomic<QtMessageHandler> g_previous = nullptr;

void scrubbedMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (const QtMessageHandler previous = g_previous.load())
        previous(type, context, scrubSecrets(message));
}

} // namespace

void scrubQtMessages()
{
    const QtMessageHandler previous = qInstallMessageHandler(scrubbedMessage);
    // Installed twice, it must not hand messages to itself.
    if (previous != scrubbedMessage)
        g_previous = previous;
}
