/*
 * Puts together the account page: a header with the user's data above a tab bar that drives a
 * stack of five pages. The header and the pages work on one AccountSdk and one user repository;
 * the repository's signals and a language change lead to refresh(), which rewrites the header's
 * lines and shows or hides the cancellation tab. Tabs and pages are matched by index alone, so
 * their order must agree. Choosing a picture runs as a coroutine that can outlast the page.
 */
#include "nas_pc/pages/mine/mine_account_page.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/current_page_size.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/min_size.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/text_join.h"
#include "nas_pc/pages/file/local_pickers.h"
#include "nas_pc/pages/mine/account_avatar.h"
#include "nas_pc/pages/mine/account_nickname_widget.h"
#include "nas_pc/pages/mine/account_sdk.h"
#include "nas_pc/pages/mine/account_status_widget.h"
#include "nas_pc/pages/mine/cancel_account_widget.h"
#include "nas_pc/pages/mine/changed_phone_num_widget.h"
#include "nas_pc/pages/mine/mine_session.h"
#include "nas_pc/pages/mine/password_changed_widget.h"
#include "nas_pc/pages/setting/container_border_radius_widget.h"
#include "nas_sdk/repository/user_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

constexpr int kMinWidth = 680;

QLabel *plain(const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    style.applyTo(label);
    return label;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#EEEEEE;"));
    return line;
}

} // namespace

// m_sdk is built from m_userRepository, so the repository must stay declared before it in the
// class. The tab bar and the stack get their parent when they are added to the layout.
MineAccountPage::MineAccountPage(QWidget *parent)
    : QWidget(parent)
    , m_userRepository(mineUserRepository())
    , m_sdk(new AccountSdk(m_userRepository, this))
    , m_tabBar(new QTabBar)
    , m_tabPages(new QStackedWidget)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("mineAccountContent"));
    content->setStyleSheet(QStringLiteral("#mineAccountContent{background:white;}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 30, 30, 10);
    column->setSpacing(16);
    column->addWidget(header());
    column->addWidget(divider(content));

    // The pages are fixed now: whether the user is an administrator at this moment.
    const bool admin = m_userRepository.isAdminUser();
    // The place in this array is the tab's index: it must match the order in which the pages are
    // added below, and cancellation must stay at kCancelAccountTab (4).
    const std::function<QString()> labels[kTabCount] = {
        [] { return t().mine().accountNickname(); },
        [] { return t().mine().passwordChange(); },
        [] { return t().mine().accountStatus(); },
        [] { return t().mine().modifyMobilePhoneNumber(); },
        [] { return t().mine().cancelAccount(); },
    };
    m_tabPages->addWidget(new AccountNicknameWidget(*m_sdk));
    m_tabPages->addWidget(new PasswordChangedWidget(*m_sdk));
    m_tabPages->addWidget(new AccountStatusWidget(m_userRepository));
    m_tabPages->addWidget(new ChangedPhoneNumWidget);
    // Other users get an empty page here, so that the stack has as many pages as there are tabs.
    m_tabPages->addWidget(admin ? static_cast<QWidget *>(new CancelAccountWidget) : new QWidget);
    for (int i = 0; i < kTabCount; ++i)
        m_tabBar->addTab(QString());
    // The array is copied into the lambda, because the local one ends with the constructor while
    // the texts are set again on a language change.
    bindTexts(m_tabBar, [this, labels] {
        for (int i = 0; i < kTabCount; ++i)
            m_tabBar->setTabText(i, labels[i]());
    });
    m_tabBar->setDrawBase(false);
    m_tabBar->setStyleSheet(QStringLiteral(
        "QTabBar::tab{font-size:14px;color:#606266;background:transparent;border:none;padding:10px 16px;}"
        "QTabBar::tab:selected{color:#4887F8;border-bottom:2px solid #4887F8;}"));
    sizeToCurrentPage(m_tabPages);
    connect(m_tabBar, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_tabBar);
    column->addWidget(m_tabPages, 1);
    column->addWidget(divider(content));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // No height of its own: the settings home gives it less than the window's.
    outer->addWidget(new ContainerBorderRadiusWidget(new MinSize(content, kMinWidth)));

    connect(&m_userRepository, &UserRepository::userInfoChanged, this, &MineAccountPage::refresh);
    connect(&m_userRepository, &UserRepository::newNickNameChanged, this, &MineAccountPage::refresh);
    // refresh() uses the labels made by header() and the tab bar, so it must not run before both
    // exist.
    bindTexts(this, [this] { refresh(); });
}

MineAccountPage::~MineAccountPage() = default;

// Creates the labels empty and leaves their texts to refresh(). The returned row has no parent;
// the caller must put it in a layout.
QWidget *MineAccountPage::header()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    m_avatar = new AccountAvatar(*m_sdk, row);
    connect(m_avatar, &AccountAvatar::changeRequested, this, &MineAccountPage::pickAvatar);
    layout->addWidget(m_avatar, 0, Qt::AlignTop);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(6);
    m_name = plain(get2B2929Style(16, 700), row);
    m_name->setObjectName(QStringLiteral("nameLine"));
    lines->addWidget(m_name);

    auto *accountRow = new QHBoxLayout;
    accountRow->setSpacing(6);
    m_account = plain(get2B2929Style(14), row);
    m_role = plain(get999999Style(14), row);
    auto *help = new QToolButton(row);
    help->setObjectName(QStringLiteral("accountHelp"));
    help->setIcon(assetIcon(QStringLiteral("mine/icon_help_tip")));
    help->setIconSize(QSize(14, 14));
    help->setAutoRaise(true);
    help->setCursor(Qt::PointingHandCursor);
    help->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:0;}"));
    connect(help, &QToolButton::clicked, this, &MineAccountPage::showAccountExplanation);
    accountRow->addWidget(m_account);
    accountRow->addWidget(m_role);
    accountRow->addWidget(help);
    accountRow->addStretch(1);
    lines->addLayout(accountRow);

    auto *creationRow = new QHBoxLayout;
    // No spacing: the gap before the used storage is the space that ends the creation line's text.
    creationRow->setSpacing(0);
    m_creation = plain(get606266Style(12), row);
    m_used = plain(get606266Style(11), row);
    creationRow->addWidget(m_creation);
    creationRow->addWidget(m_used);
    creationRow->addStretch(1);
    lines->addLayout(creationRow);
    layout->addLayout(lines, 1);
    return row;
}

