#pragma once

#include <QWidget>

class QPushButton;
class WxRobotViewModel;

// The action bar of the selection: Move and Copy when every selected message
// has a saved file, Delete always; hidden while nothing is selected.
class WxRobotFunctionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WxRobotFunctionWidget(WxRobotViewModel &model, QWidget *parent = nullptr);

    QPushButton *moveButton() const { return m_move; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    void refresh();

    WxRobotViewModel &m_model;
    QPushButton *m_move;
    QPushButton *m_copy;
    QPushButton *m_delete;
};
