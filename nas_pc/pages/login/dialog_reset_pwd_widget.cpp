/*
 * Builds the dialog that resets a device's password and carries the reset out. The code field asks
 * for a code through LoginSdk; the button runs onReset(), which checks the three fields locally
 * and only then starts reset(), the coroutine that sends the request. On success the dialog is
 * dismissed and the page under it popped; on failure it stays open with a toast, so the user can
 * try again.
 */
#include "nas_pc/pages/login/dialog_reset_pwd_widget.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_file_manager/util/error_code.h"
#include "nas_pc/pages/login/login_dialog_card.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_sdk/api/user.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// Both password fields come from here, so they share the 16-character limit and the hidden input;
// only hint and key name differ.
MyTextField *newPasswordField(const QString &hint, const QString &keyName, QWidget *parent)
{
    MyTextField::Options options;
    options.maxLength = 16;
    options.isPassword = true;
    options.hintText = hint;
    options.keyName = keyName;
    return new MyTextField(options, parent);
}

// The controller may go with its route while the dialog is still open.
QCoro::Task<bool> requestDeviceCode(QPointer<LoginSdk> sdk, QString phone, QString sn)
{
    // Tested when the coroutine starts, before the object is used. phone and sn are by-value
    // parameters, so the coroutine frame keeps them while the request is under way.
    if (!sdk)
        co_return false;
    const bool sent = co_await sdk->getCode(phone, sn);
    co_return sent;
}

} // namespace

DialogResetPwdWidget::DialogResetPwdWidget(LoginSdk &loginSdk, QString phoneNo, QString sn, QWidget *parent)
    : QWidget(parent)
    , m_phoneNo(std::move(phoneNo))
    , m_sn(std::move(sn))
{
    DialogCard *card = newLoginDialogCard(443, 450, t().login().resetPassword(), kTag);
    card->setParent(this);
    card->addText(nas::i18n::labelled(t().login().verificationWillBeSentTo(), m_phoneNo));

    MyTextField::Options code;
    code.maxLength = 6;
    code.hintText = t().login().pleaseEnterVerificationCode();
    code.keyName = QStringLiteral("resetCode");
    // Captures a guarded pointer and copies, not the reference or this, as LoginSdk can be gone by
    // the time a code is asked for.
    code.getVCode = [sdk = QPointer<LoginSdk>(&loginSdk), phone = m_phoneNo, sn = m_sn] {
        return requestDeviceCode(sdk, phone, sn);
    };
    m_code = new MyTextField(code, card);
    m_password = newPasswordField(t().mine().enterPassword(), QStringLiteral("resetPassword"), card);
    m_repeat = newPasswordField(t().login().reinputPassword(), QStringLiteral("resetRepeat"), card);
    m_reset = new MyButton(t().login().resetPassword(), [this] { onReset(); }, MyButton::filled(16), card);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_reset->setFixedHeight(50);
    for (QWidget *row : {static_cast<QWidget *>(m_code), static_cast<QWidget *>(m_password),
                         static_cast<QWidget *>(m_repeat)})
        card->column()->addWidget(row);
    card->column()->addStretch();
    card->column()->addWidget(m_reset);
    submitOnReturn(this, m_reset);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

void DialogResetPwdWidget::show(LoginSdk &loginSdk, const QString &phoneNo, const QString &sn)
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new DialogResetPwdWidget(loginSdk, phoneNo, sn), DialogOptions{kTag});
}

// The first check that fails decides the toast: with no code and two different passwords, the user
// is asked for the code only. A password that passWordCheck() refuses is not sent.
void DialogResetPwdWidget::onReset()
{
    const QString code = m_code->text();
    const QString password = m_password->text();
    const QString repeated = m_repeat->text();
    if (code.isEmpty())
        showToast(t().login().pleaseEnterVerificationCode());
    else if (password.isEmpty() || repeated.isEmpty())
        showToast(t().login().passwordCannotBeEmpty());
    else if (password != repeated)
        showToast(t().login().twoPasswordDoNotMatch());
    else if (RegexpUtil::passWordCheck(password))
        reset(code, password);
}

QCoro::Task<> DialogResetPwdWidget::reset(QString code, QString password)
{
    const QString phone = m_phoneNo;
    // The password goes out as its md5sum() value. After the await no member is read: the host and
    // the navigator come from static getters, so the rest does not need this widget to exist.
    const auto reply = co_await NasUser::resetPwd(phone, code, NasUser::md5sum(password), m_sn);
    if (reply.status()) {
        showToast(t().login().resetPasswordSuccess());
        if (DialogHost *host = DialogHost::instance())
            host->dismiss(kTag);
        if (Navigator *navigator = Navigator::root())
            navigator->pop();
    } else if (reply.msg() == u"MSG_NAS_CONNECTION_LOST") {
        showToast(t().mine().incorrectVerificationCode());
    } else {
        showToast(nas_file_manager::ErrorExtension::getErrorCode(NasError::from(reply.msg()).code()));
    }
}
