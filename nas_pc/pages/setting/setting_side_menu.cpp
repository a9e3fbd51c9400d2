/*
 * Draws the column of menu entries and reports taps on them. A tap does not change the highlight
 * by itself: the item calls back with its index, and the owner answers through
 * SideMenu::setSelectedIndex(), which sets the state of each item. Hovering is handled inside the
 * item and affects only its background.
 */
#include "nas_pc/pages/setting/setting_side_menu.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace setting {

namespace {

const QColor kSelectedColor(0x57, 0x67, 0xE2);
const QColor kNormalColor(0x11, 0x11, 0x11);
constexpr int kItemRadius = 10;

} // namespace

SideItem::SideItem(SideMenuItem item, bool selected, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_onTap(std::move(onTap))
    , m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 10, 12);
    row->setSpacing(10);
    m_icon = new LoadAssetImage(m_item.icon, 13, 15, ImageFormat::png, {}, this);
    row->addWidget(m_icon);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFixedWidth(120);
    row->addWidget(m_label);
    row->addStretch();
    // The label function is called inside the binding so that a language change can run it again;
    // the accessible name follows the visible text.
    bindTexts(this, [this] {
        m_label->setText(m_item.label());
        setAccessibleName(m_label->text());
    });
    updateLook();
}

void SideItem::setSelected(bool selected)
{
    m_selected = selected;
    updateLook();
}

QString SideItem::label() const
{
    return m_label->text();
}

void SideItem::updateLook()
{
    const QColor color = m_selected ? kSelectedColor : kNormalColor;
    m_icon->setTint(color);
    (m_selected ? get5767E2Style() : get111111Style()).applyTo(m_label);
    // The icon and label are child widgets, but the white background is painted by this widget and
    // needs its own repaint.
    update();
}

void SideItem::paintEvent(QPaintEvent *)
{
    // Without a fill the menu's own background shows through.
    if (!m_selected && !m_hover)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(rect(), kItemRadius, kItemRadius);
    painter.fillPath(background, Qt::white);
}

void SideItem::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void SideItem::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void SideItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing the button outside the item cancels the tap, so a press can be dragged off to take
    // it back.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onTap();
}

SideMenu::SideMenu(int selectedIndex, std::function<void(int)> onTap, std::vector<SideMenuItem> items,
                   QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 30, 10, 0);
    column->setSpacing(4);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int index = int(i);
        // Each item gets its own copies of the callback and the index, so they stay valid after
        // the constructor returns.
        auto *entry = new SideItem(std::move(items[i]), index == selectedIndex, [onTap, index] { onTap(index); }, this);
        m_entries.push_back(entry);
        column->addWidget(entry);
    }
    // Takes up the spare height so that the entries stay together at the top.
    column->addStretch();
}

void SideMenu::setSelectedIndex(int index)
{
    // Going through the whole list also clears the former selection. An index that matches no
    // entry, such as -1, leaves none selected.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setSelected(int(i) == index);
}

} // namespace setting
