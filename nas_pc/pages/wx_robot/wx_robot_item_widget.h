#pragma once

#include "nas_pc/pages/wx_robot/wx_robot_view_model.h"

#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;
class WxRobotSdk;

// One card of the page: the message's view, the selection mark at its
// top-right while something is selected, a click that opens the message and
// a context menu.
class WxRobotItemWidget : public QWidget
{
    Q_OBJECT

public:
    WxRobotItemWidget(WxMessage message, int index, WxRobotViewModel &model, WxRobotSdk &sdk, QWidget *parent = nullptr);

    const WxMessage &message() const { return m_message; }
    // The context menu's entries for this message, by their texts.
    QStringList menuEntries();
    QToolButton *checkButton() const { return m_check; }

    // Opens the context menu at `windowPosition`, as a right click does.
    void showMenuAt(QPoint windowPosition);

    void handleCopy();
    QCoro::Task<> handleMove();
    void rebuildView();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct MenuEntry
    {
        QString text;
        std::function<void()> action;
    };
    std::vector<MenuEntry> menuItems();
    QList<QWidget *> buildMenu();
    void placeMark();
    void showMark();

    WxMessage m_message;
    int m_index;
    WxRobotViewModel &m_model;
    WxRobotSdk &m_sdk;
    QWidget *m_view = nullptr;
    QWidget *m_mark = nullptr;
    QToolButton *m_check = nullptr;
};
