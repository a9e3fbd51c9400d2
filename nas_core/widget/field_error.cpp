#include "nas_core/widget/field_error.h"

#include "nas_core/style/text_styles.h"

#include <QLineEdit>

FieldError::FieldError(QLineEdit *field, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("fieldError"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    getEC4343Style(12).applyTo(this);
    hide();
    connect(field, &QLineEdit::textEdited, this, &FieldError::clearError);
}

void FieldError::showError(const QString &text)
{
    setText(text);
    setVisible(!text.isEmpty());
}

void FieldError::clearError()
{
    showError(QString());
}
