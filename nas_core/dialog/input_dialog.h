#pragma once

#include "nas_core/dialog/dialog_card.h"

#include <functional>
#include <optional>

class MyTextField;

// A card asking for a password: title, message, the hidden field and the
// cancel and confirm buttons.
class InputDialog : public DialogCard
{
    Q_OBJECT

public:
    InputDialog(const QString &title, const QString &message, std::optional<QString> confirmText,
                const QString &hintText, std::function<void(QWidget *context, QString text)> onConfirm,
                std::function<void(QWidget *context)> onCancel, QWidget *parent = nullptr);

    MyTextField *field() const { return m_field; }

private:
    MyTextField *m_field;
};
