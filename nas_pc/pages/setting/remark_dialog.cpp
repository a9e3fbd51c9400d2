/*
 * Lets the administrator edit the remark of one user and sends it to the device. The constructor
 * lays out the card around its own copy of the member; show() puts it into the dialog host under
 * kTag, the tag by which closeEditor() finds it again. submit() checks the length, waits for the
 * device and then closes the editor whether the remark was accepted or refused. An accepted remark
 * is also written into the user repository.
 */
#include "nas_pc/pages/setting/remark_dialog.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/setting/dialog_parts.h"
#include "nas_pc/pages/setting/reply_message.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/repository/user_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

void closeEditor()
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(RemarkDialog::kTag);
}

} // namespace

RemarkDialog::RemarkDialog(UserRepository &users, SdkUserMemberInfo member, QWidget *parent)
    : QFrame(parent)
    , m_users(users)
    , m_member(std::move(member))
{
    setObjectName(QStringLiteral("remarkEditor"));
    setFixedWidth(380);
    setStyleSheet(QStringLiteral("#remarkEditor{background:white;border-radius:4px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = plainLabel(QString(), this);
    title->setAlignment(Qt::AlignCenter);
    getBlackStyle(16, 500).applyTo(title);
    QToolButton *close = newCloseIcon(this, 16, closeEditor);
    // Empty space as wide as the close icon balances it, so that the title is centred on the card
    // and not on what the icon leaves.
    titleRow->addSpacing(close->sizeHint().width());
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    auto *account = plainLabel(QString(), this);
    get606266Style(14).applyTo(account);
    column->addWidget(account);
    auto *label = plainLabel(QString(), this);
    column->addWidget(label);
    m_field = new MyTextField({.maxLength = kMaxLength, .keyName = QStringLiteral("remark")}, this);
    m_field->setText(m_member.memoName());
    column->addWidget(m_field);
    auto *note = plainLabel(QString(), this);
    get999999Style(12).applyTo(note);
    column->addWidget(note);
    m_ok = new MyButton(QString(), [this] { submit(); }, MyButton::filled(), this);
    column->addWidget(m_ok);
    submitOnReturn(this, m_ok);

    bindTexts(this, [=, this] {
        title->setText(t().mine().setRemarkName());
        account->setText(nas::i18n::labelled(t().login().generalAccount(), m_member.phone_name()));
        label->setText(t().login().accountRemarks());
        const QString memo = m_member.memoName();
        // The hint shows when the field is empty: a user with a remark sees the present one again
        // after clearing the text.
        m_field->setHintText(memo.isEmpty() ? t().login().userRemarkInfo() : memo);
        note->setText(t().login().remarkMustLength());
        m_ok->setText(t().common().ok());
    });
}

void RemarkDialog::show(UserRepository &users, const SdkUserMemberInfo &member)
{
    if (DialogHost *host = DialogHost::instance())
        host->show(new RemarkDialog(users, member), {.tag = kTag});
}

QCoro::Task<> RemarkDialog::submit()
{
    // Taken as typed: blanks count.
    const QString memo = m_field->text();
    // size() counts UTF-16 units: two Chinese characters give 2 and pass, and so does a single
    // emoji outside the basic plane; one letter gives 1 and is turned down.
    if (memo.size() < kMinLength) {
        showToast(t().login().remarkMustLength());
        co_return;
    }
    // Taken out of the dialog before the wait. The editor can be dismissed while the request runs,
    // so nothing after co_await reads a member.
    UserRepository &users = m_users;
    const QString phone = m_member.phone();
    const NasUser::Plain reply = co_await NasUser::modifyUserMemo(phone, memo);
    if (reply.status()) {
        closeEditor();
        showToast(t().login().remarkModificationSuccessful());
        users.setMemberMemo(phone, memo);
    } else {
        showToast(replyFailureMessage(reply));
        closeEditor();
    }
}
