/*
 * Builds the nickname form from top to bottom and hands the typed name to
 * AccountSdk::changeNickname(), which checks it and reports the outcome by toasts. The widget
 * keeps the AccountSdk by reference, so the AccountSdk must outlive it.
 */
#include "nas_pc/pages/mine/account_nickname_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/my_text_field.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/mine/account_sdk.h"
#include "nas_pc/pages/mine/mine_widgets.h"

#include <QLabel>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

AccountNicknameWidget::AccountNicknameWidget(AccountSdk &sdk, QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);
    column->addWidget(mine_widgets::label(get999999Style(14), [] { return t().mine().nicknameMustLong(); }, this));

    m_field = new MyTextField({.maxLength = AccountSdk::kMaxNicknameLength, .height = 48}, this);
    m_field->setFixedWidth(mine_widgets::kFieldWidth);
    m_field->setText(sdk.nickName());
    // Only the hint is bound to the language; the field's text is set once, so a language change
    // leaves what the user typed.
    bindTexts(m_field, [this] { m_field->setHintText(t().mine().userNickname()); });
    column->addWidget(m_field);

    // The text is read at the press, not when the button is built.
    m_ok = mine_widgets::okButton([this] { m_sdk.changeNickname(m_field->text()); }, this);
    column->addWidget(m_ok);
    submitOnReturn(this, m_ok);
    column->addStretch(1);
}
