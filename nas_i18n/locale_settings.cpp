/*
 * Caches one module's translation roots, one slot per locale, and hands out the one for the
 * process-wide locale. The setters keep no locale here: they pass the request to LocaleRuntime,
 * which calls load() on every module before it stores the new locale. The owning pointers are
 * touched by load() alone, while readers on other threads go through the atomic pointers beside
 * them.
 */
#include "nas_i18n/locale_settings.h"

#include "nas_i18n/locale_runtime.h"

namespace nas::i18n {

namespace {

std::size_t slotOf(AppLocale locale)
{
    return static_cast<std::size_t>(locale);
}

} // namespace

LocaleSettings::LocaleSettings(LocaleRuntime &runtime, StringModule module)
    : m_runtime(runtime), m_module(module)
{
    // currentTranslations() dereferences the English slot without a check when the wanted one is
    // empty, so it must be filled here.
    load(AppLocale::en);
}

AppLocale LocaleSettings::currentLocale() const
{
    return m_runtime.currentLocale();
}

const TranslationsBase &LocaleSettings::currentTranslations() const
{
    if (const TranslationsBase *root = m_published[slotOf(currentLocale())].load(std::memory_order_acquire))
        return *root;
    return *m_published[slotOf(AppLocale::en)].load(std::memory_order_acquire);
}

AppLocale LocaleSettings::setLocale(AppLocale locale)
{
    return m_runtime.switchLocale(m_module, locale, false);
}

AppLocale LocaleSettings::setLocaleRaw(QStringView tag)
{
    return setLocale(localeForRawTag(tag));
}

AppLocale LocaleSettings::useDeviceLocale(const QString &systemTag)
{
    return m_runtime.switchLocale(m_module, deviceLocaleFor(systemTag), true);
}

std::unique_ptr<TranslationsBase> LocaleSettings::build(AppLocale locale)
{
    // The flag has to be set first, because buildSync() returns null for Chinese while it is off.
    if (locale == AppLocale::zhCn)
        m_chineseLoaded.store(true, std::memory_order_release);
    return buildSync(locale);
}

std::unique_ptr<TranslationsBase> LocaleSettings::buildSync(AppLocale locale) const
{
    if (locale == AppLocale::zhCn && !m_chineseLoaded.load(std::memory_order_acquire))
        return nullptr;
    return newModuleTranslations(m_module, locale);
}

void LocaleSettings::load(AppLocale locale)
{
    const std::size_t slot = slotOf(locale);
    // A cached root is never replaced, so references from currentTranslations() stay valid as long
    // as this object lives.
    if (m_roots[slot])
        return;
    m_roots[slot] = build(locale);
    m_published[slot].store(m_roots[slot].get(), std::memory_order_release);
}

} // namespace nas::i18n
