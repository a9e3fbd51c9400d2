/*
 * Declares a menu whose rows are addressed by number and whose width rests at one of two values.
 * Callers set the selection and toggle the width; taps come back through the callback.
 */
#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <functional>
#include <vector>

class UserRepository;
class HomeSdk;
class QLabel;
class QVariantAnimation;
class SideItem;
class SideTrailing;
class StrategyModel;

// The collapsible side menu of the main page: the product logo, the entries
// with their separators, and the storage and account foot.
class SideMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kExpandedWidth = 240;
    static constexpr int kCollapsedWidth = 95;
    // Must equal the number of lines in menuItems; valid indexes run from 0 to 10.
    static constexpr int kEntryCount = 11;
    static constexpr int kPosterEntry = 5;
    static constexpr int kCloudEntry = 7;
    static constexpr int kSyncEntry = 8;
    static constexpr int kTrashEntry = 9;
    static constexpr int kTaskEntry = 10;

    SideMenu(const UserRepository &session, HomeSdk &homeSdk, int currentIndex, std::function<void(int)> onTap,
             QWidget *parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const { return m_currentIndex; }

    // Collapses an expanded menu and expands a collapsed one, in 200 ms.
    void toggleCollapsed();
    int menuWidth() const { return m_menuWidth; }
    // Follows the target width, so it is already true when a collapse starts to move.
    bool isCollapsed() const { return m_menuWidth < kExpandedWidth; }
    bool showText() const { return m_showText; }

    // Throws std::out_of_range for a bad index, -1 included, as the cast makes that a huge number.
    SideItem *entry(int index) const { return m_entries.at(std::size_t(index)); }
    SideTrailing *trailing() const { return m_trailing; }

private:
    void rebuild();
    void updateVisibility();
    void watchTransfers();

    // Both references are borrowed and must outlive the menu.
    const UserRepository &m_session;
    HomeSdk &m_homeSdk;
    StrategyModel *m_strategy;
    int m_currentIndex;
    int m_menuWidth = kExpandedWidth;
    // False from a toggle until its animation ends, in both directions.
    bool m_showText = true;
    std::vector<SideItem *> m_entries;
    QWidget *m_leading;
    QLabel *m_productName;
    SideTrailing *m_trailing;
    QVariantAnimation *m_widthAnimation;
    // A notifier stops watching when destroyed, so these are kept as long as the menu.
    std::vector<QPropertyNotifier> m_switchWatches;
};
