/*
 * Finds a key's index by binary search and builds its text from a run of pieces, each a literal or
 * an argument. Arguments given by name pass through TranslationValue, which puts them in parameter
 * order; Table::format then picks the form for one or for other counts, and join strings the
 * pieces together. The methods that take a key index expect a valid one, such as indexOf returns
 * for a path it finds.
 */
#include "nas_i18n/translation_table.h"

#include <QVarLengthArray>

#include <algorithm>

namespace nas::i18n {

namespace detail {

int Table::indexOf(QStringView path) const
{
    // The paths must be sorted in the order that compare gives. The search stops at the first path
    // not less than the wanted one, which may be a different key, hence the equality check.
    const auto paths = keys->paths;
    const auto found = std::lower_bound(paths.begin(), paths.end(), path,
                                        [](QStringView key, QStringView wanted) {
                                            return key.compare(wanted) < 0;
                                        });
    if (found == paths.end() || *found != path)
        return -1;
    return static_cast<int>(found - paths.begin());
}

std::span<const QStringView> Table::parameterNames(int key) const
{
    const Range range = keys->parameters[key];
    return keys->parameterNames.subspan(range.first, range.count);
}

QString Table::text(int key) const
{
    return join(values[key], {});
}

QString Table::text(int key, qint64 count) const
{
    // A count of 1 takes the form in values; 0 or 2 takes the one in others, if the key has it.
    return join(form(key, count == 1), {});
}

QString Table::format(int key, std::initializer_list<const TemplateArg *> arguments) const
{
    return format(key, std::span<const TemplateArg *const>(arguments.begin(), arguments.size()));
}

QString Table::format(int key, std::span<const TemplateArg *const> arguments) const
{
    // Only a text with one parameter has a plural form: its count.
    const bool countIsOne = arguments.size() != 1 || arguments[0]->text() == u"1";
    return join(form(key, countIsOne), arguments);
}

Range Table::form(int key, bool countIsOne) const
{
    // The emptiness test must come before the indexing, because a table without any plural form
    // has no entries in others at all.
    if (countIsOne || others.empty() || others[key].first < 0)
        return values[key];
    return others[key];
}

QString Table::join(Range range, std::span<const TemplateArg *const> arguments) const
{
    const auto parts = pieces.subspan(range.first, range.count);
    // A plain text is one literal of static storage: share it instead of copying.
    if (parts.size() == 1 && parts[0].parameter < 0)
        return QString::fromRawData(parts[0].literal.data(), parts[0].literal.size());
    QString result;
    for (const Piece &part : parts) {
        if (part.parameter < 0)
            result += part.literal;
        else if (static_cast<std::size_t>(part.parameter) < arguments.size())
            result += arguments[part.parameter]->text();
    }
    return result;
}

} // namespace detail

QString TranslationValue::text() const
{
    if (isTemplate())
        return QString();
    return m_table->text(m_key);
}

std::optional<QString> TranslationValue::format(std::span<const NamedArg> arguments) const
{
    const auto names = parameterNames();
    if (arguments.size() != names.size())
        return std::nullopt;
    // One slot per parameter, null until filled. With equal counts, and unknown or repeated names
    // refused, every slot is filled after the loop: for parameters a and b, the arguments b, a are
    // put in order, while a, a gives nothing.
    QVarLengthArray<const TemplateArg *, 4> ordered(names.size(), nullptr);
    for (const NamedArg &argument : arguments) {
        const auto at = std::find(names.begin(), names.end(), argument.name);
        if (at == names.end() || ordered[at - names.begin()] != nullptr)
            return std::nullopt;
        // Points into the caller's arguments, so they must live until the format call below
        // returns.
        ordered[at - names.begin()] = &argument.value;
    }
    return m_table->format(m_key, std::span<const TemplateArg *const>(ordered.data(), ordered.size()));
}

} // namespace nas::i18n
