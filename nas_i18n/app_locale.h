#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace nas::i18n {

// The two languages of the interface; en is the base locale.
enum class AppLocale { en, zhCn };

inline constexpr std::array<AppLocale, 2> kAppLocales{AppLocale::en, AppLocale::zhCn};

// The tag that the language selectors store: "en" or "zh_CN".
QString tagOf(AppLocale locale);

// The member whose tag is exactly `tag`, if any (the stored "language").
std::optional<AppLocale> localeWithTag(QStringView tag);

// Maps a language, an optional script and an optional country to a member:
// Chinese in any form gives zhCn, English gives en, any other language gives
// zhCn in China and en elsewhere.
AppLocale localeFor(QStringView language, QStringView script, QStringView country);

// A raw tag ("zh_CN", "zh-Hans-CN", "en"); a text of another form gives en.
AppLocale localeForRawTag(QStringView raw);

// The operating system's preferred locale as a raw tag ("fr_CN"), from the
// POSIX locale variables; empty when the system names none.
QString systemLocaleTag();

// A locale name of the operating system ("zh_TW.UTF-8", "en_US", "C"): its
// codeset and modifier are dropped, a name of no language gives en.
AppLocale deviceLocaleFor(QStringView systemTag);

// The toolkit locale of a member (language and country only).
QLocale toQLocale(AppLocale locale);

} // namespace nas::i18n
