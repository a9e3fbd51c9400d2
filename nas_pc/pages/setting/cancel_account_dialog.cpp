/*
 * Explains what removing a user means and carries the removal out once it is confirmed. show()
 * puts each dialog on the host under a tag of its own, and that tag is how the code closes it
 * later. confirm() first asks the repository how the administrator signed in: after a phone code
 * it calls removeUser() at once without a password, otherwise it hands removeUser() to the
 * password dialog, which may call it once per try. The optional text that comes back is the reason
 * a password was refused.
 */
#include "nas_pc/pages/setting/cancel_account_dialog.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/setting/common_admin_pwd_verify_dialog.h"
#include "nas_pc/pages/setting/dialog_parts.h"
#include "nas_pc/pages/setting/reply_message.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/repository/user_repository.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// A refused password leaves the removal dialog open for another try.
QCoro::Task<std::optional<QString>> removeUser(UserRepository *users, QString phone, QString password,
                                               QString dialogTag)
{
    showLoadingOverlay();
    const NasUser::Plain reply = co_await NasUser::removeUser(phone, adminPasswordDigest(password));
    // There are three outcomes. Success takes the member off the list, a wrong password is
    // returned to the caller as text, and any other failure is shown as a toast here. Only the
    // wrong password keeps the removal dialog open, so it also closes after a failure of another
    // kind.
    const std::optional<QString> refusal = adminPasswordRefusal(reply);
    if (reply.status())
        users->removeMember(phone);
    else if (!refusal)
        showToast(replyFailureMessage(reply));
    // No path returns before this line, so the overlay is closed whatever the device answered.
    closeLoadingOverlay();
    if (!refusal)
        dismissDialog(dialogTag);
    co_return refusal;
}

QLabel *wrappedLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setWordWrap(true);
    style.applyTo(label);
    return label;
}

} // namespace

CancelAccountDialog::CancelAccountDialog(UserRepository &users, SdkUserMemberInfo member, QString tag,
                                         QWidget *parent)
    : QFrame(parent)
    , m_users(users)
    , m_member(std::move(member))
    , m_tag(std::move(tag))
{
    setObjectName(QStringLiteral("cancelAccount"));
    setFixedWidth(440);
    setStyleSheet(QStringLiteral("#cancelAccount{background:white;border-radius:4px;}"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 12, 24, 24);
    column->setSpacing(10);
    column->addWidget(newCloseIcon(content, 16, [this] { dismissDialog(m_tag); }), 0, Qt::AlignRight);
    column->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_cancel_account"), 110, 110, ImageFormat::png, {},
                                         content),
                      0, Qt::AlignHCenter);
    // The labels start empty; the callable given to bindTexts() below fills them.
    auto *account = wrappedLabel(QString(), getBlackStyle(16, 500), content);
    account->setAlignment(Qt::AlignCenter);
    column->addWidget(account);
    auto *warning = wrappedLabel(QString(), getFC0000Style(14), content);
    column->addWidget(warning);
    auto *stepOne = wrappedLabel(QString(), get999999Style(13), content);
    auto *stepTwo = wrappedLabel(QString(), get999999Style(13), content);
    auto *stepThree = wrappedLabel(QString(), get999999Style(13), content);
    auto *stepFour = wrappedLabel(QString(), get999999Style(13), content);
    for (QLabel *step : {stepOne, stepTwo, stepThree, stepFour})
        column->addWidget(step);
    MyButton::Style red = MyButton::filled();
    red.backgroundColor = QColor(0xF5, 0x6C, 0x6C);
    red.height = 44;
    m_confirm = new MyButton(QString(), [this] { confirm(); }, red, content);
    column->addSpacing(8);
    column->addWidget(m_confirm);

    setScrollingContent(this, content);

    // Copies the label pointers, because the constructor's local variables are gone if the
    // callable runs again later.
    bindTexts(this, [=, this] {
        account->setText(nas::i18n::labelled(t().mine().account(), m_member.phone()));
        warning->setText(u'*' + t().login().logoutOrdinaryUserAccount());
        stepOne->setText(FixAutoLines::fixAutoLines(t().login().logoutUserAccountStepOne()));
        stepTwo->setText(t().login().logoutUserAccountStepTwo());
        stepThree->setText(t().login().logoutUserAccountStepThree());
        stepFour->setText(nas::i18n::listItem(4, t().login().accountToBeActivatedDirCancelled()));
        m_confirm->setText(t().login().confirmLogout());
        // The height can be measured only once the texts are set. It is capped at 640: content of
        // 500 asks for 500, content of 700 for 640, and the rest has to scroll.
        content->adjustSize();
        setMinimumHeight(qMin(content->sizeHint().height(), 640));
    });
}

void CancelAccountDialog::show(UserRepository &users, const SdkUserMemberInfo &member)
{
    // Without a host nothing is created, so no dialog is left without an owner.
    DialogHost *host = DialogHost::instance();
    if (!host)
        return;
    // Shown without a tag of the page's own: a tag per dialog closes exactly this one.
    static quint64 next = 0;
    const QString tag = QStringLiteral("cancelAccount-%1").arg(next++);
    host->show(new CancelAccountDialog(users, member, tag), {.tag = tag});
}

QCoro::Task<> CancelAccountDialog::confirm()
{
    // Everything needed later is copied before the first co_await, since the dialog can be closed
    // while the coroutine waits. After that point no member may be used; the repository has to
    // outlive the wait.
    UserRepository *users = &m_users;
    const QString phone = m_member.phone();
    const QString tag = m_tag;
    const bool byPhoneCode = co_await users->isCaptchaLogin();
    if (byPhoneCode) {
        // No password dialog is open on this path, so a refusal has nowhere to appear but in a
        // toast.
        if (const std::optional<QString> refusal = co_await removeUser(users, phone, QString(), tag))
            showToast(*refusal);
        co_return;
    }
    // Captures copies, as it runs after this coroutine has ended and again for each new try. When
    // it answers nothing, removeUser() has already closed the removal dialog by its tag.
    askAdminPassword([users, phone, tag](QString password) { return removeUser(users, phone, password, tag); });
}
