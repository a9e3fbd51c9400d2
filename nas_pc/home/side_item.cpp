/*
 * Shows one menu row and turns a click or key press into the callback given at construction. A tap
 * does not change the row's own look: the highlight moves when the owner calls setState. The state
 * setters store flags and pass through updateLook, which derives tint, margins, visibility and
 * tooltip from them, while paintEvent draws the background from the same flags plus the hover
 * flag.
 */
#include "nas_pc/home/side_item.h"

#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/spinner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr QRgb kDark = 0xFF2B2929;
constexpr int kIconSize = 22;

} // namespace

SideItem::SideItem(SideMenuItem item, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_onTap(std::move(onTap))
{
    setFixedHeight(44);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the row so that keyPressEvent can act, while a mouse click leaves the focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(12);
    m_icon = new LoadAssetImage(m_item.icon, kIconSize, kIconSize, ImageFormat::png, QColor(kDark), this);
    row->addWidget(m_icon);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    row->addWidget(m_title, 1);
    retranslate();
    updateLook();
}

QString SideItem::title() const
{
    return m_item.title();
}

void SideItem::setState(bool selected, bool collapsed, bool showText)
{
    m_selected = selected;
    m_collapsed = collapsed;
    m_showText = showText;
    updateLook();
}

void SideItem::retranslate()
{
    const QString title = m_item.title();
    m_title->setText(title);
    setAccessibleName(title);
    setToolTip(m_collapsed ? title : QString());
}

void SideItem::setBusy(bool busy)
{
    m_busy = busy;
    // The spinner is created at the first busy call and then kept; later calls only show or hide
    // it.
    if (busy && !m_spinner) {
        m_spinner = new Spinner(18, QColor(AppTheme::kPrimary), this);
        layout()->addWidget(m_spinner);
    }
    updateLook();
}

void SideItem::updateLook()
{
    const bool expanded = !m_collapsed;
    // A collapsed row keeps the dark tint even when selected; the white square from paintEvent is
    // its mark instead.
    const QColor colour = expanded && m_selected ? QColor(AppTheme::kPrimary) : QColor(kDark);
    m_icon->setTint(colour);
    m_title->setStyleSheet(QStringLiteral("color:%1;font-size:14px;").arg(colour.name()));
    m_title->setVisible(expanded && m_showText);
    if (m_spinner)
        m_spinner->setVisible(m_busy && expanded && m_showText);
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->setContentsMargins(expanded ? QMargins(28, 0, 16, 0) : QMargins(0, 0, 0, 0));
    row->setAlignment(m_icon, expanded ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    setToolTip(m_collapsed ? m_item.title() : QString());
    update();
}

void SideItem::paintEvent(QPaintEvent *)
{
    if (!m_selected && !m_hover)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_collapsed) {
        // Half of 38 is 19, so the square surrounds the icon's centre wherever the layout has put
        // it.
        const QRect square(m_icon->geometry().center() - QPoint(19, 19), QSize(38, 38));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(square, 8, 8);
        return;
    }
    QLinearGradient faint(rect().topLeft(), rect().topRight());
    faint.setColorAt(0, QColor(0x48, 0x87, 0xF8, 0x08));
    faint.setColorAt(1, QColor(0x48, 0x87, 0xF8, 0x24));
    painter.fillRect(rect(), faint);
    painter.fillRect(QRect(width() - 3, 0, 3, height()), QColor(AppTheme::kPrimary));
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
    // Qt sends the release to the widget that was pressed, so dragging off the row before letting
    // go cancels the tap.
    if (rect().contains(event->position().toPoint()))
        m_onTap();
}

void SideItem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        m_onTap();
    else
        QWidget::keyPressEvent(event);
}
