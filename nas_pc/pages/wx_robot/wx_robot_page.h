#pragma once

#include "nas_core/notification/eventbus.h"
#include "nas_core/refresh/pull_gesture.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/wx_robot/wx_robot_view_model.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class WxRobotFunctionWidget;
class WxRobotItemWidget;
class WxRobotSdk;

// The messages the chat robot saved on the device, as a grid of cards
// loaded a page at a time, with a selection and its action bar.
class WxRobotPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumns = 4;

    explicit WxRobotPage(QWidget *parent = nullptr);
    ~WxRobotPage() override;

    WxRobotViewModel &viewModel() const { return *m_model; }
    WxRobotSdk &sdk() const { return *m_sdk; }
    QList<WxRobotItemWidget *> cards() const { return m_cards; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QLabel *selectionLabel() const { return m_selectionLabel; }
    WxRobotFunctionWidget *actionBar() const { return m_actionBar; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Shows the empty view, the spinner or the grid for the model's state.
    QWidget *currentState() const;

    // The whole text of a text message in a dialog.
    static void showTextDialog(const QString &content, QWidget *context);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncCards();
    void syncSelection();
    void showState();
    void loadMoreAtEnd();
    void addCard(const WxMessage &message, int index);

    // The cards are built under the page's route: the voice rows' player goes with it.
    const Locator::Owner m_route = Locator::instance().currentOwner();
    WxRobotViewModel *m_model;
    WxRobotSdk *m_sdk;
    std::vector<EventSubscription> m_subscriptions;
    QList<WxRobotItemWidget *> m_cards;
    QList<WxMessage> m_shown;
    QList<QVBoxLayout *> m_columns;
    QStackedWidget *m_states;
    QScrollArea *m_scroll;
    QWidget *m_grid;
    QLabel *m_footer;
    QCheckBox *m_selectAll;
    QLabel *m_selectionLabel;
    WxRobotFunctionWidget *m_actionBar;
    PullGesture m_pull;
    bool m_loadingMore = false;
};
