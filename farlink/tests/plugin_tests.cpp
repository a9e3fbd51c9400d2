/*
 * Drives the plug-in as a host would, through its exported C entry point and encoded messages, and
 * checks the value codec on its own. LoadedPlugin opens a copied shared object, lets it register
 * on a fresh registrar, and turns each encoded call into a Reply. Whether copyInto also places
 * libfarlink.so beside the plug-in decides which situation is tested: working calls, or the
 * answers given without the library. The plug-in tests create their folders under HOME, which must
 * be set.
 */
#include "farlink/plugin/plugin_registrar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <json/json.h>
#include <sstream>

using namespace engine;

namespace {

using RegisterFunction = void (*)(PluginRegistrar *);

// Holds one decoded answer. An empty answer leaves the defaults, so success is false both for an
// unknown method and for an error; implemented tells them apart. The value is filled only on
// success, the error members only on an error.
struct Reply
{
    bool implemented = false;
    bool success = false;
    EncodableValue value;
    std::string errorCode;
    EncodableValue errorDetails;
};

// A plug-in file loaded from its own folder, with whatever lies beside it.
class LoadedPlugin
{
public:
    explicit LoadedPlugin(const std::filesystem::path &file)
    {
        // RTLD_NOW resolves the plug-in's functions at load, so an unresolved one fails here and
        // not in the middle of a call. The handle is never closed: the code must stay mapped while
        // the registrar can still call into it.
        m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(m_handle, nullptr) << dlerror();
        auto registerPlugin = reinterpret_cast<RegisterFunction>(dlsym(m_handle, "FarlinkPluginCApiRegisterWithRegistrar"));
        EXPECT_NE(registerPlugin, nullptr);
        registrar = std::make_unique<PluginRegistrar>();
        registerPlugin(registrar.get());
    }

    Reply call(const std::string &method, const EncodableValue &arguments = EncodableValue())
    {
        Reply reply;
        // The callback writes to locals by reference, so the answer must arrive before call
        // returns. Counting shows that it came exactly once and in time.
        int answers = 0;
        registrar->messenger()->send("farlink", StandardMethodCodec::encodeMethodCall({method, arguments}),
                                     [&](const std::vector<uint8_t> &bytes) {
                                         ++answers;
                                         if (bytes.empty())
                                             return;
                                         reply.implemented = true;
                                         // The first byte tells the outcome, 0 for success, and
                                         // the encoded values follow it.
                                         reply.success = bytes[0] == 0;
                                         std::vector<uint8_t> rest(bytes.begin() + 1, bytes.end());
                                         if (reply.success) {
                                             reply.value = *StandardMethodCodec::decodeValue(rest);
                                         } else {
                                             // Code, message and details follow as three values.
                                             const auto list = StandardMethodCodec::decodeValue(
                                                 [&] {
                                                     // decodeValue takes exactly one value and refuses
                                                     // trailing bytes, so three values in a row cannot be
                                                     // decoded directly. Putting a list tag and the count
                                                     // 3 in front makes them a single list.
                                                     std::vector<uint8_t> wrapped(rest.size() + 2);
                                                     wrapped[0] = 12;
                                                     wrapped[1] = 3;
                                                     std::copy(rest.begin(), rest.end(), wrapped.begin() + 2);
                                                     return wrapped;
                                                 }());
                                             const auto &items = std::get<EncodableList>(*list);
                                             reply.errorCode = std::get<std::string>(items[0]);
                                             reply.errorDetails = items[2];
                                         }
                                     });
        EXPECT_EQ(answers, 1);
        return reply;
    }

    std::unique_ptr<PluginRegistrar> registrar;

private:
    void *m_handle = nullptr;
};

// A copy loaded by an earlier run of the test is still mapped: it is replaced
// by a new file, never written over.
void placeCopy(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // Removing the name first gives the copy a new file of its own, while a mapping of the old one
    // keeps its contents. copy_file would also fail on an existing target.
    std::filesystem::remove(to);
    std::filesystem::copy_file(from, to);
}

std::filesystem::path copyInto(const std::string &folder, bool withLibrary)
{
    const std::filesystem::path dir = std::filesystem::path(std::getenv("HOME")) / folder;
    std::filesystem::create_directories(dir);
    placeCopy(FARLINK_PLUGIN_FILE, dir / "libfarlink_plugin.so");
    // Without the flag, a libfarlink.so already in the folder is not removed, so a test that wants
    // it absent needs a folder that never received it.
    if (withLibrary)
        placeCopy(FARLINK_LIBRARY_FILE, dir / "libfarlink.so");
    return dir / "libfarlink_plugin.so";
}

EncodableMap startArguments(const std::string &serial, const std::string &uRoute)
{
    return EncodableMap{{"nasSN", serial}, {"sambaProxy", "Disable"}, {"portalDomain", ""}, {"uRoute", uRoute}};
}

} // namespace

