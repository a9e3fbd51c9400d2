/*
 * Wraps the index found for a key path in a value that points to the root's table.
 */
#include "nas_i18n/translations.h"

namespace nas::i18n {

std::optional<TranslationValue> TranslationsBase::operator[](QStringView path) const
{
    const int key = m_meta.table->indexOf(path);
    if (key < 0)
        return std::nullopt;
    return TranslationValue(*m_meta.table, key);
}

} // namespace nas::i18n
