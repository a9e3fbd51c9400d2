#pragma once

#include "nas_i18n/app_locale.h"
#include "nas_i18n/locale_settings.h"
#include "nas_i18n/qt_translations.h"
#include "nas_i18n/string_module.h"

#include <QObject>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

namespace nas::i18n {

// The process-wide locale of the fourteen string-table modules. A switch made
// through any module's settings loads every module's tables and the toolkit's
// own texts for the new locale, then announces the change once with localeChanged. Switches run on the thread
// that owns this object (the main UI thread).
class LocaleRuntime : public QObject
{
    Q_OBJECT

public:
    explicit LocaleRuntime(QObject *parent = nullptr);
    ~LocaleRuntime() override;

    // The run time of the application, created on first use and kept for the whole run.
    static LocaleRuntime &instance();

    LocaleSettings &settings(StringModule module);
    const LocaleSettings &settings(StringModule module) const;

    // en while no locale has been set.
    AppLocale currentLocale() const;
    bool isLocaleSet() const;

    // Start-up restore: `storedLanguage` is the preference "language" (empty
    // when nothing is stored). A stored tag of a member selects it through the
    // core module; anything else follows the device locale (a system locale
    // name, see systemLocaleTag()).
    AppLocale restore(QStringView storedLanguage, const QString &systemTag = systemLocaleTag());

    // The operating system's locale changed: every module that follows the
    // device locale switches to it.
    void handleSystemLocaleChange(const QString &systemTag = systemLocaleTag());

signals:
    void localeChanged(nas::i18n::AppLocale locale);

private:
    friend class LocaleSettings;

    AppLocale switchLocale(StringModule via, AppLocale locale, bool followDevice);

    std::array<std::unique_ptr<LocaleSettings>, kStringModules.size()> m_settings;
    std::atomic<int> m_locale{-1};
    // The module of the last switch: a switch to the shown language through
    // another module still counts as a change and is announced.
    std::optional<StringModule> m_lastSwitchVia;
    QtTranslations m_qtTexts;
};

} // namespace nas::i18n
