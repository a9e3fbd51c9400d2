#!/usr/bin/env python3
"""Turns one string-table module's data files (English and Simplified Chinese)
into C++: the sorted key set, one table per language, the root classes
Translations and TranslationsZhCn, and the typed namespace accessors.

A text that names a count may be given as {"one": ..., "other": ...}: the
"one" form is the key's text and serves a count of exactly one, the "other"
form serves every other count. A plural template takes one parameter, its count;
a plural plain text gets a typed accessor that takes the count.

The build fails here when the two languages differ in keys or in parameter
names, when a file gives a key twice, or when a text holds a brace that is not
a parameter."""

import argparse
import json
import re
import sys

PARAMETER = re.compile(r'\{([A-Za-z_][A-Za-z0-9_]*)\}')
SETTING = re.compile(r'@([A-Z][A-Z0-9_]*)@')
IDENTIFIER = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')

CPP_KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast
continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
explicit export extern false float for friend goto if inline int long mutable namespace new
noexcept not not_eq nullptr operator or or_eq private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while xor xor_eq'''.split())
# Names the accessor classes use themselves.
RESERVED_MEMBERS = {'meta', 'm_table'}


class TableError(Exception):
    pass


class Members(list):
    """The members of one JSON object as they stand, names given twice included."""


def unique_members(path, members, prefix=''):
    """The members as a dict; a name given twice would silently lose a text."""
    result = {}
    for name, value in members:
        if name in result:
            raise TableError(f'{path}: "{prefix}{name}" is given twice')
        result[name] = unique_members(path, value, f'{prefix}{name}.') if isinstance(value, Members) else value
    return result


def load_table(path, settings):
    """Reads one language file into an ordered {key path: text} map."""
    try:
        with open(path, encoding='utf-8') as f:
            data = json.load(f, object_pairs_hook=Members)
    except (OSError, ValueError) as error:
        raise TableError(f'{path}: {error}')
    if isinstance(data, Members):
        data = unique_members(path, data)
    if not isinstance(data, dict):
        raise TableError(f'{path}: the top level must be an object')
    table = {}
    for name, value in data.items():
        if isinstance(value, dict):
            for inner, text in value.items():
                table[f'{name}.{inner}'] = text
        else:
            table[name] = value
    for key, text in table.items():
        if not all(IDENTIFIER.match(part) for part in key.split('.')):
            raise TableError(f'{path}: "{key}" is not a key path of identifiers')
        if isinstance(text, dict):
            if set(text) != {'one', 'other'} or not all(isinstance(form, str) for form in text.values()):
                raise TableError(f'{path}: "{key}" must be a text or {{"one": text, "other": text}}')
            table[key] = Plural(substitute_settings(path, key, text['one'], settings),
                                substitute_settings(path, key, text['other'], settings))
        elif isinstance(text, str):
            table[key] = substitute_settings(path, key, text, settings)
        else:
            raise TableError(f'{path}: "{key}" must be a text')
    return table


class Plural:
    """The two forms of a text that names a count."""
    def __init__(self, one, other):
        self.one = one
        self.other = other


def substitute_settings(path, key, text, settings):
    def replace(match):
        name = match.group(1)
        if name not in settings:
            raise TableError(f'{path}: "{key}" names the unknown setting @{name}@')
        return settings[name]
    return SETTING.sub(replace, text)


def split_template(path, key, text):
    """Splits a text into literal pieces and parameter names."""
    pieces, position = [], 0
    for match in PARAMETER.finditer(text):
        if match.start() > position:
            pieces.append(('text', text[position:match.start()]))
        pieces.append(('param', match.group(1)))
        position = match.end()
    if position < len(text):
        pieces.append(('text', text[position:]))
    for kind, value in pieces:
        if kind == 'text' and ('{' in value or '}' in value):
            raise TableError(f'{path}: "{key}" holds a brace that is not a parameter')
    return pieces


def parameters_in_order(pieces):
    names = []
    for kind, value in pieces:
        if kind == 'param' and value not in names:
            names.append(value)
    return names


def cpp_text(text):
    """A UTF-16 literal and its length in code units."""
    out = []
    for ch in text:
        if ch == '\\':
            out.append('\\\\')
        elif ch == '"':
            out.append('\\"')
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\r':
            out.append('\\r')
        elif ch == '\t':
            out.append('\\t')
        elif ord(ch) < 0x20:
            out.append(f'\\{ord(ch):03o}')
        else:
            out.append(ch)
    units = len(text.encode('utf-16-le')) // 2
    return f'QStringView(u"{"".join(out)}", {units})'


def member_name(name):
    if name in CPP_KEYWORDS or name in RESERVED_MEMBERS:
        return name + '_'
    return name


def class_name(namespace):
    return 'Translations' + namespace[0].upper() + namespace[1:]


def args_struct_name(name):
    return name[0].upper() + name[1:] + 'Args'


class Module:
    def __init__(self, args):
        settings = dict(item.split('=', 1) for item in args.define)
        for name, value in settings.items():
            if '{' in value or '}' in value:
                raise TableError(f'the setting {name} holds a brace')
        self.args = args
        english = load_table(args.en, settings)
        chinese = load_table(args.zh, settings)
        missing = sorted(set(english) - set(chinese))
        extra = sorted(set(chinese) - set(english))
        if missing or extra:
            raise TableError(f'{args.module}: the languages differ in keys; missing in Chinese: '
                             f'{missing}; missing in English: {extra}')
        self.order = list(english)          # the English file's order, for the accessors
        self.keys = sorted(english)         # the lookup's order
        self.index = {key: i for i, key in enumerate(self.keys)}
        self.pieces = {'en': {}, 'zh': {}}
        self.parameters = {}
        self.others = {'en': {}, 'zh': {}}
        for key in self.keys:
            forms = {'en': (args.en, english[key]), 'zh': (args.zh, chinese[key])}
            for lang, (path, text) in forms.items():
                one = text.one if isinstance(text, Plural) else text
                self.pieces[lang][key] = split_template(path, key, one)
                if isinstance(text, Plural):
                    self.others[lang][key] = split_template(path, key, text.other)
            names = parameters_in_order(self.pieces['en'][key])
            if sorted(names) != sorted(parameters_in_order(self.pieces['zh'][key])):
                raise TableError(f'{args.module}: "{key}" takes {sorted(names)} in English but '
                                 f'{sorted(parameters_in_order(self.pieces["zh"][key]))} in Chinese')
            for lang, (path, _) in forms.items():
                other = self.others[lang].get(key)
                if other is None:
                    continue
                if sorted(parameters_in_order(other)) != sorted(names):
                    raise TableError(f'{path}: the two forms of "{key}" take different parameters')
                if len(names) > 1:
                    raise TableError(f'{path}: the plural "{key}" takes more than its count')
            self.parameters[key] = names
        self.plural_keys = set(self.others['en']) | set(self.others['zh'])
        self.typed = [ns for ns in args.typed.split(',') if ns]
        for ns in self.typed:
            if not any(key.startswith(ns + '.') for key in self.keys):
                raise TableError(f'{args.module}: no namespace {ns} to type')

    def keys_of(self, namespace):
        return [key for key in self.order if '.' in key and key.split('.')[0] == namespace]

    def top_level_keys(self):
        return [key for key in self.order if '.' not in key]

    # ---------------------------------------------------------------- header
    def accessor(self, key, table):
        name = key.split('.')[-1]
        member = member_name(name)
        index = self.index[key]
        params = self.parameters[key]
        if not params:
            lines = [f'    QString {member}() const {{ return {table}->text({index}); }}']
            if key in self.plural_keys:
                lines.append(f'    QString {member}(qint64 count) const {{ return {table}->text({index}, count); }}')
            return lines
        if len(params) == 1:
            return [f'    QString {member}(const nas::i18n::TemplateArg &{params[0]}) const',
                    f'    {{',
                    f'        return {table}->format({index}, {{&{params[0]}}});',
                    f'    }}']
        struct = args_struct_name(name)
        fields = ' '.join(f'nas::i18n::TemplateArg {p};' for p in params)
        refs = ', '.join(f'&args.{p}' for p in params)
        return [f'    struct {struct} {{ {fields} }};',
                f'    QString {member}(const {struct} &args) const',
                f'    {{',
                f'        return {table}->format({index}, {{{refs}}});',
                f'    }}']

    def header(self):
        a = self.args
        lines = [f'// Generated from {a.en_name} and {a.zh_name}; edit those, not this file.',
                 '#pragma once', '',
                 '#include "nas_i18n/translations.h"', '',
                 '#include <memory>', '',
                 f'namespace {a.cpp_namespace} {{', '']
        for ns in self.typed:
            cls = class_name(ns)
            lines += [f'// Texts of the {ns} namespace, in the language of the table it reads.',
                      f'class {cls}',
                      '{',
                      'public:',
                      f'    explicit {cls}(const nas::i18n::detail::Table &table) : m_table(&table) {{}}',
                      '']
            for key in self.keys_of(ns):
                lines += self.accessor(key, 'm_table')
            lines += ['', 'private:', '    const nas::i18n::detail::Table *m_table;', '};', '']
        lines += ['// The English root of this module; TranslationsZhCn is the Chinese one.',
                  'class Translations : public nas::i18n::TranslationsBase',
                  '{',
                  'public:',
                  '    Translations();',
                  '']
        for ns in self.typed:
            lines.append(f'    const {class_name(ns)} &{member_name(ns)}() const {{ return m_{ns}; }}')
        if a.top_level_accessors:
            for key in self.top_level_keys():
                lines += self.accessor(key, 'meta().table')
        lines += ['', 'protected:', '    explicit Translations(const nas::i18n::TranslationsMeta &meta);']
        if self.typed:
            lines += ['', 'private:']
            lines += [f'    {class_name(ns)} m_{ns};' for ns in self.typed]
        lines += ['};', '',
                  'class TranslationsZhCn final : public Translations',
                  '{',
                  'public:',
                  '    TranslationsZhCn();',
                  '};', '',
                  '// Builds the root object of one language.',
                  'std::unique_ptr<Translations> newTranslations(nas::i18n::AppLocale locale);', '',
                  "// The module's tables in the current language of the locale run time.",
                  'const Translations &t();', '',
                  f'}} // namespace {a.cpp_namespace}', '']
        return '\n'.join(lines)

    # ---------------------------------------------------------------- source
    def source(self):
        a = self.args
        lines = [f'// Generated from {a.en_name} and {a.zh_name}; edit those, not this file.',
                 f'#include "{a.include}"', '',
                 '#include "nas_i18n/locale_runtime.h"', '',
                 f'namespace {a.cpp_namespace} {{', '',
                 'namespace {', '',
                 'using nas::i18n::detail::Piece;',
                 'using nas::i18n::detail::Range;', '',
                 'constexpr QStringView kPaths[] = {']
        lines += [f'    {cpp_text(key)},' for key in self.keys]
        lines += ['};', '']
        names, ranges = [], []
        for key in self.keys:
            ranges.append((len(names), len(self.parameters[key])))
            names += self.parameters[key]
        lines += ['constexpr QStringView kParameterNames[] = {']
        lines += [f'    {cpp_text(n)},' for n in names] or ['    QStringView(),']
        lines += ['};', '', 'constexpr Range kParameters[] = {']
        lines += [f'    {{{first}, {count}}},' for first, count in ranges]
        lines += ['};', '',
                  'constexpr nas::i18n::detail::KeySet kKeys{kPaths, kParameters, kParameterNames};', '']
        for lang, suffix in (('en', 'En'), ('zh', 'ZhCn')):
            pieces, values, others = [], [], []

            def add(key, parts):
                first = len(pieces)
                for kind, value in parts:
                    if kind == 'text':
                        pieces.append(f'    {{{cpp_text(value)}, -1}},')
                    else:
                        pieces.append(f'    {{QStringView(), {self.parameters[key].index(value)}}},')
                return f'    {{{first}, {len(pieces) - first}}},'

            for key in self.keys:
                values.append(add(key, self.pieces[lang][key]))
            for key in self.keys:
                other = self.others[lang].get(key)
                others.append(add(key, other) if other is not None else '    {-1, 0},')
            lines += [f'constexpr Piece kPieces{suffix}[] = {{'] + (pieces or ['    {QStringView(), -1},'])
            lines += ['};', '', f'constexpr Range kValues{suffix}[] = {{'] + values + ['};', '']
            table = f'&kKeys, kValues{suffix}, kPieces{suffix}'
            if self.others[lang]:
                lines += [f'constexpr Range kOthers{suffix}[] = {{'] + others + ['};', '']
                table += f', kOthers{suffix}'
            lines += [f'constexpr nas::i18n::detail::Table kTable{suffix}{{{table}}};', '']
        lines += ['} // namespace', '',
                  'Translations::Translations() : Translations({nas::i18n::AppLocale::en, &kTableEn}) {}', '',
                  'Translations::Translations(const nas::i18n::TranslationsMeta &meta)',
                  '    : TranslationsBase(meta)']
        lines += [f'    , m_{ns}(*meta.table)' for ns in self.typed]
        lines += ['{', '}', '',
                  'TranslationsZhCn::TranslationsZhCn() : Translations({nas::i18n::AppLocale::zhCn, &kTableZhCn}) {}', '',
                  'std::unique_ptr<Translations> newTranslations(nas::i18n::AppLocale locale)',
                  '{',
                  '    if (locale == nas::i18n::AppLocale::zhCn)',
                  '        return std::make_unique<TranslationsZhCn>();',
                  '    return std::make_unique<Translations>();',
                  '}', '',
                  'const Translations &t()',
                  '{',
                  '    const auto &settings = nas::i18n::LocaleRuntime::instance().settings(',
                  f'        nas::i18n::StringModule::{a.enum});',
                  '    return static_cast<const Translations &>(settings.currentTranslations());',
                  '}', '',
                  f'}} // namespace {a.cpp_namespace}', '']
        return '\n'.join(lines)


def write(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--module', required=True)
    parser.add_argument('--cpp-namespace', required=True)
    parser.add_argument('--enum', required=True, help='the StringModule member')
    parser.add_argument('--en', required=True)
    parser.add_argument('--zh', required=True)
    parser.add_argument('--en-name', required=True)
    parser.add_argument('--zh-name', required=True)
    parser.add_argument('--typed', default='', help='namespaces with typed accessors, comma-separated')
    parser.add_argument('--top-level-accessors', action='store_true')
    parser.add_argument('--define', action='append', default=[], help='NAME=VALUE for @NAME@ in texts')
    parser.add_argument('--include', required=True, help='the include path of the header')
    parser.add_argument('--header', required=True)
    parser.add_argument('--source', required=True)
    args = parser.parse_args()
    try:
        module = Module(args)
    except TableError as error:
        print(f'generate_strings: {error}', file=sys.stderr)
        return 1
    write(args.header, module.header())
    write(args.source, module.source())
    return 0


if __name__ == '__main__':
    sys.exit(main())
