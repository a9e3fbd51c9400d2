#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QWidget>

// One slice of the storage chart.
struct SalesData
{
    QString category; // a member's nickname, or the remaining-space title
    QString label;    // drawn beside the slice
    qint64 megabytes = 0;
    QColor color;

    friend bool operator==(const SalesData &, const SalesData &) = default;
};

// A pie over the whole circle, slices clockwise from the top in list order,
// each label outside the pie joined to its slice by a straight line; labels
// that would overlap are moved apart, and one moved up or down beside the pie
// moves out as far as it takes to stay clear of it. One slice at a time can be pulled out by
// a tenth of the radius: the second one at first, then the one last tapped (a
// tap on the pulled-out slice puts it back).
class StoragePieChart : public QWidget
{
    Q_OBJECT

public:
    // Its size where the window has room; a short window gets a smaller pie.
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 300;
    static constexpr int kMinimumHeight = 140;

    explicit StoragePieChart(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

    void setSlices(QList<SalesData> slices);
    const QList<SalesData> &slices() const { return m_slices; }
    // The pulled-out slice, -1 for none.
    int explodedIndex() const { return m_exploded; }
    // The slice under a point of the widget, -1 for none.
    int sliceAt(const QPointF &point) const;
    // A point inside slice `index`, halfway out (for taps).
    QPointF pointInSlice(int index) const;
    // Where the labels are drawn, one per slice that has a share, in slice order.
    QList<QRectF> labelBoxes() const;
    // What the slices cover, the pulled-out one where it lies.
    QPainterPath pieArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Arc
    {
        double start; // degrees clockwise from the top
        double sweep;
    };
    struct PlacedLabel
    {
        int slice;
        QPointF anchor; // on the slice's edge
        QRectF box;
        bool right;
    };
    QList<Arc> arcs() const;
    // The circle of slice `index`, moved out when it is the pulled-out one.
    QRectF circleOf(int index, const Arc &arc) const;
    QList<PlacedLabel> placedLabels() const;
    QPointF centre() const;
    double radius() const;

    QList<SalesData> m_slices;
    int m_exploded = 1;
};
