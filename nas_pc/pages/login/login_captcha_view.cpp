/*
 * Runs the sign-in by SMS code. The code field asks for a code through requestCode(), the login
 * button goes through onLogin(), and both start with the same check of the phone number. onLogin()
 * hands number and code to verifyCaptcha(), which asks the portal and, for a verified code, opens
 * the device list with both values.
 */
#include "nas_pc/pages/login/login_captcha_view.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/intl_phone_field.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/phone_entry.h"
#include "nas_pc/pages/login/sign_in_navigation.h"
#include "nas_sdk/api/quelbar_tools.h"

#include <QRegularExpression>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// Lower-case letters and digits only; the field's length limit does the rest.
QString codeCharacters(const QString &text)
{
    static const QRegularExpression refused(QStringLiteral("[^a-z0-9]"));
    QString kept = text;
    // Removes what is refused instead of converting it: "Ab-12" becomes "b12", since a capital is
    // dropped, not lowered.
    return kept.remove(refused);
}

} // namespace

LoginCaptchaView::LoginCaptchaView(LoginSdk &loginSdk, QWidget *parent)
    : QWidget(parent)
    , m_loginSdk(loginSdk)
{
    m_phone = newSignInPhoneField(this);

    MyTextField::Options code;
    code.maxLength = 6;
    code.inputFormatters = std::vector<MyTextField::InputFormatter>{codeCharacters};
    // The field is a child of this view and never outlives it.
    code.getVCode = [this] { return requestCode(); };
    code.keyName = QStringLiteral("loginCode");
    m_code = new MyTextField(code, this);

    // Created without a label; bindTexts() below supplies it together with the code field's hint.
    m_login = new MyButton(QString(), [this] { onLogin(); }, MyButton::filled(16), this);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setFixedHeight(50);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(20);
    column->addWidget(m_phone);
    column->addWidget(m_code);
    column->addSpacing(10);
    column->addWidget(m_login);
    column->addStretch();
    submitOnReturn(this, m_login);

    bindTexts(this, [this] {
        m_code->setHintText(t().login().pleaseEnterVerificationCode());
        m_login->setText(t().login().login());
    });
}

QCoro::Task<bool> LoginCaptchaView::requestCode()
{
    const std::optional<QString> phone = checkedPhoneNumber(*m_phone);
    // A refused number ends here with false, and no code is requested.
    if (!phone)
        co_return false;
    const bool sent = co_await m_loginSdk.getCodeSvr(*phone);
    co_return sent;
}

void LoginCaptchaView::onLogin()
{
    const std::optional<QString> phone = checkedPhoneNumber(*m_phone);
    if (!phone)
        return;
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        showToast(t().mine().verificationCodeCannotBeEmpty());
        return;
    }
    // Not awaited: the coroutine takes its own copies of the number and the code and can run on
    // after this method returns.
    verifyCaptcha(*phone, code);
}

QCoro::Task<> LoginCaptchaView::verifyCaptcha(QString phone, QString code)
{
    const auto reply = co_await NasQuelbarTools::phoneVerifyCaptchaSvr(phone, code);
    // Read ahead of the status test because a failed reply needs it too: there a verified code
    // shows the reply's own error, any other the wrong-code text.
    const bool verified = reply.data().captchaVerified();
    if (reply.status()) {
        if (verified)
            openDeviceList(QStringLiteral("/login/nasList"), phone, code, QStringLiteral("login"));
    } else if (verified) {
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
    } else {
        showToast(t().mine().incorrectVerificationCode());
    }
}
