// The dialog that asks for the code sent by text message.
#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// One fixed tag joins show() with the dismissDialog() calls of both buttons.
const QString kCaptchaDialog = QStringLiteral("captchaDialog");
} // namespace

// Builds the card, fills its texts and hands it to the first host. Nothing is returned to the
// caller: the typed code goes to onConfirm, and Cancel closes without calling it. With no host the
// request is dropped before a parentless card is made.
void DialogUtil::showCaptchaCodeDialog(const QString &phone, std::function<void(QString)> onConfirm,
                                       const QString &nasSn, const QString &title,
                                       std::function<QCoro::Task<bool>(QString, QString)> getCode)
{
    DialogHost *host = DialogHost::instance();
    if (!host)
        return;
    // Wide enough for the field's hint beside its code button.
    auto *card = new DialogCard(480);
    card->addTitle(title, Qt::AlignHCenter);
    card->column()->addSpacing(6);
    QLabel *receiver = card->addText(QString());

    MyTextField::Options options;
    options.maxLength = 6;
    options.keyboardType = KeyboardType::number;
    // Copies, not references: the button can ask for a code long after this function has returned.
    options.getVCode = [getCode, phone, nasSn] { return getCode(phone, nasSn); };
    auto *field = new MyTextField(std::move(options), card);
    card->column()->addWidget(field);

    auto outlined = MyButton::outlined(QColor(AppTheme::kPrimary), 14);
    outlined.height = 40;
    auto *cancel = new MyButton(QString(), [] { dismissDialog(kCaptchaDialog); }, outlined, card);
    auto filled = MyButton::filled(14);
    filled.height = 40;
    auto *complete = new MyButton(QString(), [field, onConfirm] {
        const QString code = field->text();
        // Only an empty field is refused here, and the dialog stays open for another try. A code
        // shorter than the 6 characters allowed goes on to onConfirm.
        if (code.isEmpty()) {
            nas_core::showToast(field, nas_file_manager::i18n::t().login().pleaseEnterVerificationCode());
            return;
        }
        // onConfirm runs first, with the dialog still open; the delete confirmation does it the
        // other way round.
        onConfirm(code);
        dismissDialog(kCaptchaDialog);
    }, filled, card);
    // The host looks for this default button and ties Return to it.
    complete->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(complete, 1);
    card->column()->addLayout(buttons);

    bindTexts(card, [=] {
        const auto &t = nas_file_manager::i18n::t();
        receiver->setText(t.login().smsReceivedPhone(phone));
        field->setHintText(t.login().pleaseEnterVerificationCode());
        cancel->setText(t.common().cancel());
        complete->setText(t.common().complete());
    });
    QWidget::setTabOrder(field->input(), field->codeButton());
    QWidget::setTabOrder(field->codeButton(), cancel);
    QWidget::setTabOrder(cancel, complete);
    // A tap on the mask does not close the dialog, so a stray click cannot lose a half-typed code.
    host->show(card, {.tag = kCaptchaDialog, .clickMaskDismiss = false});
}
