#pragma once

#include "nas_i18n/app_locale.h"
#include "nas_i18n/translation_table.h"

#include <optional>

namespace nas::i18n {

// What a root object knows of itself: its language and its table, through
// which the flat lookup runs.
struct TranslationsMeta
{
    AppLocale locale;
    const detail::Table *table;
};

// Base of every module's root objects (Translations, TranslationsZhCn).
// A root is complete once built and never changes; the locale run time owns it.
class TranslationsBase
{
public:
    virtual ~TranslationsBase() = default;
    TranslationsBase(const TranslationsBase &) = delete;
    TranslationsBase &operator=(const TranslationsBase &) = delete;

    const TranslationsMeta &meta() const { return m_meta; }

    // Flat lookup by key path ("mine.ok", "appName"): the text or template of
    // that key in this root's language, or nothing for any other path.
    std::optional<TranslationValue> operator[](QStringView path) const;

protected:
    explicit TranslationsBase(const TranslationsMeta &meta) : m_meta(meta) {}

private:
    TranslationsMeta m_meta;
};

} // namespace nas::i18n
