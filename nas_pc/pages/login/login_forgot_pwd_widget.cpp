/*
 * Asks for the phone number at the start of a password reset and passes it on to the device list.
 * A valid number closes the dialog and opens the list for the purpose resetPwd; the reset itself
 * is not requested from here.
 */
#include "nas_pc/pages/login/login_forgot_pwd_widget.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/login_dialog_card.h"
#include "nas_pc/pages/login/phone_entry.h"
#include "nas_pc/pages/login/sign_in_navigation.h"

#include <QVBoxLayout>

using nas_file_manager::i18n::t;

LoginForgotPwdWidget::LoginForgotPwdWidget(QWidget *parent)
    : QWidget(parent)
{
    DialogCard *card = newLoginDialogCard(443, 312, t().login().forgotPassword(), kTag);
    card->setParent(this);
    m_phone = newSignInPhoneField(card);
    m_next = new MyButton(t().common().next(), [this] {
        // A refused number returns before the dismiss, so the dialog stays open for a correction.
        const std::optional<QString> phone = checkedPhoneNumber(*m_phone);
        if (!phone)
            return;
        // Read before the dialog (and this widget) goes away.
        const QString number = *phone;
        if (DialogHost *host = DialogHost::instance())
            host->dismiss(kTag);
        // The code is left empty because none has been asked for yet; the sign-in view calls the
        // same function with its verified code and the purpose login.
        openDeviceList(QStringLiteral("/nasList"), number, QString(), QStringLiteral("resetPwd"));
    }, MyButton::filled(16), card);
    m_next->setObjectName(QStringLiteral("nextButton"));
    m_next->setFixedHeight(50);
    card->column()->addSpacing(30);
    card->column()->addWidget(m_phone);
    card->column()->addStretch();
    card->column()->addWidget(m_next);
    submitOnReturn(this, m_next);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

void LoginForgotPwdWidget::show()
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new LoginForgotPwdWidget, DialogOptions{kTag});
}
