#pragma once
// The engine plug-in of the tunnel service: method channel "farlink" with
// "getPlatformVersion", "start", "stop" and "status".
#include "farlink/plugin/plugin_registrar.h"

namespace farlink {

class FarlinkPlugin : public engine::Plugin
{
public:
    static void RegisterWithRegistrar(engine::PluginRegistrar *registrar);

    void HandleMethodCall(const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result);
};

// The start text: exactly four string members in a fixed order, each value JSON-escaped.
std::string buildStartText(const std::string &nasSN, const std::string &sambaProxy, const std::string &portalDomain,
                           const std::string &uRoute);

} // namespace farlink

extern "C" __attribute__((visibility("default"))) void
FarlinkPluginCApiRegisterWithRegistrar(engine::PluginRegistrar *registrar);
