#pragma once

// The cloud task page of a drive: the heading, the one parent tab, the four
// status tabs with their counts and bulk buttons, the queue notice and the
// task table with its row buttons.
#include <QPointer>
#include <QWidget>

class CloudSdk;
class CloudTaskModel;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class RefreshList;

class BaiduTaskPage : public QWidget
{
    Q_OBJECT

public:
    // The back arrow closes the page's route.
    explicit BaiduTaskPage(CloudSdk *sdk, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
    RefreshList *rows() const { return m_rows; }
    // The "No data available" line over the empty table.
    QLabel *emptyText() const { return m_empty; }
    // The count beside a status tab's title.
    QLabel *badge(int tab) const { return m_badges.at(tab); }

private:
    QWidget *statusTabs();
    void updateTabs();
    void updateRows();
    QWidget *rowButtons(int row);

    QPointer<CloudSdk> m_sdk;
    QList<QPushButton *> m_tabButtons;
    QList<QLabel *> m_badges;
    QPushButton *m_pauseAll;
    QPushButton *m_startAll;
    QPushButton *m_retryAll;
    QPushButton *m_clearAll;
    QWidget *m_queueNotice;
    QLabel *m_empty;
    CloudTaskModel *m_model;
    QTableView *m_table;
    RefreshList *m_rows;
};