// Without a user record the account, creation and storage lines are cleared, while name and role
// are still written.
void MineAccountPage::refresh()
{
    const auto &user = m_userRepository.userInfo();
    m_name->setText(m_sdk->displayName());
    // The dash leads over to the role, which is the next label: the name `anna` reads `anna - `
    // and then the role.
    m_account->setText(user ? user->displayPhoneName + QStringLiteral(" - ") : QString());
    m_role->setText(m_userRepository.isAdminUser() ? t().login().adminAccount() : t().login().generalAccount());
    m_creation->setText(user ? nas::i18n::joinWords({t().mine().createdOn(), user->createTime})
                                   + QStringLiteral("   ") + t().mine().personalUse() + u' '
                             : QString());
    m_used->setText(user ? m_userRepository.currentUsedBytes() : QString());
    // Hiding keeps the tab's index, unlike removing it, so tabs and pages stay matched.
    m_tabBar->setTabVisible(kCancelAccountTab, m_userRepository.isAdminUser());
}

void MineAccountPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The page's own width decides: at 999 the tabs keep their size and scroll, at 1000 they
    // stretch over the bar.
    const bool scrolling = width() < kScrollingTabsBelow;
    m_tabBar->setExpanding(!scrolling);
    m_tabBar->setUsesScrollButtons(scrolling);
}

// The coroutine takes the AccountSdk as a parameter, which is copied into its frame; a capture
// would be lost with the temporary lambda while the picker is still open. AccountSdk is a child of
// the page, so the pointer turns null when the page goes.
void MineAccountPage::pickAvatar()
{
    // The page may go while the picker is open: the picture goes to the account it was opened for.
    [](QPointer<AccountSdk> sdk) -> QCoro::Task<> {
        const QString filter = t().file().image() + QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.webp *.bmp)");
        const std::optional<QString> path = co_await LocalPickers::instance().file(filter);
        // Nothing is sent when no file was chosen or the page has gone in the meantime.
        if (path && sdk)
            co_await sdk->changeAvatar(*path);
    }(m_sdk);
}

void MineAccountPage::showAccountExplanation()
{
    if (DialogHost *host = DialogHost::of(this))
        host->show(accountExplainWidget());
}

QWidget *MineAccountPage::accountExplainWidget()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("accountExplain"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#accountExplain{background:white;border-radius:12px;}"));
    card->setFixedSize(370, 640);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = plain(get2B2929Style(20), card);
    title->setText(t().mine().accountExplain());
    title->setAlignment(Qt::AlignCenter);
    // A title longer than the card takes a second line rather than being cut.
    title->setWordWrap(true);
    auto *close = new QToolButton(card);
    close->setObjectName(QStringLiteral("closeExplanation"));
    close->setIcon(assetIcon(QStringLiteral("login/icon_close_forgot_pwd")));
    close->setIconSize(QSize(22, 22));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // The host is looked up at the click, as the card has no parent while it is being built.
    connect(close, &QToolButton::clicked, card, [card] {
        if (DialogHost *host = DialogHost::of(card))
            host->dismiss();
    });
    // As wide as the close icon on the other side, which keeps the title near the middle of the
    // card.
    titleRow->addSpacing(22);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    // No parent yet: setWidget below hands the label to the scroll area. As the area resizes its
    // widget, the label follows the area's width, and long text wraps and scrolls downwards.
    auto *text = plain(get606266Style(14), nullptr);
    text->setWordWrap(true);
    text->setText(t().mine().accountExplainContent());
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *scroll = new QScrollArea(card);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(text);
    column->addWidget(scroll, 1);
    return card;
}
