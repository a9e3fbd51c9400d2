#pragma once

// The recycle bin page: what the device keeps after deletions, with the
// path each entry came from and the days it stays; entries are restored into
// a chosen folder, deleted for good, or the whole bin is emptied.
#include "nas_core/notification/eventbus.h"

#include <QWidget>

#include <vector>

class HoverFillButton;
class ListStates;
class QCheckBox;
class QLabel;
class TrashList;
class TrashViewModel;

class TrashPage : public QWidget
{
    Q_OBJECT

public:
    explicit TrashPage(QWidget *parent = nullptr);
    ~TrashPage() override;

    TrashViewModel &model() const { return *m_model; }
    TrashList *list() const { return m_list; }
    ListStates *states() const { return m_states; }
    QCheckBox *selectAllBox() const { return m_all; }

    // Refreshes when the list may be behind the device: before it was first
    // shown, and after a deletion elsewhere filled the bin; a refresh already
    // under way then gives way to a new one.
    void refreshWhenStale();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *newActionRow();
    QWidget *newColumnHeader();
    void showSelection();
    // Keeps the shown buttons' labels whole, on one line or two, while the
    // action row has room for that, so that none is cut before they all wrap.
    void keepLabelsWhole();

    TrashViewModel *m_model;
    TrashList *m_list;
    ListStates *m_states;
    QCheckBox *m_all = nullptr;
    QWidget *m_columnHeader = nullptr;
    QLabel *m_pathTitle = nullptr;
    QWidget *m_actionRow = nullptr;
    HoverFillButton *m_restore = nullptr;
    HoverFillButton *m_delete = nullptr;
    HoverFillButton *m_empty = nullptr;
    QWidget *m_refresh = nullptr;
    bool m_stale = true;
    std::vector<EventSubscription> m_subscriptions;
};
