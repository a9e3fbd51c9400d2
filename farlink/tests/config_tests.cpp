// Ini reading, configuration defaults and clamps, and the log writer.
#include "farlink/config/global_info.h"
#include "farlink/config/ini_file.h"
#include "farlink/config/logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace farlink;
namespace fs = std::filesystem;

namespace {

// Each test works in an empty folder of its own under the test program's home:
// the logger appends to what an earlier run of the test left.
class ConfigTest : public ::testing::Test
{
protected:
    // HOME must be set, since its value becomes the root of the path. The old directory is
    // remembered before the change, and the change makes relative names such as "main.log" land in
    // this test's folder.
    void SetUp() override
    {
        m_dir = fs::path(std::getenv("HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_oldDir = fs::current_path();
        fs::current_path(m_dir);
    }
    // The folder and its files stay behind; the next run's SetUp removes them.
    void TearDown() override { fs::current_path(m_oldDir); }

    // Each call replaces the same test.ini. The temporary stream is destroyed at the end of its
    // statement, so the file is written and closed before the path is handed out. Binary mode
    // keeps a "\r" in the text as it is.
    std::string writeIni(const std::string &text)
    {
        const fs::path path = m_dir / "test.ini";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path m_dir;
    fs::path m_oldDir;
};

// A file that cannot be opened reads as an empty string, so comparing with "" does not prove that
// the file exists.
std::string readFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

TEST(IniText, FindsKeysByTheRules)
{
    // The text holds one trap per rule: a key before any section, the same key in another section,
    // a commented key, a blank before the equals sign, lines without a key or without an equals
    // sign, and a section that appears twice.
    const std::string text = "Early=1\n[Other]\nKey=other\n[Public]\n\n; Key=comment\nKey =spaced\n=nokey\n"
                             "noequals\nKey=first value \n[Public]\nSecond=2\n";
    // The blank after the value is kept, and the commented line above it is passed over.
    EXPECT_EQ(CIniFile::findIniValue("Public", "Key", text), "first value ");
    // The blank before the equals sign belongs to the key, so "Key " and "Key" are two different
    // keys.
    EXPECT_EQ(CIniFile::findIniValue("Public", "Key ", text), "spaced");
    EXPECT_EQ(CIniFile::findIniValue("Public", "Second", text), "2");
    EXPECT_EQ(CIniFile::findIniValue("Public", "Early", text), std::nullopt);
    EXPECT_EQ(CIniFile::findIniValue("public", "Key", text), std::nullopt);
    EXPECT_EQ(CIniFile::findIniValue("Other", "Key", text), "other");
    EXPECT_EQ(CIniFile::findIniValue("Public", "Missing", text), std::nullopt);
}

TEST_F(ConfigTest, MissingFileGivesTheDefaults)
{
    CGlobalInfoCnt g;
    ASSERT_TRUE(loadConfig(g, (m_dir / "absent.ini").string()));
    EXPECT_EQ(g.DATA_SIZE, 1328);
    EXPECT_EQ(g.LimitRate, 50 << 20);
    // The limit counts bits and the bucket counts bytes: 52428800 / 8 = 6553600.
    EXPECT_EQ(g.tokenBucket->rate(), (50 << 20) / 8);
    EXPECT_EQ(g.LogFileSize, 10485760);
    EXPECT_EQ(g.ConnNum, 256);
    EXPECT_EQ(g.WinSize, 256);
    EXPECT_EQ(g.packetPool->capacity(), 1024);
    EXPECT_EQ(g.MaxGroupNullTick, 300);
    EXPECT_EQ(g.sambaProxy, 0);
    EXPECT_EQ(g.CrcCheck, 0);
    EXPECT_EQ(g.DataEncrypt, 0);
    EXPECT_EQ(g.levelMask, 0);
    EXPECT_EQ(g.Portal_Domain_Port, 80);
    EXPECT_FALSE(g.Portal_Domain.empty());
    // With a level mask of 0 the logger opens no file, which the check for aafarlink.log confirms
    // on disk.
    EXPECT_FALSE(g.mainLogger->hasFile());
    EXPECT_FALSE(fs::exists(m_dir / "aafarlink.log"));
    // One mask for each non-empty combination of 8 base masks: 2^8 - 1 = 255.
    EXPECT_EQ(g.fecHelper.masks().size(), 255u);
}

TEST_F(ConfigTest, ValuesAndClamps)
{
    struct Case
    {
        std::string ini;
        std::function<void(const CGlobalInfoCnt &)> check;
    };
    // Large limits behave in two ways. 2500M is 2621440000, above the 32-bit signed maximum, and
    // comes out as 2147483647. 5000M is 5242880000, which leaves 947912704 after subtracting 2^32.
    // Text without a number gives 83886080, and 1K is raised to 262144. WinSize 300 comes down to
    // 256, while 0 and 1000000 end at 128 and 4096.
    const Case cases[] = {
        {"Path_MTU=9000", [](auto &g) { EXPECT_EQ(g.Path_MTU, 1500); EXPECT_EQ(g.DATA_SIZE, 1432); }},
        {"Path_MTU=40", [](auto &g) { EXPECT_GT(g.DATA_SIZE, 100); }},
        {"LimitRate=abc", [](auto &g) { EXPECT_EQ(g.LimitRate, 83886080); }},
        {"LimitRate=", [](auto &g) { EXPECT_EQ(g.LimitRate, 83886080); }},
        {"LimitRate=8M", [](auto &g) { EXPECT_EQ(g.LimitRate, 8388608); EXPECT_EQ(g.tokenBucket->rate(), 1048576); }},
        {"LimitRate=2500M", [](auto &g) { EXPECT_EQ(g.LimitRate, 2147483647); }},
        {"LimitRate=5000M", [](auto &g) { EXPECT_EQ(g.LimitRate, 947912704); }},
        {"LimitRate=1K", [](auto &g) { EXPECT_EQ(g.LimitRate, 262144); }},
        {"LogFileSize=5M", [](auto &g) { EXPECT_EQ(g.LogFileSize, 5242880); }},
        {"LogFileSize=5", [](auto &g) { EXPECT_EQ(g.LogFileSize, 0); }},
        {"LogFileSize=99999M", [](auto &g) { EXPECT_EQ(g.LogFileSize, 2047 << 20); }},
        {"LogFileSize=-5M", [](auto &g) { EXPECT_EQ(g.LogFileSize, 0); }},
        {"ListenPort = 8080", [](auto &g) { EXPECT_EQ(g.ListenPort, 0); }},
        {"ListenPort=8080", [](auto &g) { EXPECT_EQ(g.ListenPort, 8080); }},
        {"ListenPort=70000", [](auto &g) { EXPECT_EQ(g.ListenPort, 0); }},
        {";ListenPort=8080", [](auto &g) { EXPECT_EQ(g.ListenPort, 0); }},
        {"SambaProxy=Enable", [](auto &g) { EXPECT_EQ(g.sambaProxy, 1); }},
        {"SambaProxy=yes", [](auto &g) { EXPECT_EQ(g.sambaProxy, 1); }},
        {"SambaProxy=", [](auto &g) { EXPECT_EQ(g.sambaProxy, 1); }},
        {"SambaProxy=Disable", [](auto &g) { EXPECT_EQ(g.sambaProxy, 0); }},
        {"CrcCheck=Enable", [](auto &g) { EXPECT_EQ(g.CrcCheck, 1); }},
        {"CrcCheck=Enable ", [](auto &g) { EXPECT_EQ(g.CrcCheck, 0); }},
        {"DataEncrypt=enable", [](auto &g) { EXPECT_EQ(g.DataEncrypt, 0); }},
        {"WinSize=0", [](auto &g) { EXPECT_EQ(g.WinSize, 128); }},
        {"WinSize=300", [](auto &g) { EXPECT_EQ(g.WinSize, 256); }},
        {"WinSize=1000000", [](auto &g) { EXPECT_EQ(g.WinSize, 4096); }},
        {"ConnNum=0", [](auto &g) { EXPECT_EQ(g.ConnNum, 2); }},
        {"Recycle_SIZE=-4", [](auto &g) { EXPECT_EQ(g.packetPool->capacity(), 0); }},
        {"MaxGroupNullTick=-1", [](auto &g) { EXPECT_EQ(g.MaxGroupNullTick, 10); }},
        {"Portal_Domain_Port=0", [](auto &g) { EXPECT_EQ(g.Portal_Domain_Port, 80); }},
        {"Portal_Domain=", [](auto &g) { EXPECT_EQ(g.Portal_Domain, ""); }},
        {"NAS_SN=SN123\r", [](auto &g) { EXPECT_EQ(g.NAS_SN, "SN123"); }},
    };
    for (const Case &c : cases) {
        // The cases share one loop, so a failure is named by its ini line.
        SCOPED_TRACE(c.ini);
        // A fresh object per case keeps one setting from leaking into the next check.
        CGlobalInfoCnt g;
        loadConfig(g, writeIni("[Public]\n" + c.ini + "\n"));
        c.check(g);
    }
}

TEST_F(ConfigTest, DataEncryptWarnsThatNothingIsEncrypted)
{
    // The setting is announced to the portal, yet the payload XOR is 0.
    for (const auto &[setting, warns] : {std::pair{"DataEncrypt=Enable", true}, std::pair{"DataEncrypt=Disable", false}}) {
        CGlobalInfoCnt g;
        ::testing::internal::CaptureStdout();
        loadConfig(g, writeIni(std::string("[Public]\n") + setting + "\n"));
        std::fflush(stdout);
        const std::string console = ::testing::internal::GetCapturedStdout();
        // The search result is compared with the expectation, so the Disable case fails if the
        // warning does appear.
        EXPECT_EQ(console.find("warning: DataEncrypt is enabled, but the tunnel does not encrypt what it carries\n")
                      != std::string::npos,
                  warns)
            << setting;
    }
}

TEST_F(ConfigTest, RepeatedSectionAndOverlongFile)
{
    CGlobalInfoCnt g;
    loadConfig(g, writeIni("[Public]\nWinSize=512\n[Other]\nConnNum=9\n[Public]\nConnNum=16\n"));
    // Both values come from [Public], though its two parts are separated by [Other]; the ConnNum=9
    // between them must not count.
    EXPECT_EQ(g.WinSize, 512);
    EXPECT_EQ(g.ConnNum, 16);

    CGlobalInfoCnt tooLong;
    loadConfig(tooLong, writeIni("[Public]\nConnNum=16\n;" + std::string(20000, 'x') + "\n"));
    // ConnNum=16 stands ahead of the long comment line and still has no effect: an overlong file
    // is not used even in part.
    EXPECT_EQ(tooLong.ConnNum, 256);
}

TEST(LogMask, Words)
{
    struct Case
    {
        const char *text;
        uint8_t mask;
    };
    // Words are found inside the text without separators, so "DEBUGERROR" gives 1 + 2 = 3.
    // CRITICAL yields 64 alone rather than adding to ERROR, NONE clears whatever else is named,
    // and lower case does not match.
    const Case cases[] = {
        {"", 0},          {"ERROR|NETWORK", 6},    {"DEBUGERROR", 3}, {"ERROR CRITICAL", 64},
        {"ERROR NONE", 0}, {"CRITICAL NONE", 0},   {"error", 0},      {"P2P,MSG,BUFFER,GLOBAL", 16 + 32 + 128 + 8},
        {"UNKNOWN", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseLogMask(c.text), c.mask) << c.text;
}

TEST_F(ConfigTest, LoggerWritesMaskedLinesAndRotates)
{
    {
        // With mask 0 the file is not even created.
        CLogger silent("silent.log", 0, 100);
        silent.logAtLevel(LogError, "dropped");
        EXPECT_FALSE(fs::exists(m_dir / "silent.log"));
    }
    {
        CLogger logger("main.log", LogError | LogNetwork, 1 << 20);
        logger.logAtLevel(LogDebug, "not in mask");
        logger.logAtLevel(LogNetwork, "hello %d", 7);
        const std::string text = readFile(m_dir / "main.log");
        EXPECT_EQ(text.find("not in mask"), std::string::npos);
        // The message follows a tab, after a prefix that opens with a bracket, and ends the line.
        ASSERT_NE(text.find("\thello 7\n"), std::string::npos);
        EXPECT_EQ(text.front(), '[');
    }
    {
        // A limit of 0 rotates after every line: the backup holds the latest one.
        CLogger logger("rot.log", LogError, 0);
        logger.logAtLevel(LogError, "first");
        logger.logAtLevel(LogError, "second");
        EXPECT_EQ(readFile(m_dir / "rot.log"), "");
        const std::string backup = readFile(m_dir / "rot.log_bak");
        EXPECT_NE(backup.find("second"), std::string::npos);
        // The second rotation replaced the backup made by the first, so one older file is kept and
        // not a growing series.
        EXPECT_EQ(backup.find("first"), std::string::npos);
    }
    {
        CLogger logger("long.log", LogError, 1 << 20);
        logger.logAtLevel(LogError, "%s", std::string(10000, 'y').c_str());
        // The count covers the whole file, prefix included: the 10000 characters are cut so that
        // the line stops at 8191 bytes.
        EXPECT_EQ(readFile(m_dir / "long.log").size(), 8191u);
    }
}
