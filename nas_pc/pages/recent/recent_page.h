#pragma once

// The browsing history page: what the user recently viewed on the device,
// groups of pictures and videos, each opened again by a tap; ticked entries
// are removed, or the whole history is cleared.
#include <QWidget>

class ListStates;
class RecentList;
class RecentSdk;
class RecentViewModel;

class Recent : public QWidget
{
    Q_OBJECT

public:
    explicit Recent(QWidget *parent = nullptr);
    ~Recent() override;

    RecentViewModel &model() const { return *m_model; }
    RecentSdk &sdk() const { return *m_sdk; }
    RecentList *list() const { return m_list; }
    ListStates *states() const { return m_states; }

    // The first refresh, once; the page refreshes when it is first shown.
    void refreshOnce();

protected:
    void showEvent(QShowEvent *event) override;

private:
    RecentViewModel *m_model;
    RecentSdk *m_sdk;
    RecentList *m_list;
    ListStates *m_states;
    bool m_refreshed = false;
};
