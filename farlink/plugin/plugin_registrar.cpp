/*
 * Carries encoded messages from a channel name to its handler and the answers back. A method
 * channel wraps its handler in one that decodes the message, pairs it with a one-time result
 * object and passes both on; the result object encodes the answer and hands it to the sender's
 * reply function.
 */
#include "farlink/plugin/plugin_registrar.h"

namespace engine {

void BinaryMessenger::send(const std::string &channel, const std::vector<uint8_t> &message, BinaryReply reply) const
{
    const auto handler = m_handlers.find(channel);
    if (handler == m_handlers.end()) {
        reply({});
        return;
    }
    handler->second(message, std::move(reply));
}

void BinaryMessenger::setMessageHandler(const std::string &channel, BinaryMessageHandler handler)
{
    // An empty handler removes the entry, so that send() never calls an empty function.
    if (handler)
        m_handlers[channel] = std::move(handler);
    else
        m_handlers.erase(channel);
}

void MethodResult::answer(const std::vector<uint8_t> &bytes)
{
    if (!m_reply)
        return;
    // The member is cleared before the call, so a second answer does nothing, even one made from
    // inside the reply. A moved-from std::function has no specified state, hence the explicit
    // null.
    BinaryReply reply = std::move(m_reply);
    m_reply = nullptr;
    reply(bytes);
}

void MethodResult::success(const EncodableValue &result)
{
    answer(StandardMethodCodec::encodeSuccessEnvelope(result));
}

void MethodResult::error(const std::string &code, const std::string &message, const EncodableValue &details)
{
    answer(StandardMethodCodec::encodeErrorEnvelope(code, message, details));
}

void MethodResult::notImplemented()
{
    answer({});
}

MethodChannel::MethodChannel(BinaryMessenger *messenger, std::string name)
    : m_messenger(messenger)
    , m_name(std::move(name))
{
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    if (!handler) {
        m_messenger->setMessageHandler(m_name, nullptr);
        return;
    }
    // Captures the handler and not this, so the channel object may go first.
    m_messenger->setMessageHandler(m_name, [handler](const std::vector<uint8_t> &message, BinaryReply reply) {
        auto result = std::make_unique<MethodResult>(std::move(reply));
        const std::optional<MethodCall> call = StandardMethodCodec::decodeMethodCall(message);
        if (!call) {
            result->error("bad_message", "The message is not a method call.");
            return;
        }
        handler(*call, std::move(result));
    });
}

} // namespace engine
