/*
 * Assembles a drive page and runs its stack of folder views. The list of route names and the
 * stacked widget grow and shrink together, so the last name belongs to the view on top. Pushes,
 * pops and changes to the binding or the folder states all end in routeChanged(), which looks up
 * the state of the top route and adjusts the bars to it. The controller's polling starts with the
 * page, restarts when the page is shown again after a stop, and ends with the page.
 */
#include "nas_pc/pages/cloud/widget/cloud_drive_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/protocol_handler.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_images.h"
#include "nas_pc/pages/cloud/cloud_login.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_pc/pages/cloud/task/cloud_task_route.h"
#include "nas_pc/pages/cloud/widget/cloud_body_widget.h"
#include "nas_pc/pages/cloud/widget/cloud_breadcrumb.h"
#include "nas_pc/pages/cloud/widget/cloud_item_download.h"
#include "nas_pc/pages/cloud/widget/cloud_user_widget.h"
#include "nas_sdk/log/log.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

CloudDrivePage::CloudDrivePage(CloudSdk *sdk, QString firstRoute, QWidget *parent) : QWidget(parent), m_sdk(sdk)
{
    loadCloudImages();
    setObjectName(QStringLiteral("cloudDrivePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#cloudDrivePage{background:white;}"));
    setMinimumWidth(680);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_drive = new QWidget(this);
    outer->addWidget(m_drive);
    auto *column = new QVBoxLayout(m_drive);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_topBar = new QWidget(m_drive);
    auto *topRow = new QHBoxLayout(m_topBar);
    topRow->setContentsMargins(26, 30, 26, 0);
    topRow->setSpacing(45);
    topRow->addWidget(new BackArrowButton(m_topBar));
    MyButton::Style importStyle = MyButton::filled(14);
    importStyle.width = 130;
    importStyle.height = 40;
    importStyle.radius = 20;
    m_import = new MyButton(QString(), [this] { importSelection(); }, importStyle, m_topBar);
    bindTexts(m_import, [this] { m_import->setText(t().cloud().downloadTo()); });
    m_import->setObjectName(QStringLiteral("cloudImport"));
    topRow->addWidget(m_import);
    topRow->addStretch(1);
    column->addWidget(m_topBar);

    // The lambda defers the virtual call until the panel makes it, so a subclass's override is the
    // one that runs after construction.
    m_user = new CloudUserWidget(sdk, [this] { refreshAfterUnbind(); }, [this] { showTasks(); }, m_drive);
    column->addWidget(m_user);
    m_breadcrumb = new CloudBreadcrumb(sdk, [this](const QString &name) { popUntil(name); }, m_drive);
    column->addWidget(m_breadcrumb);
    m_folders = new QStackedWidget(m_drive);
    column->addWidget(m_folders, 1);

    m_listener = new CloudLoginListener(sdk, Locator::instance().find<ProtocolHandler>(), this);
    // The bars depend on the binding and on the state registered for the top route. Both can
    // change while the route stays the same, so push() and popUntil() alone would leave the bars
    // outdated.
    connect(&sdk->isBound, &ObservableSignals::changed, this, &CloudDrivePage::routeChanged);
    connect(&sdk->states, &ObservableSignals::changed, this, &CloudDrivePage::routeChanged);
    sdk->startTask();
    // Comes last because push() ends in routeChanged(), which uses the bar, the button, the
    // account panel and the breadcrumb created above.
    push(firstRoute.isEmpty() ? QStringLiteral("/") : firstRoute);
}

CloudDrivePage::~CloudDrivePage()
{
    // The controller is held through a QPointer, which reads as null if it was destroyed before
    // the page.
    if (m_sdk)
        m_sdk->stopTimer();
}

void CloudDrivePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back from the folder that a task's button opened, which stopped the
    // polls: the account panel and the task list follow the device again.
    if (m_sdk && m_sdk->isStopped())
        m_sdk->startTask();
}

void CloudDrivePage::push(const QString &routeName)
{
    if (routeName.isEmpty())
        return;
    // The view gets push() itself as its way to open a folder, so going deeper repeats this method
    // with the subfolder's route. An empty route name is dropped above.
    auto *body = new CloudBodyWidget(m_sdk, routeName, [this](const QString &name) { push(name); }, m_folders);
    m_folders->addWidget(body);
    m_folders->setCurrentWidget(body);
    m_routes.append(routeName);
    routeChanged();
}

void CloudDrivePage::popUntil(const QString &routeName)
{
    // The first route is never removed, even when no name matches. With "/", "/a", "/a/b" on the
    // stack, "/a" removes one view, and an unknown name removes two and ends at "/".
    while (m_routes.size() > 1 && m_routes.last() != routeName) {
        QWidget *top = m_folders->widget(m_folders->count() - 1);
        // removeWidget() takes the view out of the stack without deleting it. Deletion waits for
        // the event loop, since the pop may have been started from a signal that is still being
        // handled.
        m_folders->removeWidget(top);
        top->deleteLater();
        m_routes.removeLast();
    }
    routeChanged();
}

void CloudDrivePage::showTasks()
{
    openCloudTasks(this, m_sdk);
}

void CloudDrivePage::refreshAfterUnbind()
{
    m_sdk->getUserInfo();
}

void CloudDrivePage::routeChanged()
{
    if (!m_sdk)
        return;
    const bool bound = m_sdk->isBound.value();
    const auto state = m_sdk->states.value().value(currentRoute());
    // Without a registered state for the top route the whole top bar is hidden, and the import
    // button with it. With one, an unbound Baidu drive still hides the button.
    m_topBar->setVisible(state != nullptr);
    m_import->setVisible(bound || !m_sdk->isBaidu());
    m_user->setVisible(bound);
    m_breadcrumb->setVisible(bound);
    m_breadcrumb->setCurrentRoute(currentRoute());
    if (state) {
        // Filled while the folder on screen has ticked entries.
        const auto restyle = [this, weak = std::weak_ptr<BaiduState>(state)] {
            const auto shown = weak.lock();
            MyButton::Style style = shown && !shown->selection.value().isEmpty()
                                        ? MyButton::filled(14)
                                        : MyButton::outlined(m_sdk->isBaidu() ? QColor(AppTheme::kPrimary) : get2B2929Style().color, 14);
            style.width = 130;
            style.height = 40;
            style.radius = 20;
            m_import->setButtonStyle(style);
        };
        // One watch at a time: the previous folder's connection is dropped first, otherwise its
        // ticks would go on restyling the button and repeated calls would pile up connections.
        disconnect(m_selectionWatch);
        m_selectionWatch = connect(&state->selection, &ObservableSignals::changed, m_import, restyle);
        // The signal reports later changes only, so the style for the present selection is applied
        // here.
        restyle();
    }
}

void CloudDrivePage::importSelection()
{
    const auto state = m_sdk->states.value().value(currentRoute());
    if (!state)
        return;
    if (state->selection.value().isEmpty()) {
        Log::i(QStringLiteral("请选择数据"));
        if (m_sdk->isBaidu())
            showToast(t().cloud().selectFileOrFolderToDownload());
        return;
    }
    // The returned task is not awaited. The coroutine starts at once and goes on after this method
    // has returned, with its own copy of the ticked entries.
    downloadToDevice(m_sdk, state, state->selectedEntries(), AfterImport::restartPolls);
}
