/*
 * Draws the storage chart and answers taps on it, both from angles worked out afresh from the
 * slices' megabytes and the widget's present height, so a resize or new data leaves nothing stale.
 * The state kept is the slice list and the index of the pulled-out slice, which a tap changes and
 * which shifts that slice's circle. The arcs run parallel to the slice list, with an entry even
 * for a slice without a share, so an index means the same in painting, hit testing and label
 * layout.
 */
#include "nas_pc/pages/device/storage_pie_chart.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Also widens the hit test and sets the labels' distance, so the three follow a change of this
// value together.
constexpr double kExplodeShare = 0.1;
constexpr double kLabelGap = 28; // from the pie's edge to the label
constexpr double kLabelSpacing = 4;

// The point at `distance` from `centre` in the direction `degrees` clockwise from the top.
QPointF polar(QPointF centre, double distance, double degrees)
{
    // Widget y grows downwards, hence the minus before the cosine: 0 degrees points up, 90 gives
    // (distance, 0), to the right.
    const double radians = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(distance * std::sin(radians), -distance * std::cos(radians));
}

// Moves the boxes of one side apart, keeping them inside [top, bottom].
void spreadVertically(QList<QRectF *> side, double top, double bottom)
{
    // The pointers are sorted, not the boxes, so the caller's labels stay in slice order.
    std::sort(side.begin(), side.end(), [](const QRectF *a, const QRectF *b) { return a->center().y() < b->center().y(); });
    // Downwards first, then back up from the bottom. Two boxes 30 high at 100 and 110 within [0,
    // 140] first go to 100 and 134; the way back lifts them to 110 for the lower and 76 for the
    // upper.
    double next = top;
    for (QRectF *box : side) {
        if (box->top() < next)
            box->moveTop(next);
        next = box->bottom() + kLabelSpacing;
    }
    double limit = bottom;
    for (auto it = side.rbegin(); it != side.rend(); ++it) {
        if ((*it)->bottom() > limit)
            (*it)->moveBottom(limit);
        limit = (*it)->top() - kLabelSpacing;
    }
}

// How far right of the centre (left, for the left side) a box that spans
// `box`'s lines has to start to stay clear of a circle of `radius`.
double clearance(const QRectF &box, QPointF centre, double radius)
{
    if (box.top() <= centre.y() && box.bottom() >= centre.y())
        return radius;
    // Half the chord at the box's edge nearest the centre line: radius 100 and an edge 60 away
    // give 80. A box wholly above or below the circle needs no room.
    const double nearest = std::min(std::abs(box.top() - centre.y()), std::abs(box.bottom() - centre.y()));
    return nearest < radius ? std::sqrt(radius * radius - nearest * nearest) : 0;
}

} // namespace

StoragePieChart::StoragePieChart(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(kMinimumHeight);
    setMaximumSize(kWidth, kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::PointingHandCursor);
}

void StoragePieChart::setSlices(QList<SalesData> slices)
{
    // The pulled-out index is left as it is, so it applies to whichever slice takes that place in
    // the new list.
    if (slices == m_slices)
        return;
    m_slices = std::move(slices);
    update();
}

QPointF StoragePieChart::centre() const
{
    return QRectF(rect()).center();
}

double StoragePieChart::radius() const
{
    // Follows the height alone: 110 at the full 300, 30 at the minimum of 140. The 40 left above
    // and below take in the pulled-out slice's shift.
    return std::max(10.0, height() / 2.0 - 40);
}

QList<StoragePieChart::Arc> StoragePieChart::arcs() const
{
    double total = 0;
    for (const SalesData &slice : m_slices)
        total += double(std::max<qint64>(slice.megabytes, 0));
    QList<Arc> arcs;
    double start = 0;
    for (const SalesData &slice : m_slices) {
        // Negative sizes count as zero here and in the total, so the sweeps still add up to the
        // circle. Sizes 300, 100 and 0 give sweeps 270, 90 and 0; a total of zero gives no sweep
        // at all.
        const double sweep = total > 0 ? 360.0 * double(std::max<qint64>(slice.megabytes, 0)) / total : 0;
        arcs.append({start, sweep});
        start += sweep;
    }
    return arcs;
}

int StoragePieChart::sliceAt(const QPointF &point) const
{
    const QPointF offset = point - centre();
    const double distance = std::hypot(offset.x(), offset.y());
    if (distance > radius() * (1 + kExplodeShare))
        return -1;
    // The swapped arguments measure clockwise from the top, as polar() does. The left half comes
    // out negative: straight left is -90, hence 270.
    double degrees = std::atan2(offset.x(), -offset.y()) * 180.0 / std::numbers::pi;
    if (degrees < 0)
        degrees += 360;
    const QList<Arc> all = arcs();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].sweep > 0 && degrees >= all[i].start && degrees < all[i].start + all[i].sweep)
            return i;
    }
    return -1;
}

