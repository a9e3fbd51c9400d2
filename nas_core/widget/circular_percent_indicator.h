#pragma once

#include <QWidget>

class QLabel;

// The ring gauge: a 60 × 60 ring (line 6) with a view in its middle and a
// footer below. A percent outside 0.0 to 1.0 is logged and clamped.
class CircularPercentIndicator : public QWidget
{
    Q_OBJECT

public:
    CircularPercentIndicator(double percent, QWidget *center, QWidget *footer, QWidget *parent = nullptr);

    void setPercent(double percent);
    double percent() const { return m_percent; }

    static constexpr int kDiameter = 60;
    static constexpr int kLineWidth = 6;

private:
    class Ring;
    Ring *m_ring;
    double m_percent = 0;
};

// The light background shape of the sign-in and device-list pages.
class TriangleBackground : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
