/*
 * Shows a message under an input and hides itself when the message is empty. Both public
 * constructors take their look from the private one, then connect the field's signal to
 * clearError().
 */
#include "nas_core/widget/field_error.h"

#include "nas_core/style/text_styles.h"

#include <QLineEdit>
#include <QPlainTextEdit>

FieldError::FieldError(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("fieldError"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    getEC4343Style(12).applyTo(this);
    hide();
}

FieldError::FieldError(QLineEdit *field, QWidget *parent)
    : FieldError(parent)
{
    // Sent for the user's edits only: setText() leaves the message standing.
    connect(field, &QLineEdit::textEdited, this, &FieldError::clearError);
}

FieldError::FieldError(QPlainTextEdit *field, QWidget *parent)
    : FieldError(parent)
{
    // Also sent when code changes the text, so fill the field before showing an error.
    connect(field, &QPlainTextEdit::textChanged, this, &FieldError::clearError);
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
