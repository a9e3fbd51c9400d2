#pragma once

#include <QWidget>

class MineMessageSdk;
class QListView;
class QToolButton;

// The messages that the device keeps for the signed-in user, loaded once
// when the page opens: a title over a grey body per row.
class MineMessagePage : public QWidget
{
    Q_OBJECT

public:
    explicit MineMessagePage(QWidget *parent = nullptr);

    MineMessageSdk &sdk() const { return *m_sdk; }
    QListView *list() const { return m_list; }
    QToolButton *backButton() const { return m_back; }

private:
    MineMessageSdk *m_sdk;
    QListView *m_list;
    QToolButton *m_back;
};
