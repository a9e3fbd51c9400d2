/*
 * Builds the account menu and carries out its entries. Settings and account switch are rows made
 * by itemWidget(), which closes the menu and then runs a function of MineMenuActions. The log-out
 * row is built apart, since it shows the version in place of an icon, and its action closes the
 * menu itself. The actions need no menu object: they reach the navigator and the dialogs on their
 * own.
 */
#include "nas_pc/pages/mine/mine_menu_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/mine/mine_images.h"
#include "nas_pc/pages/mine/mine_session.h"
#include "nas_sdk/repository/user_repository.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantMap>

using nas_file_manager::i18n::t;

namespace {

// Finds the menu by its tag in the application's dialog host, so it also works for the actions,
// which have no menu at hand.
void closeMenu()
{
    if (DialogHost *host = DialogHost::instance())
        host->dismiss(MineMenuWidget::kTag);
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#EEEEEE;"));
    return line;
}

// A flat row button whose content is laid out by `row`.
QPushButton *rowButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;text-align:left;}"
                                         "QPushButton:hover{background:#F5F6FA;}"));
    return button;
}

} // namespace

MineMenuWidget::MineMenuWidget(QWidget *parent)
    : QFrame(parent)
{
    // Comes first, as the rows below load their icons from these images.
    loadMineImages();
    setObjectName(QStringLiteral("mineMenu"));
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the white and the rounding to the menu's own frame; the
    // rows inside are not matched.
    setStyleSheet(QStringLiteral("#mineMenu{background:white;border-radius:8px;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(0);

    m_settings = itemWidget(QStringLiteral("mine/ic_setting"), [] { return t().mine().setting(); },
                            MineMenuActions::openSettings);
    m_switchAccount = itemWidget(QStringLiteral("mine/ic_switch_account"), [] { return t().mine().switch_account(); },
                                 MineMenuActions::switchAccount);
    column->addWidget(m_settings);
    column->addWidget(separator(this));
    column->addWidget(m_switchAccount);
    column->addWidget(separator(this));

    m_logOut = rowButton(this);
    auto *row = new QHBoxLayout(m_logOut);
    row->setContentsMargins(16, 0, 16, 0);
    auto *label = new QLabel(m_logOut);
    getBlackStyle(14).applyTo(label);
    auto *versionLine = new QLabel(m_logOut);
    versionLine->setObjectName(QStringLiteral("versionLine"));
    get999999Style(11).applyTo(versionLine);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(versionLine);
    bindTexts(label, [label] { label->setText(t().mine().logOut()); });
    // The line adds its own `v`: 1.2.3 is shown as v1.2.3. It is bound before getVersion() sets
    // the value at the constructor's end.
    version.bind(versionLine, [versionLine](const QString &text) { versionLine->setText(u'v' + text); });
    connect(m_logOut, &QPushButton::clicked, this, [] { MineMenuActions::logOut(); });
    column->addWidget(m_logOut);

    getVersion();
}

void MineMenuWidget::getVersion()
{
    version.set(QCoreApplication::applicationVersion());
}

QPushButton *MineMenuWidget::itemWidget(const QString &icon, std::function<QString()> text,
                                        std::function<void()> action)
{
    QPushButton *button = rowButton(this);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    row->addWidget(new LoadAssetImage(icon, 20, 20, ImageFormat::png, Qt::black, button));
    auto *label = new QLabel(button);
    getBlackStyle(14).applyTo(label);
    row->addWidget(label);
    row->addStretch(1);
    bindTexts(label, [label, text = std::move(text)] { label->setText(text()); });
    // The menu is dismissed before the action runs, so a page the action opens does not have to
    // share the window with it. The action is moved into the connection and lives as long as that
    // does.
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] {
        closeMenu();
        action();
    });
    return button;
}

namespace MineMenuActions {

void openSettings()
{
    // Without a root navigator nothing is opened.
    if (Navigator *navigator = Navigator::root())
        navigator->push(QStringLiteral("/home/setting"));
}

void switchAccount()
{
    // The device list registers the sign-in controller it needs with its own
    // route, so that the controller goes when the list closes.
    const auto &user = mineUserRepository().userInfo();
    // Without a user record phoneNo is an invalid QVariant and not an empty string, so the two can
    // be told apart.
    const QVariantMap arguments{
        {QStringLiteral("from"), QStringLiteral("switch")},
        {QStringLiteral("phoneNo"), user ? QVariant(user->phone) : QVariant()},
        {QStringLiteral("captcha"), QString()},
        {QStringLiteral("pwd"), QString()},
    };
    if (Navigator *navigator = Navigator::root())
        navigator->push(QStringLiteral("/nasList"), arguments);
}

// Signing out is left to the function handed to the dialog; logOut() itself only closes the menu
// and asks. The menu goes first, so that the question is not shown along with it.
void logOut()
{
    closeMenu();
    DialogUtil::commonNormalDialog(t().mine().logOut(), t().mine().afterLoggingOut(), [] { signOutToLogin(); });
}

} // namespace MineMenuActions
