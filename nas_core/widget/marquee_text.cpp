/*
 * Draws one line of white text that either slides left without end or is cut with an ellipsis. A
 * looping animation moves m_offset and asks for a repaint, and paintEvent draws the text as often
 * as the width needs. Showing and hiding the widget start and stop the animation, so it doesn't
 * run while hidden; m_scroll stays null for still text.
 */
#include "nas_core/widget/marquee_text.h"

#include "nas_core/style/text_styles.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kSpeed = 50;   // pixels per second
constexpr int kBlank = 50;   // pixels between two passes
constexpr int kStart = 20;   // first pass starts this far in
constexpr int kTopSpace = 9;

} // namespace

MarqueeText::MarqueeText(const QString &text, bool scrolls, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_scrolls(scrolls)
{
    setFont(getWhiteStyle(12).font(font()));
    setToolTip(text);
    if (m_scrolls) {
        // A text 150 pixels wide gives a cycle of 200 pixels, run in 200 * 1000 / 50 = 4000 ms.
        const int cycle = fontMetrics().horizontalAdvance(m_text) + kBlank;
        m_scroll = new QVariantAnimation(this);
        m_scroll->setStartValue(0.0);
        m_scroll->setEndValue(qreal(cycle));
        m_scroll->setDuration(cycle * 1000 / kSpeed);
        m_scroll->setLoopCount(-1);
        connect(m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_offset = value.toReal();
            update();
        });
    }
}

QSize MarqueeText::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height() + (m_scrolls ? kTopSpace : 0)};
}

void MarqueeText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    if (!m_scrolls) {
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
        return;
    }
    // The same cycle as the animation's, so its jump back to 0 can't be seen: at offset 200 of a
    // 200 pixel cycle the second copy stands where the first one starts.
    const int cycle = fontMetrics().horizontalAdvance(m_text) + kBlank;
    const int baseline = kTopSpace + fontMetrics().ascent();
    for (qreal x = kStart - m_offset; x < width(); x += cycle)
        painter.drawText(QPointF(x, baseline), m_text);
}

void MarqueeText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_scroll)
        m_scroll->start();
}

void MarqueeText::hideEvent(QHideEvent *event)
{
    if (m_scroll)
        m_scroll->stop();
    QWidget::hideEvent(event);
}
