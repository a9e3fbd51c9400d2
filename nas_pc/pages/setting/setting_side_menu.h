#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class LoadAssetImage;
class QLabel;

// The settings window's own menu: a plain column of entries without collapsing,
// header or footer (unlike the main page's side menu).
namespace setting {

struct SideMenuItem
{
    QString icon;                   // asset name
    std::function<QString()> label; // read in the current language
};

// One entry: its icon and label on white when selected or under the pointer.
class SideItem : public QWidget
{
    Q_OBJECT

public:
    SideItem(SideMenuItem item, bool selected, std::function<void()> onTap, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hover; }
    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateLook();

    SideMenuItem m_item;
    std::function<void()> m_onTap;
    LoadAssetImage *m_icon;
    QLabel *m_label;
    bool m_selected;
    bool m_hover = false;
};

class SideMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 200;

    SideMenu(int selectedIndex, std::function<void(int)> onTap, std::vector<SideMenuItem> items,
             QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    const std::vector<SideItem *> &entries() const { return m_entries; }

private:
    std::vector<SideItem *> m_entries;
};

} // namespace setting
