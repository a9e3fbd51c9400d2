/*
 * Lays out the storage figures, the usage bar and the account row, and refills them from the user
 * session. The session's signals, setState and the text binding all lead to refresh, which reads
 * the values anew instead of keeping copies. A change of server status leads only to loadAvatar,
 * since the picture is the one part fetched by address.
 */
#include "nas_pc/home/side_trailing.h"

#include "nas_core/image/avatar_image.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_core/theme/app_theme.h"
#include "nas_pc/home/usage_bar.h"
#include "nas_pc/widget/more_icon_widget.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

SideTrailing::SideTrailing(const UserRepository &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    m_percent = new QLabel(this);
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setStyleSheet(QStringLiteral("color:#606266;font-size:12px;"));
    column->addWidget(m_percent);

    m_figures = new QWidget(this);
    auto *figures = new QHBoxLayout(m_figures);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(4);
    m_used = new QLabel(m_figures);
    m_used->setStyleSheet(QStringLiteral("color:#2B2929;font-size:12px;"));
    figures->addWidget(m_used);
    m_help = new LoadAssetImage(QStringLiteral("mine/icon_help_tip"), 13, 13, ImageFormat::png, {}, m_figures);
    figures->addWidget(m_help);
    // Above the icon, as wide as the window less 280, at most 280.
    new AboveToolTip(m_help, [](int windowWidth) { return std::min(windowWidth - 280, 280); });
    // Pushes the disk size to the right edge, leaving the used size and its help icon on the left.
    figures->addStretch(1);
    m_diskSize = new QLabel(m_figures);
    m_diskSize->setStyleSheet(QStringLiteral("color:#909399;font-size:12px;"));
    figures->addWidget(m_diskSize);
    column->addWidget(m_figures);

    m_bar = new UsageBar(this);
    column->addWidget(m_bar, 0, Qt::AlignHCenter);

    auto *line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#E4E7ED;"));
    column->addWidget(line);

    auto *accountRow = new QHBoxLayout;
    accountRow->setSpacing(8);
    // The picture and the name share a widget of their own, so refresh can hide both at once while
    // the account button beside them stays in view.
    m_account = new QWidget(this);
    auto *account = new QHBoxLayout(m_account);
    account->setContentsMargins(0, 0, 0, 0);
    account->setSpacing(8);
    m_avatar = new AvatarImage(32, 16, m_account);
    account->addWidget(m_avatar);
    m_userName = new QLabel(m_account);
    // A nickname is free text, so any markup in it is shown as typed.
    m_userName->setTextFormat(Qt::PlainText);
    m_userName->setWordWrap(true);
    // Room for two wrapped lines plus 2 pixels: a line spacing of 15 allows 32. A longer name is
    // cut off.
    m_userName->setMaximumHeight(m_userName->fontMetrics().lineSpacing() * 2 + 2);
    m_userName->setStyleSheet(QStringLiteral("color:#2B2929;font-size:12px;"));
    account->addWidget(m_userName, 1);
    accountRow->addWidget(m_account, 1);
    accountRow->addWidget(new MoreIconWidget(this), 0, Qt::AlignCenter);
    column->addLayout(accountRow);

    connect(&session, &UserRepository::userInfoChanged, this, &SideTrailing::refresh);
    connect(&session, &UserRepository::newNickNameChanged, this, &SideTrailing::refresh);
    bindTexts(this, [this] { refresh(); });
    // A picture asked for before the device was reached comes once it is.
    ServerManager::instance().watchServerStatus(this, [this](const QUrl &) { loadAvatar(); });
}

void SideTrailing::loadAvatar()
{
    m_avatar->load(QUrl(m_session.getUserLogoUri()), userLogoCacheKey(m_session));
}

// The menu calls this at both ends of its width animation, so the foot passes through an
// in-between state with the texts off.
void SideTrailing::setState(bool collapsed, bool showText)
{
    m_collapsed = collapsed;
    m_showText = showText;
    refresh();
}

// The full view needs an expanded menu with its animation finished. While the menu is still
// widening, m_collapsed is false but m_showText is too, so the percentage stands above the linear
// bar until the figures return.
void SideTrailing::refresh()
{
    const bool full = !m_collapsed && m_showText;
    const auto &mine = nas_file_manager::i18n::t().mine();
    const QString totalUsed = m_session.totalUsedBytes();

    // The label is not limited as the bar is: a share of 1.05 reads 105.00% while the bar stops at
    // full.
    m_percent->setText(QString::number(m_session.getTotalPercent() * 100, 'f', 2) + QLatin1Char('%'));
    m_percent->setVisible(!full);
    m_used->setText(mine.haveBeenUsed() + QLatin1Char(' ') + totalUsed);
    m_diskSize->setText(m_session.totalBytes());
    m_help->setToolTip(nas::i18n::labelled(mine.allUsersUes(), totalUsed) + QLatin1Char('\n') +
                       nas::i18n::labelled(mine.personalUse(), m_session.currentUsedBytes()));
    m_figures->setVisible(full);

    m_bar->setCircular(m_collapsed);
    m_bar->setValue(m_session.getTotalPercent(), getProgressColor());
    auto *column = static_cast<QVBoxLayout *>(layout());
    // An aligned item is held to its size hint instead of filling the column, so the alignment is
    // cleared for the linear bar and set only for the ring.
    column->setAlignment(m_bar, m_collapsed ? Qt::AlignHCenter : Qt::Alignment());
    column->setContentsMargins(m_collapsed ? QMargins(8, 12, 8, 12) : QMargins(16, 12, 16, 12));

    // A nickname just changed on the account page shows before the stored one.
    const QString &newNickName = m_session.newNickName();
    // The new nickname wins while it is set; an empty one falls back to the stored name.
    m_userName->setText(newNickName.isEmpty() ? m_session.nickName() : newNickName);
    loadAvatar();
    m_account->setVisible(full);
}

// The near-full test comes first, so red wins when both conditions hold.
QColor SideTrailing::getProgressColor() const
{
    if (m_session.isDiskNearFull())
        return QColor(0xFF, 0x6D, 0x6D);
    if (m_session.isDiskHalf())
        return QColor(0xE6, 0xA2, 0x3C);
    return QColor(AppTheme::kPrimary);
}
