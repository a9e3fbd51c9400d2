#include "nas_pc/pages/setting/common_admin_pwd_verify_dialog.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/setting/dialog_parts.h"
#include "nas_pc/util/string_md5.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

void closeDialog()
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(CommonAdminPwdVerifyDialog::kTag);
}

} // namespace

CommonAdminPwdVerifyDialog::CommonAdminPwdVerifyDialog(std::function<void(QString)> onConfirm, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("adminPwdVerify"));
    setFixedSize(343, 210);
    setStyleSheet(QStringLiteral("#adminPwdVerify{background:white;border-radius:14px;}"));

    auto *content = new QWidget;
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

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(35);
    MyButton::Style outlined = MyButton::outlined(QColor(AppTheme::kPrimary));
    MyButton::Style filled = MyButton::filled();
    m_cancel = new MyButton(QString(), closeDialog, outlined, content);
    m_ok = new MyButton(QString(), [this, onConfirm = std::move(onConfirm)] {
        // The caller's action runs to its first wait before the dialog goes.
        onConfirm(m_field->text());
        closeDialog();
    }, filled, content);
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

void CommonAdminPwdVerifyDialog::show(std::function<void(QString)> onConfirm)
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new CommonAdminPwdVerifyDialog(std::move(onConfirm)), {.tag = kTag});
}

void askAdminPassword(std::function<void(QString)> onPassword)
{
    CommonAdminPwdVerifyDialog::show([onPassword = std::move(onPassword)](QString password) {
        if (password.isEmpty()) {
            showToast(t().mine().enterAminePassword());
            return;
        }
        onPassword(password);
    });
}

QString adminPasswordDigest(const QString &password)
{
    return password.isEmpty() ? QString() : Md5Extension::generateMD5(password);
}
