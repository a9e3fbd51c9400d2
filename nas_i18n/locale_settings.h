#pragma once

#include "nas_i18n/app_locale.h"
#include "nas_i18n/string_module.h"
#include "nas_i18n/translations.h"

#include <array>
#include <atomic>
#include <memory>

namespace nas::i18n {

class LocaleRuntime;

// The locale state of one string-table module: its cache of root objects (the
// English one from the start, the Chinese one once needed) and whether it
// follows the device locale. Switches run on the thread that owns the
// LocaleRuntime; the current tables may be read from any thread.
class LocaleSettings
{
public:
    LocaleSettings(LocaleRuntime &runtime, StringModule module);
    LocaleSettings(const LocaleSettings &) = delete;
    LocaleSettings &operator=(const LocaleSettings &) = delete;

    StringModule module() const { return m_module; }

    // The process-wide locale; en until the first switch.
    AppLocale currentLocale() const;
    // The root of the current locale, or the English root while that one is missing.
    const TranslationsBase &currentTranslations() const;

    // Switch every module to a locale; the device-following flag of this module goes off.
    AppLocale setLocale(AppLocale locale);
    AppLocale setLocaleRaw(QStringView tag);
    // Switch every module to the device's locale (a system locale name,
    // systemLocaleTag()); this module then follows it.
    AppLocale useDeviceLocale(const QString &systemTag = systemLocaleTag());
    bool followsDeviceLocale() const { return m_followsDevice; }

    // Builds a root of a locale, first loading the Chinese tables when needed.
    std::unique_ptr<TranslationsBase> build(AppLocale locale);
    // The same without loading: nothing for Chinese before its tables were loaded.
    std::unique_ptr<TranslationsBase> buildSync(AppLocale locale) const;

    // Makes sure the cache holds the root of a locale.
    void load(AppLocale locale);

private:
    friend class LocaleRuntime;

    LocaleRuntime &m_runtime;
    const StringModule m_module;
    // The Chinese tables count as a unit of their own that is requested on
    // first use; they are part of the program, so the request completes at once.
    std::atomic<bool> m_chineseLoaded{false};
    std::array<std::unique_ptr<TranslationsBase>, 2> m_roots;
    std::array<std::atomic<const TranslationsBase *>, 2> m_published{};
    bool m_followsDevice = false;
};

} // namespace nas::i18n
