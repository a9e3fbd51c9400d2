#pragma once

#include "nas_core/observable/observable.h"

#include <QWidget>

#include <array>

class DeviceSdk;
class DiskRepository;
class QLabel;
class MinSize;
class QStackedWidget;
class QTabBar;

// The administrator's page for the device itself: a title over four tabs,
// device information, hardware and network, storage, and hardware settings
// (an empty view on an "Orvin 1 PRO", whose settings are not switchable).
// Each tab loads when first shown and keeps what it loaded while the page lives.
class DeviceManagerPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kInfoTab = 0;
    static constexpr int kHardwareNetworkTab = 1;
    static constexpr int kStorageTab = 2;
    static constexpr int kHardwareSettingTab = 3;
    static constexpr int kTabCount = 4;
    // Below this width the tab bar scrolls instead of sharing the width.
    static constexpr int kTabBarFullWidth = 1080;

    // Registers a device controller. Before the SDK has started
    // (NasSdk::initialize) there is none: the page shows an error instead of its tabs.
    explicit DeviceManagerPage(QWidget *parent = nullptr);

    // The controller in use (registered by the main page or by this page); null
    // when there is none, and so are the tab bar and views.
    DeviceSdk *controller() const { return m_sdk; }
    QTabBar *tabBar() const { return m_tabBar; }
    QStackedWidget *tabViews() const { return m_tabViews; }
    // The error shown when there is no controller; null otherwise.
    QLabel *errorLine() const { return m_error; }
    // Whether the content is taller or wider than the page, so that it scrolls.
    bool scrollsVertically() const;
    bool scrollsSideways() const;

    // The index of the tab last tapped.
    Observable<int> selectedTab{kInfoTab};

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildTabBar();
    void buildTabView(int index);

    DeviceSdk *m_sdk;
    DiskRepository *m_disks;
    bool m_showsHardwareSettings;
    std::array<bool, kTabCount> m_builtTabs{};
    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_tabViews = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_content;
    MinSize *m_minSize;
};
