/*
 * Lays out one row of avatar, account name, unbind link and task button, and feeds it from the
 * sdk: userInfo drives the name and avatar, activeCount switches the task button between idle and
 * busy. The constructor needs a live sdk, but later callbacks go through m_sdk, a QPointer that
 * turns null when the sdk is destroyed. The link starts unbind(), a coroutine that asks first and
 * then hands the refresh callback to the sdk.
 */
#include "nas_pc/pages/cloud/widget/cloud_user_widget.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_pc/pages/cloud/widget/cloud_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <qcoro/qcorofuture.h>

using nas_file_manager::i18n::t;

CloudUserWidget::CloudUserWidget(CloudSdk *sdk, std::function<void()> refresh, std::function<void()> openTasks,
                                 QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
    , m_refresh(std::move(refresh))
{
    setObjectName(QStringLiteral("cloudUser"));
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the white background from spreading to the child widgets, and a
    // QWidget subclass paints it only with WA_StyledBackground set.
    setStyleSheet(QStringLiteral("#cloudUser{background:white;}"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(26, 10, 26, 10);
    row->setSpacing(12);

    m_avatar = new CloudAvatar(this);
    row->addWidget(m_avatar);

    auto *nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(4);
    m_name = new QLabel(this);
    // The name comes from the drive account, so any markup in it is shown as typed.
    m_name->setTextFormat(Qt::PlainText);
    get2B2929Style(14).applyTo(m_name);
    nameColumn->addWidget(m_name);
    auto *unbindLink = new QPushButton(this);
    unbindLink->setObjectName(QStringLiteral("cloudUnbind"));
    unbindLink->setFlat(true);
    unbindLink->setCursor(Qt::PointingHandCursor);
    unbindLink->setStyleSheet(QStringLiteral("QPushButton{border:none;text-align:left;padding:0;color:%1;font-size:11px;}")
                                  .arg(QColor(AppTheme::kDanger).name()));
    // A QCoro task starts at once and runs on after its returned object is dropped, so the click
    // handler need not await it.
    connect(unbindLink, &QPushButton::clicked, this, [this] { unbind(); });
    nameColumn->addWidget(unbindLink, 0, Qt::AlignLeft);
    row->addLayout(nameColumn);
    row->addStretch(1);

    auto *tasks = new QPushButton(this);
    tasks->setObjectName(QStringLiteral("cloudTasksButton"));
    tasks->setMinimumSize(144, 36);
    tasks->setMaximumHeight(36);
    tasks->setCursor(Qt::PointingHandCursor);
    tasks->setStyleSheet(QStringLiteral("QPushButton{background:#F2F3F5;border:none;border-radius:6px;}"));
    auto *taskRow = new QHBoxLayout(tasks);
    taskRow->setContentsMargins(10, 0, 8, 0);
    taskRow->setSpacing(6);
    m_idleIcon = new LoadAssetImage(QStringLiteral("cloud/icon_each"), 17, 17, ImageFormat::png, {}, tasks);
    m_busy = new Spinner(17, QColor(AppTheme::kPrimary), tasks);
    taskRow->addWidget(m_idleIcon);
    taskRow->addWidget(m_busy);
    auto *taskText = new QLabel(tasks);
    get606266Style(12).applyTo(taskText);
    taskRow->addWidget(taskText, 1);
    m_dot = new QWidget(tasks);
    m_dot->setFixedSize(7, 7);
    m_dot->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;").arg(QColor(AppTheme::kDanger).name()));
    taskRow->addWidget(m_dot);
    bindTexts(this, [unbindLink, tasks, taskText, taskRow] {
        unbindLink->setText(t().cloud().unbindAccount());
        taskText->setText(t().cloud().cloudSyncTask());
        // The button's own size ignores its row: room for the whole label.
        tasks->setMinimumWidth(std::max(144, taskText->sizeHint().width() + 17 + 7 + 2 * taskRow->spacing() + 18));
    });
    connect(tasks, &QPushButton::clicked, this, [openTasks = std::move(openTasks)] { openTasks(); });
    row->addWidget(tasks);

    sdk->userInfo.bind(this, [this](const SdkPanUserInfoData &info) {
        if (!m_sdk)
            return;
        // The displayed account text is also the last part of the avatar's cache key, so two
        // accounts of one drive do not share a picture.
        const QString name = m_sdk->isBaidu() ? info.baiduName() : info.msisdn();
        m_name->setText(name);
        // Kept under the drive and the account, not the address, which may be signed.
        const QString key = info.avatarUrl().isEmpty()
                                ? QString()
                                : QStringLiteral("cloud/%1/avatar/%2").arg(m_sdk->panType(), name);
        m_avatar->load(QUrl(info.avatarUrl()), key);
    });
    // Either the icon or the spinner shows, and the dot goes with the spinner: 0 tasks give the
    // icon alone, 3 give spinner and dot.
    sdk->activeCount.bind(this, [this](qint64 active) {
        m_idleIcon->setVisible(active < 1);
        m_busy->setVisible(active >= 1);
        m_dot->setVisible(active > 0);
    });
}

QCoro::Task<> CloudUserWidget::unbind()
{
    const QPointer<CloudUserWidget> self(this);
    const std::optional<bool> confirmed =
        co_await DialogUtil::showCommonNormalDialog(t().cloud().unbindAccount(), t().cloud().confirmUnbinding());
    // The panel or the sdk may have gone while the question was open. self is tested first because
    // reading m_sdk needs a living panel; an empty answer stops here just as a refusal does.
    if (!self || !m_sdk || confirmed != std::optional<bool>(true))
        co_return;
    showLoadingOverlay(t().cloud().loggingOut());
    const QPointer<CloudSdk> sdk = m_sdk;
    // No member is touched after this wait; a step added below that needs one must test self again
    // first.
    co_await sdk->unbind(m_refresh);
    closeLoadingOverlay();
}
