// The process-wide locale: restore at start, one switch for all fourteen
// modules announced once, device following, and the Chinese tables' loading.
#include "nas_i18n/locale_runtime.h"

#include "nas_file_manager/i18n/strings.h"
#include "nas_task/src/i18n/strings.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using nas::i18n::AppLocale;
using nas::i18n::LocaleRuntime;
using nas::i18n::StringModule;

namespace {

// Reads the locale from the meta() of the root each module has in use, so a module left behind by
// a switch is caught even when currentLocale() is right. EXPECT lets the loop go on, and the
// streamed module name tells which one failed.
void expectAllModulesIn(const LocaleRuntime &runtime, AppLocale locale)
{
    for (StringModule module : nas::i18n::kStringModules) {
        EXPECT_EQ(runtime.settings(module).currentTranslations().meta().locale, locale)
            << nas::i18n::moduleName(module).toStdString();
    }
}

// Reads a real text, which shows that the table changed and not just its locale tag. The lookup
// result is dereferenced unchecked, so appName must stay a key of the music tables in both
// languages.
QString appNameOfMusic(const LocaleRuntime &runtime)
{
    return runtime.settings(StringModule::music).currentTranslations()[u"appName"]->text();
}

TEST(LocaleRuntime, StartsInEnglishWithNothingSet)
{
    LocaleRuntime runtime;
    EXPECT_FALSE(runtime.isLocaleSet());
    EXPECT_EQ(runtime.currentLocale(), AppLocale::en);
    expectAllModulesIn(runtime, AppLocale::en);
}

TEST(LocaleRuntime, StoredChineseRestoresChineseInEveryModule)
{
    LocaleRuntime runtime;
    // The spy records only what is emitted after it is made, so it has to stand before restore().
    QSignalSpy changes(&runtime, &LocaleRuntime::localeChanged);
    EXPECT_EQ(runtime.restore(u"zh_CN", u"en_US"_s), AppLocale::zhCn);
    expectAllModulesIn(runtime, AppLocale::zhCn);
    EXPECT_EQ(appNameOfMusic(runtime), u"音乐"_s);
    // Stops the test here on a wrong count, because at(0) on an empty list is out of range.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<AppLocale>(), AppLocale::zhCn);

    // A stored choice does not follow later system changes.
    EXPECT_FALSE(runtime.settings(StringModule::core).followsDeviceLocale());
    runtime.handleSystemLocaleChange(u"en_US"_s);
    EXPECT_EQ(runtime.currentLocale(), AppLocale::zhCn);
}

TEST(LocaleRuntime, RestoreChoosesBetweenStoredAndDeviceLanguage)
{
    // Rows are stored, device, expected. An empty or unsupported stored value gives way to the
    // device language: "fr" with zh_CN ends in Chinese. Device zh_TW also counts as Chinese, but
    // stored "zh_cn" does not match in lower case, so en_US decides.
    const std::vector<std::tuple<QString, QString, AppLocale>> cases = {
        {u"en"_s, u"zh_CN"_s, AppLocale::en},      {u""_s, u"zh_TW"_s, AppLocale::zhCn},
        {u""_s, u"en_US"_s, AppLocale::en},        {u"fr"_s, u"zh_CN"_s, AppLocale::zhCn},
        {u"zh_cn"_s, u"en_US"_s, AppLocale::en},
    };
    for (const auto &[stored, device, expected] : cases) {
        // A new runtime for each row keeps the choice of one row out of the next.
        LocaleRuntime runtime;
        EXPECT_EQ(runtime.restore(stored, device), expected) << stored.toStdString();
        expectAllModulesIn(runtime, expected);
    }
}

TEST(LocaleRuntime, OneSwitchMovesAllModulesAndFiresOneChange)
{
    LocaleRuntime runtime;
    runtime.restore(u"en", u"en_US"_s);
    QSignalSpy changes(&runtime, &LocaleRuntime::localeChanged);

    // The raw form takes a hyphen here, where the stored form above has an underscore, and returns
    // the locale it settled on.
    EXPECT_EQ(runtime.settings(StringModule::setting).setLocaleRaw(u"zh-CN"), AppLocale::zhCn);
    EXPECT_EQ(changes.count(), 1);
    expectAllModulesIn(runtime, AppLocale::zhCn);

    // The same language again through the same module is no change...
    runtime.settings(StringModule::setting).setLocale(AppLocale::zhCn);
    EXPECT_EQ(changes.count(), 1);
    // ...but through another module it is announced again.
    runtime.settings(StringModule::fileManager).setLocale(AppLocale::zhCn);
    // The count goes from 1 to 2 although the language stays Chinese, so a listener must accept a
    // change signal that names the language it already shows.
    EXPECT_EQ(changes.count(), 2);

    EXPECT_EQ(runtime.settings(StringModule::fileManager).setLocaleRaw(u""), AppLocale::en);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.last().at(0).value<AppLocale>(), AppLocale::en);
    expectAllModulesIn(runtime, AppLocale::en);
    EXPECT_EQ(appNameOfMusic(runtime), u"Music"_s);
}