TEST(StandardCodec, RoundTripsEveryKind)
{
    // The samples include an integer too large for 32 bits, nested containers and a string of 300
    // characters, whose size does not fit in one byte.
    const EncodableValue value = EncodableList{
        EncodableValue(), true, false, int32_t{-7}, int64_t{1} << 40, 2.5, "text",
        std::vector<uint8_t>{1, 2, 3}, EncodableMap{{"k", EncodableList{int32_t{1}}}}, std::string(300, 'x')};
    const std::vector<uint8_t> bytes = StandardMethodCodec::encodeValue(value);
    // Encoding the decoded value again and comparing bytes checks the nested contents and their
    // types at once.
    EXPECT_EQ(StandardMethodCodec::encodeValue(*StandardMethodCodec::decodeValue(bytes)), bytes);
    // Sizes beyond 253 take the two-byte form.
    EXPECT_EQ(StandardMethodCodec::encodeValue(std::string(300, 'x'))[1], 254);
    // Truncated or trailing bytes are refused, never read past.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(StandardMethodCodec::decodeValue(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)));
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(StandardMethodCodec::decodeValue(longer));
}

TEST(FarlinkPlugin, AnswersTheFourMethods)
{
    // The library's default ini lives in the data folder; keep its portal and relay on loopback.
    const std::filesystem::path data = std::filesystem::path(std::getenv("HOME")) / "data";
    std::filesystem::create_directories(data / "farlink");
    // The temporary stream closes at the end of the statement, so the ini is complete on disk
    // before the plug-in is loaded.
    std::ofstream(data / "farlink" / "farlink_default.ini") << "[Public]\nPortal_Domain=\n";
    // Set before loading so that the library finds this folder. The setting lasts for the rest of
    // the process, later tests included.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    LoadedPlugin plugin(copyInto("with-library", true));
    EXPECT_TRUE(std::get<std::string>(plugin.call("getPlatformVersion").value).size() > 1);
    EXPECT_EQ(std::get<std::string>(plugin.call("status").value), "{}");
    // Method names are case-sensitive: "Stop" is unknown and gets the empty answer.
    EXPECT_FALSE(plugin.call("Stop").implemented);

    // An empty serial is refused with an error reply whose details carry the code -1.
    Reply bad = plugin.call("start", startArguments("", "127.0.0.1:9"));
    EXPECT_FALSE(bad.success);
    EXPECT_EQ(bad.errorCode, "start_failed");
    EXPECT_EQ(std::get<int32_t>(bad.errorDetails), -1);
    EXPECT_FALSE(plugin.call("start", EncodableValue("not a map")).success);

    // A quotation mark in a value stays inside its member.
    Reply started = plugin.call("start", startArguments("AB\"12", "127.0.0.1:9"));
    ASSERT_TRUE(started.success);
    EXPECT_TRUE(std::get<bool>(started.value));
    Json::Value report;
    // Parsing the report as JSON shows that the quotation mark was escaped. The serial appears
    // masked, as three asterisks and its last four characters: AB"12 becomes ***B"12.
    std::istringstream(std::get<std::string>(plugin.call("status").value)) >> report;
    EXPECT_EQ(report["NAS_SN"].asString(), "***B\"12");
    EXPECT_TRUE(std::get<bool>(plugin.call("stop").value));
    // Nothing is running after the first stop, so the second answers false, which is still a
    // successful reply.
    EXPECT_FALSE(std::get<bool>(plugin.call("stop").value));
}

TEST(FarlinkPlugin, LibraryMissing)
{
    LoadedPlugin plugin(copyInto("without-library", false));
    EXPECT_FALSE(std::get<std::string>(plugin.call("getPlatformVersion").value).empty());
    // A missing library makes start answer false and not report an error. std::get checks this
    // too: an error reply leaves value empty, and reading a bool from it would throw.
    EXPECT_FALSE(std::get<bool>(plugin.call("start", startArguments("AB12", "")).value));
    EXPECT_FALSE(std::get<bool>(plugin.call("stop").value));
    EXPECT_EQ(std::get<std::string>(plugin.call("status").value), "{}");
}
