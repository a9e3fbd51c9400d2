/*
 * Lays out the password form and hands its three texts to changePassword(), which checks them,
 * talks to the device and shows the toasts. The widget itself only decides what happens to the
 * fields afterwards. Labels, hints and the account line are bound to functions, so they are built
 * anew on a language change; the account line also follows the account's own change signal.
 */
#include "nas_pc/pages/mine/password_changed_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/mine/account_sdk.h"
#include "nas_pc/pages/mine/mine_widgets.h"
#include "nas_pc/pages/mine/password_change.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

using nas_file_manager::i18n::t;

namespace {

// Between a row's label and its field.
constexpr int kLabelGap = 20;

} // namespace

PasswordChangedWidget::PasswordChangedWidget(AccountSdk &sdk, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);

    auto *account = new QLabel(this);
    account->setTextFormat(Qt::PlainText);
    get2B2929Style(14).applyTo(account);
    // The line mixes a translated word with the account's name, so it has to be rebuilt when
    // either changes. It reads the SDK object by reference, which therefore has to outlive the
    // label.
    const auto showAccount = [account, &sdk] {
        const QString gap(4, u' ');
        account->setText(gap + nas::i18n::withColon(t().mine().account()) + gap + sdk.phoneName());
    };
    bindTexts(account, showAccount);
    // With the label as context, the connection ends when the label is destroyed.
    connect(&sdk, &AccountSdk::accountChanged, account, showAccount);
    column->addWidget(account);

    const auto passwordField = [this] {
        auto *field = new MyTextField({.maxLength = kMaxPasswordLength, .isPassword = true, .height = 40}, this);
        field->setFixedWidth(mine_widgets::kFieldWidth);
        return field;
    };
    m_current = passwordField();
    m_new = passwordField();
    m_confirmation = passwordField();

    // The labels share one column, so the three fields line up in either language.
    struct Row
    {
        MyTextField *field;
        std::function<QString()> label;
        std::function<QString()> hint;
    };
    // The array's order is the order of the rows on screen. The first hint joins two texts, the
    // old password's name and the note for an account that has none, since that field may stay
    // empty.
    const Row rows[] = {
        {m_current, [] { return t().mine().oldPassword(); },
         [] { return t().mine().oldPassword() + u' ' + t().mine().noPasswordSet(); }},
        {m_new, [] { return t().mine().newPassword(); }, [] { return t().mine().passwordLength(); }},
        {m_confirmation, [] { return t().mine().confirmPassword(); }, [] { return t().mine().confirmPassword(); }},
    };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(kLabelGap);
    grid->setVerticalSpacing(20);
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row &row = rows[i];
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        get2B2929Style(14).applyTo(label);
        grid->addWidget(label, i, 0);
        grid->addWidget(row.field, i, 1);
        // The row is captured by copy: the array is local to the constructor, while the binding
        // runs again later.
        bindTexts(label, [label, row] {
            label->setText(nas::i18n::withColon(row.label()));
            row.field->setHintText(row.hint());
        });
    }
    // The empty third column takes the spare width, so labels and fields stay together at the
    // left.
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);

    m_ok = mine_widgets::okButton([this] { submit(); }, this);
    column->addWidget(m_ok);
    submitOnReturn(this, m_ok);
    column->addStretch(1);
}

QCoro::Task<> PasswordChangedWidget::submit()
{
    // The tab may be closed while the device is working; the members may be touched after the wait
    // only if this is still set.
    const QPointer<PasswordChangedWidget> self(this);
    // The texts are copied into the call here, so typing during the wait does not alter what is
    // sent.
    QCoro::Task<bool> change = changePassword(m_current->text(), m_new->text(), m_confirmation->text());
    const bool changed = co_await std::move(change);
    // After a failure the fields keep their texts, so that the user can correct them.
    if (!changed || !self)
        co_return;
    for (MyTextField *field : {m_current, m_new, m_confirmation})
        field->setText(QString());
}
