/*
 * Asks for the administrator password and stays open until the check no longer refuses it.
 * askAdminPassword() wraps the caller's action in a test for an empty password and shows the
 * dialog; confirm() runs that check and reads its answer, where no text means close and a text is
 * the reason to show. adminPasswordDigest() and adminPasswordRefusal() serve the action itself:
 * one prepares the password for sending, the other picks a refused password out of the device's
 * reply.
 */
#include "nas_pc/pages/setting/common_admin_pwd_verify_dialog.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/field_error.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/setting/dialog_parts.h"
#include "nas_pc/pages/setting/reply_message.h"
#include "nas_pc/util/string_md5.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using nas_file_manager::i18n::t;

namespace {

// Works by tag and needs no dialog pointer, so Cancel can use it directly as its handler.
void closeDialog()
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(CommonAdminPwdVerifyDialog::kTag);
}

} // namespace

CommonAdminPwdVerifyDialog::CommonAdminPwdVerifyDialog(AdminPasswordCheck check, QWidget *parent)
    : QFrame(parent)
    , m_check(std::move(check))
{
    setObjectName(QStringLiteral("adminPwdVerify"));
    setFixedSize(343, 210);
    setStyleSheet(QStringLiteral("#adminPwdVerify{background:white;border-radius:14px;}"));

    auto *content = new QWidget;
    // Kept so that confirm() can measure the content again once an error text has been added.
    m_content = content;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto *title = plainLabel(QString(), content);
    title->setAlignment(Qt::AlignCenter);
    getBlackStyle(16, 500).applyTo(title);
    column->addWidget(title);
    auto *note = plainLabel(QString(), content);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    get606266Style(13).applyTo(note);
    column->addWidget(note);

    auto *passwordRow = new QHBoxLayout;
    auto *label = plainLabel(QString(), content);
    passwordRow->addWidget(label);
    m_field = new MyTextField({.isPassword = true, .keyName = QStringLiteral("adminPwd")}, content);
    passwordRow->addWidget(m_field, 1);
    column->addLayout(passwordRow);
    m_error = new FieldError(m_field->input(), content);
    m_error->setAlignment(Qt::AlignRight);
    column->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(35);
    MyButton::Style outlined = MyButton::outlined(QColor(AppTheme::kPrimary));
    MyButton::Style filled = MyButton::filled();
    m_cancel = new MyButton(QString(), closeDialog, outlined, content);
    m_ok = new MyButton(QString(), [this] { confirm(); }, filled, content);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_ok, 1);
    column->addLayout(buttons);
    submitOnReturn(this, m_ok);

    setScrollingContent(this, content);

    bindTexts(this, [=, this] {
        title->setText(t().mine().passwordChecking());
        note->setText(t().mine().adminPwdConfirm());
        label->setText(t().login().password());
        m_field->setHintText(t().mine().enterAminePassword());
        m_cancel->setText(t().common().cancel());
        m_ok->setText(t().common().ok());
    });
}

QCoro::Task<> CommonAdminPwdVerifyDialog::confirm()
{
    // Becomes null if the dialog is destroyed during the wait. No member may be touched after the
    // co_await until this has been tested.
    QPointer<CommonAdminPwdVerifyDialog> self(this);
    // The check may outlive the dialog: it runs on its own copy.
    const AdminPasswordCheck check = m_check;
    // Keeps a second press from starting another check while one is running.
    m_ok->setEnabled(false);
    const std::optional<QString> refusal = co_await check(m_field->text());
    if (!self)
        co_return;
    m_ok->setEnabled(true);
    if (!refusal) {
        closeDialog();
        co_return;
    }
    m_error->showError(*refusal);
    // The card grows to hold the reason rather than scroll it away.
    setFixedHeight(std::max(height(), m_content->sizeHint().height()));
    // Selects the refused password so that the next key typed replaces it.
    m_field->input()->selectAll();
    m_field->input()->setFocus(Qt::OtherFocusReason);
}

void CommonAdminPwdVerifyDialog::show(AdminPasswordCheck check)
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new CommonAdminPwdVerifyDialog(std::move(check)), {.tag = kTag});
}

namespace {

// Takes both arguments by value, so they live in the coroutine's own frame and stay valid while it
// waits for `send`.
QCoro::Task<std::optional<QString>> checkAdminPassword(AdminPasswordCheck send, QString password)
{
    if (password.isEmpty())
        co_return t().mine().enterAminePassword();
    co_return co_await send(password);
}

} // namespace

void askAdminPassword(AdminPasswordCheck send)
{
    // The lambda is not a coroutine itself; it only starts one. `send` is copied on each call and
    // not moved, because another try needs it again.
    CommonAdminPwdVerifyDialog::show(
        [send = std::move(send)](QString password) { return checkAdminPassword(send, std::move(password)); });
}

std::optional<QString> adminPasswordRefusal(const NasUser::Plain &reply)
{
    // Success and all other failures both give nothing, so a caller must look at reply.status() to
    // tell them apart.
    if (reply.status() || reply.msg() != u"MSG_INVALID_PWD")
        return std::nullopt;
    return replyFailureMessage(reply);
}

QString adminPasswordDigest(const QString &password)
{
    // MD5 of empty input is still a 32-digit text, so the empty password has to be caught before
    // hashing.
    return password.isEmpty() ? QString() : Md5Extension::generateMD5(password);
}
