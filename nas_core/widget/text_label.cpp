/*
 * Creates labels whose text comes from a callback; it is kept and called again later, so whatever
 * it captures must still be alive then.
 */
#include "nas_core/widget/text_label.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"

#include <QLabel>

QLabel *newTextLabel(const TextStyle &style, std::function<QString()> text, Qt::Alignment alignment, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    style.applyTo(label);
    bindTexts(label, [label, text = std::move(text)] { label->setText(text()); });
    return label;
}