// Following is kept by each module. The choice through fileManager ends it there only; core still
// follows, so the later en_GB moves the whole runtime, fileManager included, to English.
TEST(LocaleRuntime, DeviceFollowingOutlivesAChoiceMadeElsewhere)
{
    LocaleRuntime runtime;
    runtime.restore(u"", u"en_US"_s);
    EXPECT_TRUE(runtime.settings(StringModule::core).followsDeviceLocale());

    runtime.settings(StringModule::fileManager).setLocaleRaw(u"zh_CN");
    EXPECT_EQ(runtime.currentLocale(), AppLocale::zhCn);
    EXPECT_FALSE(runtime.settings(StringModule::fileManager).followsDeviceLocale());

    runtime.handleSystemLocaleChange(u"en_GB"_s);
    EXPECT_EQ(runtime.currentLocale(), AppLocale::en);
    expectAllModulesIn(runtime, AppLocale::en);
}

TEST(LocaleRuntime, ChineseTablesAreBuiltOnlyAfterTheirLoad)
{
    LocaleRuntime runtime;
    auto &settings = runtime.settings(StringModule::poster);
    // Null here means not loaded yet. build() loads the Chinese table, after which buildSync()
    // succeeds; English needs no such step.
    EXPECT_EQ(settings.buildSync(AppLocale::zhCn), nullptr);
    ASSERT_NE(settings.buildSync(AppLocale::en), nullptr);
    const auto chinese = settings.build(AppLocale::zhCn);
    ASSERT_NE(chinese, nullptr);
    EXPECT_EQ(chinese->meta().locale, AppLocale::zhCn);
    EXPECT_NE(settings.buildSync(AppLocale::zhCn), nullptr);
}

TEST(LocaleRuntime, SwitchingBackReusesTheRootsBuiltBefore)
{
    LocaleRuntime runtime;
    auto &settings = runtime.settings(StringModule::task);
    // Addresses are compared, not texts: a root rebuilt on every switch would read the same and
    // still fail.
    const auto *english = &settings.currentTranslations();
    settings.setLocale(AppLocale::zhCn);
    const auto *chinese = &settings.currentTranslations();
    settings.setLocale(AppLocale::en);
    EXPECT_EQ(&settings.currentTranslations(), english);
    settings.setLocale(AppLocale::zhCn);
    EXPECT_EQ(&settings.currentTranslations(), chinese);
}

TEST(LocaleRuntime, TypedTablesFollowTheApplicationRunTime)
{
    // The free t() functions read this shared instance, so a local runtime would not do. Its
    // locale outlives the test, which leaves it in English.
    auto &runtime = LocaleRuntime::instance();
    runtime.restore(u"zh_CN", u"en_US"_s);
    EXPECT_EQ(nas_file_manager::i18n::t().mine().connected(), u"已连接"_s);
    EXPECT_EQ(nas_task::i18n::t().task().pauseAll(), u"全部暂停"_s);
    runtime.settings(StringModule::setting).setLocale(AppLocale::en);
    EXPECT_EQ(nas_file_manager::i18n::t().mine().connected(), u"Connected"_s);
    EXPECT_EQ(nas_file_manager::i18n::t().file().selectedItem(3), u"Selected item is 3"_s);
}

// The system file dialogs speak the interface language: Qt's own table is
// installed with the application's and replaced on every switch.
TEST(LocaleRuntime, TheToolkitsOwnTextsFollowTheLanguage)
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_zh_CN.qm"_s))
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n, scripts/install-deps)";
    // translate() hands back the source text when no installed translator knows it, and the
    // context must be the class name Qt uses.
    const auto fileDialogText = [](const char *text) { return QCoreApplication::translate("QFileDialog", text); };
    LocaleRuntime runtime;
    EXPECT_EQ(fileDialogText("&Open"), u"&Open"_s);
    runtime.restore(u"zh_CN", u"en_US"_s);
    EXPECT_EQ(fileDialogText("&Open"), u"打开(&O)"_s);
    EXPECT_EQ(fileDialogText("Look in:"), u"查找范围："_s);
    runtime.settings(StringModule::fileManager).setLocale(AppLocale::en);
    EXPECT_EQ(fileDialogText("&Open"), u"&Open"_s);
    // The switches go through different modules on purpose, since any of these must move Qt's
    // texts too.
    runtime.settings(StringModule::core).setLocale(AppLocale::zhCn);
    EXPECT_EQ(fileDialogText("&Choose"), u"选择(&C)"_s);
}

} // namespace
