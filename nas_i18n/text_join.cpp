/*
 * Puts words, labels and item numbers together with the current language's separators. The
 * language is read on every call, so a string built earlier keeps its old separators after a
 * switch.
 */
#include "nas_i18n/text_join.h"

#include "nas_i18n/locale_runtime.h"

namespace nas::i18n {

namespace {

bool english()
{
    return LocaleRuntime::instance().currentLocale() == AppLocale::en;
}

} // namespace

QString joinWords(const QStringList &words)
{
    QStringList present = words;
    // In English an empty word would leave a stray blank.
    present.removeAll(QString());
    return present.join(english() ? QStringLiteral(" ") : QString());
}

QString withColon(const QString &label)
{
    return label + (english() ? u':' : u'：');
}

QString labelled(const QString &label, const QString &value)
{
    return withColon(label) + (english() ? QStringLiteral(" ") : QString()) + value;
}

QString listItem(int number, const QString &text)
{
    return QString::number(number) + (english() ? QStringLiteral(". ") : QStringLiteral("、")) + text;
}

} // namespace nas::i18n
