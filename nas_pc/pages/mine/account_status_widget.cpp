/*
 * Fills the two plain-text lines of a tab, creation time and status, from the user repository. The
 * constructor lays the lines out and subscribes; refresh() then rewrites both from the current
 * record, so nothing is cached here.
 */
#include "nas_pc/pages/mine/account_status_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/mine/account_sdk.h"
#include "nas_sdk/repository/user_repository.h"

#include <QLabel>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

AccountStatusWidget::AccountStatusWidget(UserRepository &userRepository, QWidget *parent)
    : QWidget(parent)
    , m_userRepository(userRepository)
    , m_createTime(new QLabel(this))
    , m_status(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);
    for (QLabel *line : {m_createTime, m_status}) {
        line->setTextFormat(Qt::PlainText);
        get2B2929Style(14).applyTo(line);
        column->addWidget(line);
    }
    column->addStretch(1);
    connect(&userRepository, &UserRepository::userInfoChanged, this, &AccountStatusWidget::refresh);
    // Nothing else in the constructor writes the two lines, so their first text also depends on
    // this binding.
    bindTexts(this, [this] { refresh(); });
}

void AccountStatusWidget::refresh()
{
    const auto &user = m_userRepository.userInfo();
    m_createTime->setText(nas::i18n::labelled(t().mine().accountCreateTime(), user ? user->createTime : QString()));
    // A status without a known text, such as 7, leaves the value after the label empty.
    m_status->setText(nas::i18n::labelled(t().mine().accountStatus(),
                                          accountStatusText(m_userRepository.status()).value_or(QString())));
}
