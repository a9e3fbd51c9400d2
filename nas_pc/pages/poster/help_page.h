#pragma once

// The tips page of the poster wall: over its background, a back arrow and a
// dark panel whose content scrolls: how to name films so that the device
// matches them.
#include <QWidget>

class QAbstractButton;
class QLabel;

class HelpPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPanelSide = 132;
    static constexpr int kPanelTopBottom = 120;

    explicit HelpPage(QWidget *parent = nullptr);

    QAbstractButton *backButton() const { return m_back; }
    QWidget *panel() const { return m_panel; }
    QString titleText() const;
    QString contentText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAbstractButton *m_back;
    QWidget *m_panel;
    QLabel *m_title;
    QLabel *m_content;
};
