#pragma once

class QLineEdit;

// While `edit` is empty and its placeholder is cut short ("…"), hovering the
// field shows the whole placeholder as a tooltip.
void tipWholePlaceholder(QLineEdit *edit);

// Whether the placeholder of `edit` is cut short at the field's width.
bool placeholderIsCut(const QLineEdit *edit);
