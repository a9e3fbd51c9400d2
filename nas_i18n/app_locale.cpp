/*
 * Converts AppLocale members to tags and back, and picks a member for a locale name the system
 * reports. The device path runs from systemLocaleTag(), which reads the environment, to
 * deviceLocaleFor(), which cuts the name down, then localeForRawTag(), which splits it, and
 * localeFor(), which weighs language before country. Stored preferences go through localeWithTag()
 * instead, which reports a mismatch and does not fall back to en.
 */
#include "nas_i18n/app_locale.h"

#include <QRegularExpression>

namespace nas::i18n {

namespace {

struct LocaleCodes
{
    AppLocale locale;
    QStringView language;
    QStringView country; // empty: none
};

// The rows must stand in the order of the enum, since codesOf() uses the member's value as the
// index.
constexpr std::array<LocaleCodes, 2> kCodes{{
    {AppLocale::en, u"en", {}},
    {AppLocale::zhCn, u"zh", u"CN"},
}};

const LocaleCodes &codesOf(AppLocale locale)
{
    return kCodes[static_cast<std::size_t>(locale)];
}

} // namespace

QString tagOf(AppLocale locale)
{
    const LocaleCodes &codes = codesOf(locale);
    if (codes.country.isEmpty())
        return codes.language.toString();
    return codes.language.toString() + u'_' + codes.country.toString();
}

std::optional<AppLocale> localeWithTag(QStringView tag)
{
    for (AppLocale locale : kAppLocales) {
        if (tagOf(locale) == tag)
            return locale;
    }
    return std::nullopt;
}

AppLocale localeFor(QStringView language, QStringView script, QStringView country)
{
    std::optional<AppLocale> firstSameLanguage;
    int sameLanguage = 0;
    for (const LocaleCodes &codes : kCodes) {
        if (codes.language != language)
            continue;
        // A given script skips this exact match. "zh-Hans-CN" therefore goes on to the count
        // below, where the single zh row still gives zhCn.
        if (script.isEmpty() && codes.country == country)
            return codes.locale;
        if (!firstSameLanguage)
            firstSameLanguage = codes.locale;
        ++sameLanguage;
    }
    // One row of the language is enough whatever the country: "zh_TW" finds one zh row and gives
    // zhCn.
    if (sameLanguage == 1)
        return *firstSameLanguage;
    if (sameLanguage > 1) {
        for (const LocaleCodes &codes : kCodes) {
            if (codes.language == language && codes.country == country)
                return codes.locale;
        }
        return *firstSameLanguage;
    }
    // Another language: a member of the same country, else the base locale.
    for (const LocaleCodes &codes : kCodes) {
        // An empty country equals the empty one of the en row, so plain "fr" gives en here, while
        // "fr_CN" matches CN and gives zhCn.
        if (codes.country == country)
            return codes.locale;
    }
    return AppLocale::en;
}

AppLocale localeForRawTag(QStringView raw)
{
    // The pattern covers the whole text and is case-sensitive: "EN", "zh_cn" and "zh_CN_x" do not
    // match and give en.
    static const QRegularExpression form(QStringLiteral(
        "^([a-z]{2,3})(?:[_-]([A-Za-z]{4}))?(?:[_-]([A-Z]{2}|[0-9]{3}))?$"));
    const QRegularExpressionMatch match = form.match(raw);
    if (!match.hasMatch())
        return AppLocale::en;
    // A group that took no part in the match yields an empty view, which localeFor() reads as "not
    // given".
    return localeFor(match.capturedView(1), match.capturedView(2), match.capturedView(3));
}

QString systemLocaleTag()
{
    // The message language the way the C library chooses it. QLocale is not
    // used here: it replaces a country its data lacks for the language
    // (fr_CN becomes fr_FR), and the country decides for other languages.
    const QString languages = qEnvironmentVariable("LANGUAGE");
    // LANGUAGE may hold a list in order of preference; "fr_CN:en" gives "fr_CN".
    if (!languages.isEmpty())
        return languages.section(u':', 0, 0);
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

AppLocale deviceLocaleFor(QStringView systemTag)
{
    // Keeps what stands before the earlier of the two separators: "zh_HK.Big5@x" is cut at
    // position 5 and leaves "zh_HK".
    qsizetype end = systemTag.size();
    for (QChar separator : {u'.', u'@'}) {
        const qsizetype at = systemTag.indexOf(separator);
        if (at >= 0 && at < end)
            end = at;
    }
    return localeForRawTag(systemTag.left(end));
}

QLocale toQLocale(AppLocale locale)
{
    return QLocale(tagOf(locale));
}

} // namespace nas::i18n
