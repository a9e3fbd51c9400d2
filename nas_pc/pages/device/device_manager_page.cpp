/*
 * Keeps a tab bar, a stack of views and the observable selectedTab in step, and builds a view the
 * first time its tab is selected. A click sets selectedTab, whose binding moves the bar and the
 * stack and calls buildTabView, so code that sets selectedTab takes the same path as the user.
 * Without a controller the constructor stops after an error line and the tab members stay null,
 * which code reachable in that state has to respect.
 */
#include "nas_pc/pages/device/device_manager_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/widget/current_page_size.h"
#include "nas_core/widget/min_size.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/device/device_info_widget.h"
#include "nas_pc/pages/device/device_sdk.h"
#include "nas_pc/pages/device/device_widgets.h"
#include "nas_pc/pages/device/hardware_network_widget.h"
#include "nas_pc/pages/device/hardware_setting_widget.h"
#include "nas_pc/pages/device/storage_manager_widget.h"
#include "nas_pc/pages/setting/container_border_radius_widget.h"
#include "nas_sdk/repository/disk_repository.h"

#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

// Members are initialised in the order the header declares them, so m_sdk has to stay declared
// ahead of m_disks and m_showsHardwareSettings, which depend on it.
DeviceManagerPage::DeviceManagerPage(QWidget *parent)
    : QWidget(parent)
    , m_sdk(DeviceSdk::put(Locator::instance()))
    // The controller registers the disk repository when it is made.
    , m_disks(Locator::instance().find<DiskRepository>())
    // Fixed now; a later status reply only hides the tab's label.
    , m_showsHardwareSettings(m_sdk && !m_sdk->isOrvin1ProModel())
{
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(15, 35, 15, 0);
    column->setSpacing(0);
    QLabel *title = device_widgets::text(getBlackStyle(16, 500), m_content);
    column->addWidget(title);
    column->addSpacing(18);
    column->addWidget(device_widgets::divider(m_content));
    column->addSpacing(18);

    // No size of its own: the tabs lay out in the room the window gives, and
    // only content longer than that (many disks) scrolls.
    m_minSize = new MinSize(m_content, 0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ContainerBorderRadiusWidget(m_minSize, this));

    if (!m_sdk) {
        // Without the session state there is no device to ask: say so in place of the tabs.
        m_error = device_widgets::text(get999999Style(14), m_content);
        m_error->setObjectName(QStringLiteral("deviceManagerError"));
        column->addWidget(m_error);
        column->addStretch(1);
        bindTexts(this, [this, title] {
            title->setText(t().mine().deviceManagement());
            m_error->setText(t().login().errorOccurred());
        });
        return;
    }

    m_tabBar = new QTabBar(m_content);
    m_tabBar->setDrawBase(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setElideMode(Qt::ElideNone);
    m_tabBar->setStyleSheet(QStringLiteral(
        "QTabBar::tab{background:transparent;border:none;padding:10px 24px;color:#909399;font-size:14px;"
        "border-bottom:4px solid transparent;}"
        "QTabBar::tab:selected{color:#2B2929;border-bottom:4px solid #4887F8;}"));
    // The tabs start without text; buildTabBar fills it in, so labels are set in one place for
    // every language.
    for (int i = 0; i < kTabCount; ++i)
        m_tabBar->addTab(QString());
    column->addWidget(m_tabBar);

    // Each view is made when its tab is first shown, and loads then.
    m_tabViews = new QStackedWidget(m_content);
    // The empty placeholders give the stack its full count from the start, so a tab index and a
    // stack index always name the same view.
    for (int i = 0; i < kTabCount; ++i)
        m_tabViews->addWidget(new QWidget(m_tabViews));
    sizeToCurrentPage(m_tabViews);
    m_builtTabs.fill(false);
    column->addWidget(m_tabViews, 1);

    // Connected only now because QTabBar already emits currentChanged when its first tab is added,
    // before the stack exists. The exchange with the binding below cannot loop: setting the bar to
    // the index it already has emits nothing.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        selectedTab.set(index);
        buildTabBar();
    });
    selectedTab.bind(this, [this](int index) {
        m_tabBar->setCurrentIndex(index);
        m_tabViews->setCurrentIndex(index);
        buildTabView(index);
    });
    bindTexts(this, [this, title] {
        title->setText(t().mine().deviceManagement());
        buildTabBar();
    });
}

void DeviceManagerPage::buildTabView(int index)
{
    // Also turns away -1, which QTabBar reports when no tab is current.
    if (index < 0 || index >= kTabCount || m_builtTabs[std::size_t(index)])
        return;
    // Marked before the view is constructed, so a nested call for the same tab returns at once
    // instead of building a second view.
    m_builtTabs[std::size_t(index)] = true;
    QWidget *view = nullptr;
    switch (index) {
    case kInfoTab:
        view = new DeviceInfoWidget(*m_sdk);
        break;
    case kHardwareNetworkTab:
        view = new HardwareNetworkWidget(*m_sdk, *m_disks);
        break;
    case kStorageTab:
        view = new StorageManagerWidget(*m_sdk, *m_disks);
        break;
    default:
        view = m_showsHardwareSettings ? new HardwareSettingWidget(*m_sdk) : new QWidget;
        break;
    }
    QWidget *placeholder = m_tabViews->widget(index);
    // Inserting first moves the placeholder up by one, and removing it restores the later indexes:
    // for tab 2 the view takes 2, the placeholder goes to 3 and the settings page to 4, then back
    // to 3. The selection is set again afterwards because these moves shift the current index.
    m_tabViews->insertWidget(index, view);
    m_tabViews->removeWidget(placeholder);
    // removeWidget only takes the widget out of the stack and does not delete it.
    placeholder->deleteLater();
    m_tabViews->setCurrentIndex(index);
}

// Needs a controller. It reads the model flag anew on each call, so a status that arrives late
// shows at the next tab change, resize or change of language. Blanking the label instead of
// removing the tab keeps the indexes valid.
void DeviceManagerPage::buildTabBar()
{
    const auto &mine = t().mine();
    m_tabBar->setTabText(kInfoTab, mine.deviceInfo());
    m_tabBar->setTabText(kHardwareNetworkTab, mine.hardwareNetwork());
    m_tabBar->setTabText(kStorageTab, mine.storageManager());
    m_tabBar->setTabText(kHardwareSettingTab, m_sdk->isOrvin1ProModel() ? QString() : mine.hardwareRelatedSetting());
}

bool DeviceManagerPage::scrollsVertically() const
{
    // A scroll bar's maximum stays 0 while the content fits its viewport.
    return m_minSize->verticalScrollBar()->maximum() > 0;
}

bool DeviceManagerPage::scrollsSideways() const
{
    return m_minSize->horizontalScrollBar()->maximum() > 0;
}

void DeviceManagerPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Without a controller there is no tab bar, yet the page is still resized.
    if (!m_sdk)
        return;
    // At 1080 the tabs share the full width; at 1079 they keep their natural widths and the scroll
    // buttons take over.
    m_tabBar->setExpanding(width() >= kTabBarFullWidth);
    buildTabBar();
}
