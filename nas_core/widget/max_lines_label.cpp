/*
 * Wraps a text into a limited number of lines and paints them itself instead of leaving that to
 * QLabel. Measuring, painting, the tooltip and the static helpers all go through wrapLines, so
 * they agree on where lines break. No result is cached: each call lays the text out anew from the
 * text, font and width it is given.
 */
#include "nas_core/widget/max_lines_label.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

MaxLinesLabel::MaxLinesLabel(const QString &text, int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
}

namespace {

struct WrappedLines
{
    QStringList lines;
    bool elided = false;
};

// Gives the lines and whether one of them was cut. `maxLines` must be at least 1, which the
// constructor ensures for a label, since the limit takes hold only when line number `maxLines` is
// reached.
WrappedLines wrapLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QString flowing = text;
    // Swapping one character for one keeps the layout's positions valid in `text`, from which the
    // pieces are cut.
    flowing.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    // Lines break between words only: a word wider than the line ends in "…"
    // rather than going on, cut, on the next line.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    const int room = std::max(width, 1);
    WrappedLines wrapped;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        const bool last = wrapped.lines.size() == maxLines - 1;
        // The last line holds the rest of the text, cut where it no longer fits.
        const QString piece = last ? text.mid(line.textStart()).simplified()
                                   : text.mid(line.textStart(), line.textLength()).trimmed();
        const QString shown = metrics.elidedText(piece, Qt::ElideRight, room);
        // A single word too wide for its line counts as well, even when the text needs fewer lines
        // than allowed.
        wrapped.elided = wrapped.elided || shown != piece;
        wrapped.lines << shown;
        if (last)
            break;
    }
    layout.endLayout();
    return wrapped;
}

} // namespace

QStringList MaxLinesLabel::linesOf(const QString &text, const QFont &font, int width, int maxLines)
{
    return wrapLines(text, font, width, maxLines).lines;
}

bool MaxLinesLabel::fits(const QString &text, const QFont &font, int width, int maxLines)
{
    return !wrapLines(text, font, width, maxLines).elided;
}

// Halves the gap between a width taken as too narrow and one that fits: from 0 and 101 it tries
// 50, which becomes `wide` if the text fits and `narrow` if not. The loop ends when the two are 1
// apart, so `wide` is the answer; an empty text gives 1.
int MaxLinesLabel::leastWidth(const QString &text, const QFont &font, int maxLines)
{
    // Whole on one line it fits; the least width lies between its widest word and that.
    int wide = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
    int narrow = 0;
    while (wide - narrow > 1) {
        const int middle = (narrow + wide) / 2;
        (fits(text, font, middle, maxLines) ? wide : narrow) = middle;
    }
    return wide;
}

QStringList MaxLinesLabel::shownLines() const
{
    return linesOf(text(), font(), contentsRect().width(), m_maxLines);
}

bool MaxLinesLabel::isElided() const
{
    return wrapLines(text(), font(), contentsRect().width(), m_maxLines).elided;
}

// Counts at least one line, so an empty label keeps its height. Three lines at a spacing of 16,
// with margins of 2 above and below, give 52.
int MaxLinesLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    const auto lines = qsizetype(std::max<qsizetype>(1, linesOf(text(), font(), inner, m_maxLines).size()));
    return int(lines) * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize MaxLinesLabel::sizeHint() const
{
    const int width = QLabel::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize MaxLinesLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right(),
            fontMetrics().lineSpacing() + margins.top() + margins.bottom()};
}

bool MaxLinesLabel::event(QEvent *event)
{
    // A tooltip set on the label goes before the automatic one, and a text shown whole gets no
    // automatic one.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isElided()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void MaxLinesLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QStringList lines = shownLines();
    const int lineHeight = fontMetrics().lineSpacing();
    const int height = int(lines.size()) * lineHeight;
    // The lines as a block, placed as the label places its text.
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    // QRect::bottom is the last row inside the area, hence the + 1. Centred, a block of 32 in a
    // height of 40 starts 4 down.
    int top = vertical & Qt::AlignTop      ? area.top()
              : vertical & Qt::AlignBottom ? area.bottom() + 1 - height
                                           : area.top() + (area.height() - height) / 2;
    const int horizontal = int(alignment() & Qt::AlignHorizontal_Mask);
    for (const QString &line : lines) {
        style()->drawItemText(&painter, QRect(area.left(), top, area.width(), lineHeight),
                              (horizontal ? horizontal : int(Qt::AlignLeft)) | Qt::AlignVCenter, palette(), isEnabled(),
                              line, foregroundRole());
        top += lineHeight;
    }
}
