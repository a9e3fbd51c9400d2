/*
 * Answers the method calls of one engine channel by calling C functions in a tunnel library that
 * sits beside this object. The library is opened and the status buffer allocated once, when the
 * object is loaded; both are then shared by the calls. Registration hangs a handler on the
 * messenger and gives the plug-in to the registrar. A call looks up its entry point by name at
 * that moment, so a library that failed to load shows up as a plain answer and not as a crash.
 */
#include "farlink/plugin/farlink_plugin.h"

#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <sys/utsname.h>

namespace farlink {

namespace {

constexpr const char *kChannelName = "farlink";
constexpr const char *kLibraryFileName = "libfarlink.so";
constexpr size_t kStatusBufferSize = 262144;

using StartFunction = int32_t (*)(const char *, const char *);
using StopFunction = bool (*)();
using InfosFunction = bool (*)(char *);
using SizedInfosFunction = bool (*)(char *, uint32_t);

// The tunnel library beside this plug-in, by its absolute path, never the search path or current directory.
void *loadTunnelLibrary()
{
    // dladdr turns the address of a function in this object into the path of the file it was
    // loaded from.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&FarlinkPluginCApiRegisterWithRegistrar), &info) || !info.dli_fname)
        return nullptr;
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return nullptr;
    // Keeps the slash and swaps the file name: "/opt/app/lib/plugin.so" becomes
    // "/opt/app/lib/libfarlink.so".
    path = path.substr(0, slash + 1) + kLibraryFileName;
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void *const g_library = loadTunnelLibrary();
const std::unique_ptr<char[]> g_statusBuffer = std::make_unique<char[]>(kStatusBufferSize);

// Function must match the exported signature exactly, since dlsym returns an untyped address. Null
// when the library or the symbol is absent, so callers test it first.
template<typename Function> Function bound(const char *name)
{
    return g_library ? reinterpret_cast<Function>(dlsym(g_library, name)) : nullptr;
}

std::string jsonString(const std::string &value)
{
    std::string out = "\"";
    for (const char c : value) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string platformVersion()
{
    utsname name{};
    if (uname(&name) != 0)
        return "Linux ";
    return std::string(name.sysname) + " " + name.release;
}

} // namespace

std::string buildStartText(const std::string &nasSN, const std::string &sambaProxy, const std::string &portalDomain,
                           const std::string &uRoute)
{
    return "{\"nas_sn\":" + jsonString(nasSN) + ",\"SambaProxy\":" + jsonString(sambaProxy)
           + ",\"portal_domain\":" + jsonString(portalDomain) + ",\"uroute\":" + jsonString(uRoute) + "}";
}

void FarlinkPlugin::RegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    engine::MethodChannel channel(registrar->messenger(), kChannelName);
    auto plugin = std::make_unique<FarlinkPlugin>();
    // The handler keeps a raw pointer because a std::function must be copyable. Moving the
    // unique_ptr into the registrar leaves the object where it is, so the pointer holds as long as
    // the registrar does.
    FarlinkPlugin *handler = plugin.get();
    channel.setMethodCallHandler([handler](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
        handler->HandleMethodCall(call, std::move(result));
    });
    registrar->addPlugin(std::move(plugin));
}

// Answers before it returns, on the caller's thread, so a slow start holds up the caller.
void FarlinkPlugin::HandleMethodCall(const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result)
{
    if (call.method == "getPlatformVersion") {
        result->success(platformVersion());
    } else if (call.method == "start") {
        const auto start = bound<StartFunction>("StartTunService");
        if (!start) {
            result->success(false);
            return;
        }
        const auto *arguments = std::get_if<engine::EncodableMap>(&call.arguments);
        if (!arguments) {
            result->error("bad_args", "start expects a map of texts");
            return;
        }
        std::string texts[4];
        const char *names[4] = {"nasSN", "sambaProxy", "portalDomain", "uRoute"};
        for (int i = 0; i < 4; ++i) {
            const auto member = arguments->find(engine::EncodableValue(names[i]));
            // An absent name and a value that is not a string both end as null here and give the
            // same error; extra names are ignored.
            const std::string *text = member == arguments->end() ? nullptr : std::get_if<std::string>(&member->second);
            if (!text) {
                result->error("bad_args", std::string("start expects the text ") + names[i]);
                return;
            }
            texts[i] = *text;
        }
        // The temporary start text lives until the call returns. The null path selects the
        // library's default ini file.
        const int32_t code = start(buildStartText(texts[0], texts[1], texts[2], texts[3]).c_str(), nullptr);
        // A positive code is the web listener's port and is reduced to true; zero or less goes
        // back as the error's details.
        if (code > 0)
            result->success(true);
        else
            result->error("start_failed", "StartTunService returned " + std::to_string(code), code);
    } else if (call.method == "stop") {
        const auto stop = bound<StopFunction>("StopTunService");
        result->success(stop ? stop() : false);
    } else if (call.method == "status") {
        const auto sized = bound<SizedInfosFunction>("GetTunInfosSized");
        const auto plain = bound<InfosFunction>("GetTunInfos");
        bool written = false;
        if (sized)
            written = sized(g_statusBuffer.get(), kStatusBufferSize);
        else if (plain)
            written = plain(g_statusBuffer.get());
        // The text is copied out of the shared buffer, so a later status call cannot change this
        // answer. A report that does not fit reads as "{}", just like no session.
        result->success(written ? std::string(g_statusBuffer.get()) : std::string("{}"));
    } else {
        result->notImplemented();
    }
}

} // namespace farlink

extern "C" void FarlinkPluginCApiRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    farlink::FarlinkPlugin::RegisterWithRegistrar(registrar);
}
