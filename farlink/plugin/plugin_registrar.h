#pragma once
// The least of an engine's plug-in interface: a messenger that routes
// encoded messages to the handler of a channel name, method channels on it
// with the standard codec, and a registrar that owns the plug-ins.
#include "farlink/plugin/encodable_value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The reply to one message: encoded bytes, or empty for "not implemented".
using BinaryReply = std::function<void(const std::vector<uint8_t> &reply)>;
using BinaryMessageHandler = std::function<void(const std::vector<uint8_t> &message, BinaryReply reply)>;

class BinaryMessenger
{
public:
    // Delivers a message to the channel's handler; without one the reply is empty.
    void send(const std::string &channel, const std::vector<uint8_t> &message, BinaryReply reply) const;
    void setMessageHandler(const std::string &channel, BinaryMessageHandler handler);

private:
    std::map<std::string, BinaryMessageHandler> m_handlers;
};

// Exactly one of its calls answers a method call.
class MethodResult
{
public:
    explicit MethodResult(BinaryReply reply) : m_reply(std::move(reply)) {}
    void success(const EncodableValue &result = EncodableValue());
    void error(const std::string &code, const std::string &message, const EncodableValue &details = EncodableValue());
    void notImplemented();

private:
    void answer(const std::vector<uint8_t> &bytes);
    BinaryReply m_reply;
};

using MethodCallHandler = std::function<void(const MethodCall &call, std::unique_ptr<MethodResult> result)>;

class MethodChannel
{
public:
    MethodChannel(BinaryMessenger *messenger, std::string name);
    // Stays installed on the messenger after the channel object goes.
    void setMethodCallHandler(MethodCallHandler handler);

private:
    BinaryMessenger *m_messenger;
    std::string m_name;
};

class Plugin
{
public:
    virtual ~Plugin() = default;
};

class PluginRegistrar
{
public:
    BinaryMessenger *messenger() { return &m_messenger; }
    void addPlugin(std::unique_ptr<Plugin> plugin) { m_plugins.push_back(std::move(plugin)); }

private:
    BinaryMessenger m_messenger;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

} // namespace engine
