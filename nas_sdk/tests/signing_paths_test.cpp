// MD5, request signing and the path helpers.
#include "nas_pc/util/string_md5.h"
#include "nas_sdk/api/utils.h"
#include "nas_sdk/log/log_scrub.h"
#include "nas_sdk/tests/qstring_printer.h"
#include "nas_sdk/util/sdk_settings.h"
#include "nas_sdk/util/string_path.h"
#include "nas_sdk/util/utils.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The digest is expected as 32 lower-case hex digits, while the request signatures further down
// are in upper case.
TEST(Md5, LowerCaseHexOfUtf8)
{
    EXPECT_EQ(Md5Extension::generateMD5(u""_s), u"d41d8cd98f00b204e9800998ecf8427e"_s);
    // The two characters are six bytes in UTF-8; hashing Qt's own UTF-16 units would give another
    // digest.
    EXPECT_EQ(Md5Extension::generateMD5(u"中文"_s), u"a7bac2239fcdcb3a067903d8077c4a07"_s);
}

// The expected signatures depend on the key, so SetUp fixes one for the whole group. The settings
// are shared by the program, hence the return to the defaults in TearDown.
class Signing : public testing::Test
{
protected:
    void SetUp() override
    {
        SdkSettings settings = SdkSettings::defaults();
        settings.signKey = u"0123456789abcdef"_s;
        SdkSettings::setCurrent(settings);
    }
    void TearDown() override { SdkSettings::setCurrent(SdkSettings::defaults()); }
};

// The rows mix empty text, null, numbers, a flag, reserved characters and non-ASCII text, so a
// change in how one value kind is written shows up as a different signature. An empty object is
// signed too.
TEST_F(Signing, Vectors)
{
    const struct
    {
        const char *params;
        QString sign;
    } rows[] = {
        {R"({"phone":"13800000000","timestamp":1700000000,"company_name":"vqk","empty":"","nothing":null,"note":"a+b c"})",
         u"A17D344336965F566E096F2F7A07BAFB"_s},
        {R"({"zero":0,"x":"!~*'()-_.","real":1.5,"name":"张三","flag":false,"a":"1","_":"3","B":"2"})",
         u"4CC3D6C5C957BEE96799F0D72F80EF52"_s},
        {R"({})", u"03D5804A9123D6D4877B22C076872C0E"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(NasUtils::getSignValue(Json::parse(row.params)), row.sign) << row.params;
}

// The text hidden here is the very key that SetUp made current.
TEST_F(Signing, TheKeyNeverReachesALogLine)
{
    EXPECT_FALSE(scrubSecrets(u"text=&key=0123456789abcdef"_s).contains(u"0123456789abcdef"_s));
}

TEST_F(Signing, DefaultKeyAndInsertionOrder)
{
    // This replaces the key from SetUp, so the signature below belongs to the default key.
    SdkSettings::setCurrent(SdkSettings::defaults());
    EXPECT_EQ(SdkSettings::defaults().signKey.size(), 16);
    EXPECT_EQ(NasUtils::getSignValue(Json::parse(R"({"timestamp":1700000000})")), u"51F23CE33A657C8E6C4FDE1DD2CF9E45"_s);
    // Json keeps insertion order and the two objects hold the same pairs in reverse, so equal
    // signatures show that the signing does not follow the order of insertion.
    EXPECT_EQ(NasUtils::getSignValue(Json::parse(R"({"b":"1","a":"2","captcha":"1234"})")),
              NasUtils::getSignValue(Json::parse(R"({"captcha":"1234","a":"2","b":"1"})")));
}

// Slashes stay as separators and the text between them is encoded. A percent sign is encoded as
// well: a file really named "%23" is sent as "%2523", which decodes once to "%23" again.
TEST(RequestSafe, EncodesEachSegmentSoTheDeviceGetsTheSamePath)
{
    const struct
    {
        QString path;
        QString safe;
    } rows[] = {
        {u"/fs/list"_s, u"/fs/list"_s},
        {u"/U1000/a#b\\c.txt"_s, u"/U1000/a%23b%5Cc.txt"_s},
        {u"/U1000/what?&100%.txt"_s, u"/U1000/what%3F%26100%25.txt"_s},
        {u"/a/%23"_s, u"/a/%2523"_s},
        {u"/中/a b+c"_s, u"/%E4%B8%AD/a%20b%2Bc"_s},
        {u""_s, u""_s},
    };
    for (const auto &row : rows) {
        const QString safe = Path::requestSafe(row.path);
        EXPECT_EQ(safe, row.safe);
        QUrl url(u"http://127.0.0.1/hollvue"_s);
        // TolerantMode keeps the existing percent codes. The default mode takes the path as
        // decoded text and would encode each percent sign a second time.
        url.setPath(url.path() + safe, QUrl::TolerantMode);
        EXPECT_EQ(url.path(QUrl::FullyDecoded), u"/hollvue"_s + row.path);
        // An unencoded "?" or "#" would cut the path short and turn the rest into a query or
        // fragment.
        EXPECT_FALSE(url.hasQuery() || url.hasFragment()) << row.path.toStdString();
    }
}

// A part with a leading slash is still added below the base and does not replace it. Repeated and
// trailing slashes go, and ".." stops at the root: "/fs" with "../../x" gives "/x".
TEST(Join, NormalisesUrlPaths)
{
    const struct
    {
        QString base;
        std::optional<QString> part;
        QString joined;
    } rows[] = {
        {u"/fs/file"_s, u"U1000"_s, u"/fs/file/U1000"_s},
        {u"/fs/file"_s, u"/U1000"_s, u"/fs/file/U1000"_s},
        {u"/fs/file"_s, std::nullopt, u"/fs/file"_s},
        {u"/fs/file/"_s, u"//a//b/"_s, u"/fs/file/a/b"_s},
        {u"/fs/file"_s, u"./a/../b"_s, u"/fs/file/b"_s},
        {u"/fs"_s, u"../../x"_s, u"/x"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(join(row.base, row.part), row.joined);
}

// A leading slash is kept, while doubled and trailing ones are dropped. The backslash row depends
// on the platform, because only Windows treats it as a separator.
TEST(PlatformToPosix, SplitsByThisPlatformsSeparators)
{
    const struct
    {
        QString path;
        QString posix;
    } rows[] = {
        {u"a/b/c.txt"_s, u"a/b/c.txt"_s},
        {u"a//b/"_s, u"a/b"_s},
        {u"/abs/x"_s, u"/abs/x"_s},
#ifdef Q_OS_WIN
        {u"a\\b\\c.txt"_s, u"a/b/c.txt"_s},
#else
        {u"a\\b.txt"_s, u"a\\b.txt"_s}, // a file-name character here
#endif
    };
    for (const auto &row : rows)
        EXPECT_EQ(Path::platformToPosix(row.path), row.posix);
}

} // namespace
