// Tags, raw tags and device locales mapped to the two interface languages.
#include "nas_i18n/app_locale.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using nas::i18n::AppLocale;

namespace {

// Checks both directions of the stored form, since a tag written by tagOf() must be found again by
// localeWithTag().
TEST(AppLocale, TagsAreTheStoredTexts)
{
    EXPECT_EQ(nas::i18n::tagOf(AppLocale::en), u"en"_s);
    EXPECT_EQ(nas::i18n::tagOf(AppLocale::zhCn), u"zh_CN"_s);
    EXPECT_EQ(nas::i18n::localeWithTag(u"zh_CN"), AppLocale::zhCn);
    EXPECT_EQ(nas::i18n::localeWithTag(u"en"), AppLocale::en);
    // Near misses in separator or case must give no member at all, so that restore() can turn to
    // the device locale.
    for (QStringView other : {u"", u"zh-CN", u"zh_cn", u"EN", u"fr"})
        EXPECT_EQ(nas::i18n::localeWithTag(other), std::nullopt) << other.toString().toStdString();
    EXPECT_EQ(nas::i18n::toQLocale(AppLocale::zhCn).territory(), QLocale::China);
}

TEST(AppLocale, RawTags)
{
    // Covers each way to a result: "zh_TW" is decided by its language, "fr_CN" by its country, and
    // "fr_FR" by neither, which leaves en. "EN", "zh_cn" and "zh_CN_x" fail the pattern before any
    // of that is looked at.
    const std::vector<std::pair<QStringView, AppLocale>> cases = {
        {u"zh_CN", AppLocale::zhCn}, {u"zh-CN", AppLocale::zhCn}, {u"zh_TW", AppLocale::zhCn},
        {u"zh-Hans-CN", AppLocale::zhCn}, {u"zh", AppLocale::zhCn}, {u"en", AppLocale::en},
        {u"en_US", AppLocale::en}, {u"fr_CN", AppLocale::zhCn}, {u"fr_FR", AppLocale::en},
        {u"", AppLocale::en}, {u"EN", AppLocale::en}, {u"zh_cn", AppLocale::en}, {u"zh_CN_x", AppLocale::en},
    };
    for (const auto &[raw, expected] : cases)
        EXPECT_EQ(nas::i18n::localeForRawTag(raw), expected) << raw.toString().toStdString();
}

TEST(AppLocale, DeviceLocales)
{
    // "zh_HK.Big5@x" carries both a codeset and a modifier; "C" and "POSIX" do not have the form
    // of a language tag and so give en.
    const std::vector<std::pair<QStringView, AppLocale>> cases = {
        {u"zh_CN.UTF-8", AppLocale::zhCn}, {u"zh_TW", AppLocale::zhCn},  {u"zh_HK.Big5@x", AppLocale::zhCn},
        {u"en_US.UTF-8", AppLocale::en},   {u"fr_FR", AppLocale::en},    {u"fr_CN.UTF-8", AppLocale::zhCn},
        {u"C", AppLocale::en},             {u"POSIX", AppLocale::en},    {u"", AppLocale::en},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(nas::i18n::deviceLocaleFor(name), expected) << name.toString().toStdString();
}

TEST(AppLocale, SystemLocaleTagFollowsTheCLibraryOrder)
{
    // LANGUAGE outranks the other variables, so it must be absent for the first check, whatever
    // the environment of the test run holds.
    qunsetenv("LANGUAGE");
    // An empty variable counts as unset: LC_ALL is passed over and LC_MESSAGES wins over LANG.
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "zh_TW.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    EXPECT_EQ(nas::i18n::systemLocaleTag(), u"zh_TW.UTF-8"_s);
    // With LANGUAGE set, its first entry wins although LC_MESSAGES still has a value.
    qputenv("LANGUAGE", "fr_CN:en");
    EXPECT_EQ(nas::i18n::systemLocaleTag(), u"fr_CN"_s);
}

} // namespace
