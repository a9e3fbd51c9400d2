/*
 * Lists the device's users, one row each, below a button that opens the new account dialog. The
 * data goes round in one direction: loadData asks the repository for the list, the repository
 * signals memberListChanged, and rebuildRows replaces the rows from the repository's list. A row's
 * callback starts the same load again, so the page keeps no member data of its own.
 */
#include "nas_pc/pages/setting/user_control_page.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/setting/container_border_radius_widget.h"
#include "nas_pc/pages/setting/create_new_account_widget.h"
#include "nas_pc/pages/setting/setting_images.h"
#include "nas_pc/pages/setting/user_row.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/string_extension.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

UserControlPage::UserControlPage(UserRepository &users, QWidget *parent)
    : QWidget(parent)
    , m_users(users)
{
    loadSettingImages();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 24, 30, 0);
    column->setSpacing(16);

    MyButton::Style blue = MyButton::filled(14);
    blue.height = 36;
    // The strategy model is looked up when the button is clicked, not when the page is built.
    m_newUser = new MyButton(QString(), [this] {
        CreateNewAccountWidget::show(m_users, Locator::instance().find<StrategyModel>());
    }, blue, content);
    m_newUser->setIcon(assetIcon(QStringLiteral("setting/icon_add_share")));
    m_newUser->setIconSize(QSize(14, 14));
    column->addWidget(m_newUser, 0, Qt::AlignLeft);

    auto *title = plainLabel(QString(), content);
    getBlackStyle(16, 500).applyTo(title);
    column->addWidget(title);
    auto *divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color:#EEEEEE;"));
    column->addWidget(divider);

    auto *listArea = new QScrollArea(content);
    listArea->setFrameShape(QFrame::NoFrame);
    listArea->setWidgetResizable(true);
    listArea->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}"));
    auto *listContent = new QWidget;
    m_list = new QVBoxLayout(listContent);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    // This stretch stays the last item and pushes the rows to the top; rebuildRows counts on it.
    m_list->addStretch();
    listArea->setWidget(listContent);
    column->addWidget(listArea, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // No size of its own: in the settings home it has less than the window.
    auto *minSize = new MinSize(content, 0);
    // The card's white shows through.
    minSize->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none;}"));
    minSize->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    layout->addWidget(new ContainerBorderRadiusWidget(minSize, this));

    // The button and the title were created with empty texts and get them here, so both must exist
    // by now.
    bindTexts(this, [this, title] {
        m_newUser->setText(t().mine().newUser());
        title->setText(t().login().userManagement());
    });
    // The list that other parts may have filled shows at once; the load refreshes it.
    connect(&m_users, &UserRepository::memberListChanged, this, &UserControlPage::rebuildRows);
    rebuildRows();
    // The returned task is dropped; the load goes on without it, and its outcome reaches the page
    // through the signal connected above.
    loadData();
}

QCoro::Task<> UserControlPage::loadData()
{
    // Nothing after the wait touches the page, and the result is not read here, because the rows
    // follow memberListChanged.
    co_await m_users.getUserList();
}

QString UserControlPage::getUserLogoUri(const QString &profilePhoto) const
{
    // The session id is read for each call, so rebuilt rows use the current one.
    return Thumbnail::userLogo(profilePhoto, m_users.sid());
}

void UserControlPage::rebuildRows()
{
    // A row's own callback can lead here through loadData, so rows are deleted later, not at once.
    // They are hidden first because they stay in the layout until the event loop deletes them.
    for (UserRow *row : m_rows) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    // A row may call back after the page is gone; the guarded pointer is null then and the call
    // does nothing.
    QPointer<UserControlPage> self(this);
    for (const SdkUserMemberInfo &member : m_users.memberList()) {
        auto *row = new UserRow(m_users, member, getUserLogoUri(member.profilePhoto()), [self] {
            if (self)
                self->loadData();
        });
        // Inserts before the stretch and gives the row its parent. With two old rows still waiting
        // for deletion the count is 3, so the new row goes to index 2, after them and ahead of the
        // stretch.
        m_list->insertWidget(m_list->count() - 1, row);
        // A widget added to the layout of a visible parent is otherwise shown only on a later turn
        // of the event loop.
        row->show();
        m_rows.push_back(row);
    }
}
