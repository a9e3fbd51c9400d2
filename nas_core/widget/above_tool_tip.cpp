/*
 * Replaces Qt's tooltip with a label placed above its anchor. An event filter on the anchor opens
 * and closes it, and showAbove() sets the text, then the size, then the position. In parts mode
 * the filter lets the tooltip event through, and the anchor's own code calls showAbove().
 */
#include "nas_core/widget/above_tool_tip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace {

// Between the tip and its anchor.
constexpr int kGap = 4;
// Around the text, inside the tip.
constexpr int kMargin = 6;

} // namespace

// The anchor is the parent and so owns the tip; the window flag still makes it a separate window,
// placed in global coordinates.
AboveToolTip::AboveToolTip(QWidget *anchor, std::function<int(int)> width)
    : QLabel(anchor, Qt::ToolTip)
    , m_anchor(anchor)
    , m_width(std::move(width))
{
    setObjectName(QStringLiteral("aboveToolTip"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setMargin(kMargin);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    anchor->installEventFilter(this);
}

std::function<int(int)> AboveToolTip::oneLine(const QWidget *anchor)
{
    // Reads the tooltip at each call, so later changes count; the anchor must outlive the
    // function. A text 100 pixels wide gives 100 + 2 * 6 + 2 = 114.
    return [anchor](int windowWidth) {
        const int text = QFontMetrics(QToolTip::font()).horizontalAdvance(anchor->toolTip());
        return std::min(windowWidth, text + 2 * kMargin + 2);
    };
}

AboveToolTip *AboveToolTip::forParts(QWidget *anchor)
{
    auto *tip = new AboveToolTip(anchor, {});
    // Set after construction because it needs the tip itself. It measures the tip's text, which
    // showAbove() therefore sets before asking for the width.
    tip->m_width = [tip](int windowWidth) {
        return std::min(windowWidth, QFontMetrics(tip->font()).horizontalAdvance(tip->text()) + 2 * kMargin + 2);
    };
    tip->m_forParts = true;
    return tip;
}

bool AboveToolTip::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        if (m_forParts) {
            // The anchor's handler shows the tip of the part now under the pointer, if it has one.
            hide();
            break;
        }
        showAbove(m_anchor->rect(), m_anchor->toolTip());
        // Qt's own tip stays closed.
        return true;
    case QEvent::MouseMove:
        // Both the part and the event position are in the anchor's coordinates. Moves without a
        // pressed button arrive only if the anchor has mouse tracking on.
        if (!m_part.contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            hide();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
        hide();
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}

void AboveToolTip::showAbove(const QRect &part, const QString &text)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    m_part = part;
    setText(text);
    const QWidget *window = m_anchor->window();
    const int width = m_width(window->width());
    setFixedSize(width, heightForWidth(width));
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QPoint anchorTop = m_anchor->mapToGlobal(QPoint(part.left() + part.width() / 2, part.top()));
    // In a window spanning 0 to 399, a 100-pixel tip centred on 380 moves from 330 to 300. The
    // outer max lets the left edge win if the tip is wider than the window.
    const int left = std::max(area.left(), std::min(anchorTop.x() - width / 2, area.right() + 1 - width));
    move(left, anchorTop.y() - kGap - height());
    show();
    raise();
}
