/*
 * Builds the OK button and the text label; both get their text from a function that is bound to
 * the widget, so it can be read again when the language changes.
 */
#include "nas_pc/pages/mine/mine_widgets.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"

#include <QLabel>

namespace mine_widgets {

MyButton *okButton(std::function<void()> onPressed, QWidget *parent)
{
    MyButton::Style style = MyButton::filled();
    style.width = 130;
    style.height = 48;
    // Created without a text; the binding below supplies it.
    auto *button = new MyButton(QString(), std::move(onPressed), style, parent);
    button->setFixedSize(style.width, style.height);
    bindTexts(button, [button] { button->setText(nas_file_manager::i18n::t().common().ok()); });
    return button;
}

QLabel *label(const TextStyle &style, std::function<QString()> text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Keeps Qt from reading a text as markup: "<b>" shows as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    style.applyTo(label);
    bindTexts(label, [label, text = std::move(text)] { label->setText(text()); });
    return label;
}

} // namespace mine_widgets
