/*
 * Builds a password card and leaves the decisions to its two callbacks. A click hands the dialog
 * itself to the callback, with the typed text when confirming; the card neither checks that text,
 * even when it is empty, nor closes itself. A caller that refuses the entry calls showError on the
 * dialog, and the user can try again.
 */
#include "nas_core/dialog/input_dialog.h"

#include "nas_core/i18n/strings.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/field_error.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

InputDialog::InputDialog(const QString &title, const QString &message, std::optional<QString> confirmText,
                         const QString &hintText, std::function<void(QWidget *, QString)> onConfirm,
                         std::function<void(QWidget *)> onCancel, QWidget *parent)
    : DialogCard(400, parent)
{
    addTitle(title, Qt::AlignHCenter);
    addText(message, Qt::AlignHCenter);
    m_field = new MyTextField({.hintText = hintText, .isPassword = true, .keyName = QStringLiteral("inputDialog")}, this);
    column()->addWidget(m_field);
    m_error = new FieldError(m_field->input(), this);
    column()->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    auto outlined = MyButton::outlined(QColor(AppTheme::kPrimary));
    outlined.height = 40;
    auto *cancel = new MyButton(QString(), [this, onCancel] { onCancel(this); }, outlined, this);
    auto filled = MyButton::filled();
    filled.height = 40;
    auto *confirm = new MyButton(QString(), [this, onConfirm] { onConfirm(this, m_field->text()); }, filled, this);
    confirm->setDefault(true);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column()->addLayout(buttons);
    bindTexts(this, [cancel, confirm, confirmText] {
        const auto &common = nas_core::i18n::t().common();
        cancel->setText(common.cancel());
        // A label given by the caller is used as it is whenever the texts are set; only without
        // one does the button take the translated word.
        confirm->setText(confirmText.value_or(common.complete()));
    });
    setTabOrder(m_field->input(), cancel);
    setTabOrder(cancel, confirm);
}

void InputDialog::showError(const QString &text)
{
    m_error->showError(text);
    // With the whole entry selected, the next keystroke replaces it; the focus may have been on a
    // button until now.
    m_field->input()->selectAll();
    m_field->input()->setFocus(Qt::OtherFocusReason);
}
