#pragma once

#include <QString>
#include <QStringList>

namespace nas::i18n {

// Joins texts as the current language writes them: English puts a blank
// between words, ": " after a label and ". " after an item's number; Chinese
// runs words together and uses the full-width "：" and "、".
QString joinWords(const QStringList &words);
// A label whose value is laid out beside it: "Status:", "状态：".
QString withColon(const QString &label);
// A label and its value on one line: "Status: Normal", "状态：正常"; with an
// empty value, what goes before a value shown apart.
QString labelled(const QString &label, const QString &value);
// An item of a numbered list: "4. text", "4、text".
QString listItem(int number, const QString &text);

} // namespace nas::i18n