QPointF StoragePieChart::pointInSlice(int index) const
{
    const QList<Arc> all = arcs();
    if (index < 0 || index >= all.size())
        return centre();
    // Half the radius lies beyond the tenth by which a slice is pulled out, so the point is on the
    // slice in either position.
    return polar(centre(), radius() / 2, all[index].start + all[index].sweep / 2);
}

void StoragePieChart::mousePressEvent(QMouseEvent *event)
{
    const int index = sliceAt(event->position());
    if (index < 0)
        return;
    m_exploded = index == m_exploded ? -1 : index;
    update();
}

QRectF StoragePieChart::circleOf(int index, const Arc &arc) const
{
    const double r = radius();
    const QPointF origin =
        index == m_exploded ? polar(centre(), r * kExplodeShare, arc.start + arc.sweep / 2) : centre();
    return {origin.x() - r, origin.y() - r, 2 * r, 2 * r};
}

QList<StoragePieChart::PlacedLabel> StoragePieChart::placedLabels() const
{
    const QList<Arc> all = arcs();
    const double r = radius();
    // No slice reaches further from the centre, pulled out or not.
    const double reach = r * (1 + kExplodeShare);
    const QFontMetricsF metrics(font());
    QList<PlacedLabel> labels;
    for (int i = 0; i < m_slices.size(); ++i) {
        if (all[i].sweep <= 0)
            continue;
        const double middle = all[i].start + all[i].sweep / 2;
        const bool right = std::sin(middle * std::numbers::pi / 180.0) >= 0;
        const QSizeF size = metrics.size(0, m_slices[i].label);
        // Measured from the reach, not the radius, so a tap that pulls a slice out moves its
        // line's anchor but not its label.
        const QPointF near = polar(centre(), reach + kLabelGap, middle);
        QRectF box(QPointF(), size);
        box.moveCenter(QPointF(near.x() + (right ? size.width() / 2 + 6 : -size.width() / 2 - 6), near.y()));
        labels.append({i, polar(circleOf(i, all[i]).center(), r, middle), box, right});
    }

    // These point into `labels`, which must not grow until both sides are spread.
    QList<QRectF *> left;
    QList<QRectF *> right;
    for (PlacedLabel &label : labels)
        (label.right ? right : left).append(&label.box);
    spreadVertically(left, 0, height());
    spreadVertically(right, 0, height());
    // A label moved beside the pie moves out until it is clear of it.
    for (PlacedLabel &label : labels) {
        // Has to follow the spreading, as the room needed depends on the final height of the box.
        // Moving sideways keeps the vertical gaps.
        const double edge = clearance(label.box, centre(), reach + kLabelSpacing);
        if (label.right && label.box.left() < centre().x() + edge)
            label.box.moveLeft(centre().x() + edge);
        else if (!label.right && label.box.right() > centre().x() - edge)
            label.box.moveRight(centre().x() - edge);
    }
    return labels;
}

QList<QRectF> StoragePieChart::labelBoxes() const
{
    QList<QRectF> boxes;
    for (const PlacedLabel &label : placedLabels())
        boxes.append(label.box);
    return boxes;
}

QPainterPath StoragePieChart::pieArea() const
{
    const QList<Arc> all = arcs();
    QPainterPath area;
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].sweep > 0)
            area.addEllipse(circleOf(i, all[i]));
    }
    return area.simplified();
}

void StoragePieChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<Arc> all = arcs();
    for (int i = 0; i < m_slices.size(); ++i) {
        if (all[i].sweep <= 0)
            continue;
        const QRectF circle = circleOf(i, all[i]);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(m_slices[i].color);
        // A pie of the full circle would show a white radius line from its outline, so a sole
        // slice is drawn as an ellipse.
        if (all[i].sweep >= 360) {
            painter.drawEllipse(circle);
        } else {
            // Qt counts counter-clockwise from three o'clock, in sixteenths of a degree.
            painter.drawPie(circle, qRound((90 - all[i].start) * 16), -qRound(all[i].sweep * 16));
        }
    }

    // Drawn after the slices so that no slice covers a line. The label carries its slice's index
    // because slices without a share have no label.
    for (const PlacedLabel &label : placedLabels()) {
        const QPointF end(label.right ? label.box.left() - 2 : label.box.right() + 2, label.box.center().y());
        painter.setPen(QPen(m_slices[label.slice].color, 1));
        painter.drawLine(label.anchor, end);
        painter.setPen(QColor(0xFF606266));
        painter.drawText(label.box, (label.right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                         m_slices[label.slice].label);
    }
}
