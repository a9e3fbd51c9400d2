#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <concepts>

namespace nas::i18n {

// One argument of a parameterised text, held as its text form: a text as it
// is, a whole number in plain decimal digits, anything else in its ordinary
// text form. Templates add no formatting of their own.
class TemplateArg
{
public:
    TemplateArg(const QString &text) : m_text(text) {}
    TemplateArg(QStringView text) : m_text(text.toString()) {}
    TemplateArg(const char16_t *text) : m_text(QString::fromUtf16(text)) {}
    template<std::integral Number>
        requires(!std::same_as<Number, bool>)
    TemplateArg(Number number) : m_text(QString::number(number))
    {}
    TemplateArg(double number) : m_text(QString::number(number)) {}
    explicit TemplateArg(const QVariant &value) : m_text(value.toString()) {}

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// An argument given by its parameter's name, for templates found by key path.
struct NamedArg
{
    QStringView name;
    TemplateArg value;
};

} // namespace nas::i18n
