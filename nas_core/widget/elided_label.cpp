/*
 * Draws a label's text cut with "…" when it is wider than the contents rectangle. Painting, the
 * tooltip and shownText() all ask isElided(), which measures against the current font and width,
 * so no cached state needs refreshing. Otherwise QLabel does the work.
 */
#include "nas_core/widget/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidedLabel::ElidedLabel(QWidget *parent)
    : ElidedLabel(QString(), parent)
{
}

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // With rich text, the measured string would include its tags and the cut could fall inside
    // one.
    setTextFormat(Qt::PlainText);
}

bool ElidedLabel::canElide() const
{
    return !wordWrap() && !text().contains(u'\n');
}

bool ElidedLabel::isElided() const
{
    return canElide() && fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QString ElidedLabel::shownText() const
{
    if (!isElided())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    if (canElide()) {
        const QMargins margins = contentsMargins();
        // Lets a layout shrink the label down to "…" plus its margins; a hint that is already
        // smaller stays.
        size.setWidth(std::min(size.width(),
                               fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right()));
    }
    return size;
}

bool ElidedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && isElided()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // One line, placed as the label places its text vertically.
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    style()->drawItemText(&painter, contentsRect(), int(Qt::AlignLeft | (vertical ? vertical : Qt::AlignVCenter)),
                          palette(), isEnabled(), shownText(), foregroundRole());
}
