#pragma once

#include "nas_core/dialog/dialog_card.h"

#include <functional>
#include <optional>

class FieldError;
class MyTextField;

// A card asking for a password: title, message, the hidden field with the
// line that says why an entry was refused, and the cancel and confirm
// buttons. The confirm button is the default, which answers Return.
class InputDialog : public DialogCard
{
    Q_OBJECT

public:
    InputDialog(const QString &title, const QString &message, std::optional<QString> confirmText,
                const QString &hintText, std::function<void(QWidget *context, QString text)> onConfirm,
                std::function<void(QWidget *context)> onCancel, QWidget *parent = nullptr);

    MyTextField *field() const { return m_field; }
    FieldError *error() const { return m_error; }

    // Keeps the dialog open for another try: says why under the field and
    // selects the refused entry.
    void showError(const QString &text);

private:
    MyTextField *m_field;
    FieldError *m_error;
};
