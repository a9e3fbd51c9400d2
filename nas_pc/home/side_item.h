#pragma once

#include <QWidget>

#include <functional>

class LoadAssetImage;
class QLabel;
class Spinner;

// One side-menu entry in the menu's look.
struct SideMenuItem
{
    QString icon;                  // asset name
    std::function<QString()> title; // read in the current language
};

// An entry of the side menu: icon and title, highlighted when selected or
// under the pointer; only the icon, with the title as tooltip, when collapsed.
class SideItem : public QWidget
{
    Q_OBJECT

public:
    SideItem(SideMenuItem item, std::function<void()> onTap, QWidget *parent = nullptr);

    void setState(bool selected, bool collapsed, bool showText);
    void retranslate();
    bool isSelected() const { return m_selected; }
    // A spinner at the end of the title row, shown while expanded.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateLook();

    SideMenuItem m_item;
    std::function<void()> m_onTap;
    LoadAssetImage *m_icon;
    QLabel *m_title;
    bool m_selected = false;
    bool m_collapsed = false;
    bool m_showText = true;
    bool m_hover = false;
    bool m_busy = false;
    Spinner *m_spinner = nullptr;
};
