#pragma once

#include "nas_core/router/locator.h"

#include <QWidget>

#include <functional>
#include <vector>

class QStackedWidget;
class UserRepository;

namespace setting {
class SideMenu;
}

// The pages of the settings home that other packages build; each is built
// once, when its entry is first selected.
struct SettingHostedPages
{
    std::function<QWidget *()> account;       // "My account"
    std::function<QWidget *()> deviceManager; // administrators only
    std::function<QWidget *()> samba;         // "Sharing Services"
    std::function<QWidget *()> networkSetting;
};

// The settings window: its own menu at the left and the selected page at the
// right. It always opens on "My account"; administrators also get the user
// management and the device manager.
class SettingHomePage : public QWidget
{
    Q_OBJECT

public:
    SettingHomePage(UserRepository &users, SettingHostedPages pages, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    void select(int index);

    setting::SideMenu *menu() const { return m_menu; }
    QStackedWidget *pages() const { return m_pages; }
    // The page of an entry, built on first use.
    QWidget *page(int index);

private:
    int m_selectedIndex = 0;
    // The pages are built under the route of the settings: they share its
    // controllers, and those they register go with it.
    const Locator::Owner m_route = Locator::instance().currentOwner();
    std::vector<std::function<QWidget *()>> m_builders;
    std::vector<QWidget *> m_built;
    setting::SideMenu *m_menu;
    QStackedWidget *m_pages;
};
