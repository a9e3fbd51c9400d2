/*
 * Lays out the sign-in panel that asks for nothing but a phone number. Pressing the Next button
 * runs the number through checkedPhoneNumber and, if it passes, opens the device list in login
 * mode. A link under the button opens the forgot-password dialog instead.
 */
#include "nas_pc/pages/login/login_form_password.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/login_forgot_pwd_widget.h"
#include "nas_pc/pages/login/phone_entry.h"
#include "nas_pc/pages/login/sign_in_navigation.h"

#include <QPushButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

LoginFormPassword::LoginFormPassword(QWidget *parent)
    : QWidget(parent)
{
    m_phone = newSignInPhoneField(this);
    m_next = new MyButton(QString(), [this] {
        // An empty optional ends the click here, so the list is opened only with a number that
        // checkedPhoneNumber returned.
        if (const std::optional<QString> phone = checkedPhoneNumber(*m_phone))
            openDeviceList(QStringLiteral("/login/nasList"), *phone, QString(), QStringLiteral("login"));
    }, MyButton::filled(16), this);
    m_next->setObjectName(QStringLiteral("nextButton"));
    m_next->setFixedHeight(50);

    m_forgot = new QPushButton(this);
    m_forgot->setObjectName(QStringLiteral("forgotPassword"));
    m_forgot->setFlat(true);
    m_forgot->setCursor(Qt::PointingHandCursor);
    m_forgot->setStyleSheet(QStringLiteral("QPushButton{border:none;color:#6476EE;text-decoration:underline;font-size:14px;}"));
    connect(m_forgot, &QPushButton::clicked, this, [] { LoginForgotPwdWidget::show(); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(20);
    column->addWidget(m_phone);
    column->addSpacing(10);
    column->addWidget(m_next);
    column->addWidget(m_forgot, 0, Qt::AlignRight);
    column->addStretch();
    submitOnReturn(this, m_next);

    // Both buttons are created without text; this callback is the only place that labels them.
    bindTexts(this, [this] {
        m_next->setText(t().common().next());
        m_forgot->setText(t().login().forgotPassword());
    });
}
