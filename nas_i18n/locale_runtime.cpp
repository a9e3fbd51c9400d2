/*
 * Holds the locale of the whole process and carries out each switch of it. Start-up restore, a
 * system locale change and the setters of LocaleSettings all end in switchLocale(), which loads
 * tables, replaces the toolkit's texts, stores the new locale and then emits the signal. The
 * locale is an atomic number, negative until the first switch, so other threads can read it while
 * the owning thread switches.
 */
#include "nas_i18n/locale_runtime.h"

#include <QCoreApplication>

namespace nas::i18n {

LocaleRuntime::LocaleRuntime(QObject *parent) : QObject(parent)
{
    // Each LocaleSettings builds its English root in its constructor, so fallback texts exist
    // before the first switch.
    for (StringModule module : kStringModules)
        m_settings[static_cast<std::size_t>(module)] = std::make_unique<LocaleSettings>(*this, module);
}

LocaleRuntime::~LocaleRuntime() = default;

LocaleRuntime &LocaleRuntime::instance()
{
    // Tables are read until the very end of the process: never destroyed.
    // A worker may ask first; the run time still belongs to the main thread.
    static LocaleRuntime *const runtime = [] {
        auto *created = new LocaleRuntime;
        // An object can only be pushed to another thread from the one it lives in, so the creating
        // thread does it here, before the pointer is handed out.
        if (const QCoreApplication *app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        return created;
    }();
    return *runtime;
}

LocaleSettings &LocaleRuntime::settings(StringModule module)
{
    return *m_settings[static_cast<std::size_t>(module)];
}

const LocaleSettings &LocaleRuntime::settings(StringModule module) const
{
    return *m_settings[static_cast<std::size_t>(module)];
}

AppLocale LocaleRuntime::currentLocale() const
{
    const int locale = m_locale.load(std::memory_order_acquire);
    return locale < 0 ? AppLocale::en : static_cast<AppLocale>(locale);
}

bool LocaleRuntime::isLocaleSet() const
{
    return m_locale.load(std::memory_order_acquire) >= 0;
}

AppLocale LocaleRuntime::restore(QStringView storedLanguage, const QString &systemTag)
{
    LocaleSettings &core = settings(StringModule::core);
    // Only an exact tag counts as stored: "zh-CN" with a hyphen is no member's tag, so the device
    // locale is used.
    if (const std::optional<AppLocale> stored = localeWithTag(storedLanguage))
        return core.setLocale(*stored);
    return core.useDeviceLocale(systemTag);
}

void LocaleRuntime::handleSystemLocaleChange(const QString &systemTag)
{
    for (const auto &moduleSettings : m_settings) {
        if (moduleSettings->followsDeviceLocale())
            switchLocale(moduleSettings->module(), deviceLocaleFor(systemTag), true);
    }
}

AppLocale LocaleRuntime::switchLocale(StringModule via, AppLocale locale, bool followDevice)
{
    // Every module has its tables before anyone hears of the change.
    for (const auto &moduleSettings : m_settings)
        moduleSettings->load(locale);
    m_qtTexts.apply(locale);
    // Worked out before the members below are overwritten, since it compares with the previous
    // switch. The very first switch counts as a change even when it selects en.
    const bool changed = !isLocaleSet() || currentLocale() != locale || m_lastSwitchVia != via;
    m_lastSwitchVia = via;
    // The release store follows the loading, so a thread that reads the new locale also sees the
    // tables published for it.
    m_locale.store(static_cast<int>(locale), std::memory_order_release);
    // Only the module the switch came through changes its flag, and it does so before the signal,
    // so receivers already see the new value.
    settings(via).m_followsDevice = followDevice;
    if (changed)
        emit localeChanged(locale);
    return locale;
}

} // namespace nas::i18n
