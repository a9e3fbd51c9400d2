#pragma once

// The sync page of the main page: the folder table, or the ways of
// synchronising when there is no folder; the header creates or joins a folder
// and clears all of them. Polling runs while the page is shown.
#include "nas_core/notification/eventbus.h"
#include "nas_core/observable/observable.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class ListStates;
class MyButton;
class QLabel;
class QStackedWidget;
class SyncDataTableWidget;
class SyncEmptyWidget;
class SyncSdk;

class Sync : public QWidget
{
    Q_OBJECT

public:
    explicit Sync(QWidget *parent = nullptr);
    ~Sync() override;

    SyncSdk &sdk() const;
    SyncDataTableWidget *table() const { return m_table; }
    ListStates *states() const { return m_states; }
    MyButton *clearButton() const { return m_clear; }

    // The first poll with the progress indicator, then polling.
    QCoro::Task<> loadData();
    // Removes every sync folder after a confirmation.
    QCoro::Task<> clearAll();

    Observable<bool> isLoading{false};

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QCoro::Task<> onRefreshEvent();
    void showBody();

    QPointer<SyncSdk> m_sdk;
    bool m_firstPollFailed = false;
    bool m_initialised = false;
    ListStates *m_states;
    QStackedWidget *m_body;
    SyncDataTableWidget *m_table;
    SyncEmptyWidget *m_empty = nullptr;
    MyButton *m_clear;
    QWidget *m_hint;
    EventSubscription m_refresh;
};
