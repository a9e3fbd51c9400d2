#pragma once

// The photo section of the main page: the header with the selection row and
// the selection icon, the tabs All / videos / photos with the device filter,
// and the timeline of the chosen tab with its loading, error and empty faces.
#include "nas_core/notification/eventbus.h"
#include "nas_core/observable/observable.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <vector>

class ListStates;
class MachineWidget;
class PhotoGridView;
class PhotoMoreButton;
class QAbstractButton;
class QPushButton;
class QToolButton;
class RemoteRepository;

class Photo : public QWidget
{
    Q_OBJECT

public:
    // The media kind of each tab, in tab order: all, videos, pictures.
    static constexpr int kTabTypeIndex[3] = {0, 2, 1};

    explicit Photo(QWidget *parent = nullptr);
    ~Photo() override;

    RemoteRepository &repository() { return *m_repository; }
    PhotoGridView *grid() const { return m_grid; }
    ListStates *states() const { return m_states; }
    MachineWidget *machineFilter() const { return m_machine; }
    QWidget *selectionRow() const { return m_selectionRow; }
    QToolButton *selectionIcon() const { return m_selectIcon; }
    QAbstractButton *tab(int index) const { return m_tabs[size_t(index)]; }
    int currentTab() const { return m_currentTab; }

    // Switches to a tab: its rows are cleared and it refreshes.
    void showTab(int index);
    // Ends the selection mode, sets the tab's kind and reloads.
    QCoro::Task<> refresh();
    // Downloads the selected entries (a live photo's motion part).
    QCoro::Task<> downloadSelected();

    Observable<bool> isLoading{true};

protected:
    // The album loads once the section is first shown, not when the main page is built.
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildTabRow();
    void showState();

    RemoteRepository *m_repository;
    PhotoGridView *m_grid;
    ListStates *m_states;
    MachineWidget *m_machine = nullptr;
    QWidget *m_selectionRow = nullptr;
    QToolButton *m_selectIcon = nullptr;
    std::vector<QAbstractButton *> m_tabs;
    int m_currentTab = 0;
    bool m_shown = false;
    std::vector<EventSubscription> m_subscriptions;
};
