#pragma once

#include "nas_i18n/template_arg.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <span>

namespace nas::i18n {

namespace detail {

// A run of entries in one of the arrays below.
struct Range
{
    int first;
    int count;
};

// One piece of a text: a literal, or the argument of the key's parameter
// number `parameter` (-1 for a literal).
struct Piece
{
    QStringView literal;
    int parameter;
};

// The keys of one module, sorted, with each key's parameter names (in the
// order the English text first uses them). Both languages share it.
struct KeySet
{
    std::span<const QStringView> paths;
    std::span<const Range> parameters;
    std::span<const QStringView> parameterNames;
};

// One language's texts of one module, generated at build time. A text that
// names a count may have a second form for counts other than one.
struct Table
{
    const KeySet *keys;
    std::span<const Range> values; // per key, into pieces
    std::span<const Piece> pieces;
    // Per key, its form for counts other than one ({-1, 0} for none); empty
    // when no key of the table has one.
    std::span<const Range> others = {};

    // The index of a key path, compared whole and case-sensitively; -1 if absent.
    int indexOf(QStringView path) const;
    std::span<const QStringView> parameterNames(int key) const;
    // The text of a key without parameters.
    QString text(int key) const;
    // The form of that text for `count`.
    QString text(int key, qint64 count) const;
    // The text of a parameterised key, with one argument per parameter, in
    // order; a key with a plural form takes its one argument as the count.
    QString format(int key, std::initializer_list<const TemplateArg *> arguments) const;
    QString format(int key, std::span<const TemplateArg *const> arguments) const;

private:
    Range form(int key, bool countIsOne) const;
    QString join(Range range, std::span<const TemplateArg *const> arguments) const;
};

} // namespace detail

// What the flat lookup finds for a key: a text, or a template that builds one.
class TranslationValue
{
public:
    TranslationValue(const detail::Table &table, int key) : m_table(&table), m_key(key) {}

    bool isTemplate() const { return !parameterNames().empty(); }
    std::span<const QStringView> parameterNames() const { return m_table->parameterNames(m_key); }

    // The text of a plain value; empty for a template.
    QString text() const;

    // Builds the text from arguments given by name. Every parameter is
    // required and no other name is taken: a call that breaks this gives
    // nothing. A plain value takes no arguments and gives its text.
    std::optional<QString> format(std::span<const NamedArg> arguments) const;
    std::optional<QString> format(std::initializer_list<NamedArg> arguments) const
    {
        return format(std::span<const NamedArg>(arguments.begin(), arguments.size()));
    }

private:
    const detail::Table *m_table;
    int m_key;
};

} // namespace nas::i18n
