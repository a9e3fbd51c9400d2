#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A spinning circular progress indicator; it turns only while visible.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    Spinner(int diameter, QColor color, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    // The ring's line: a tenth of the diameter, at least 2, unless set.
    qreal strokeWidth() const;
    void setStrokeWidth(qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    QColor m_color;
    qreal m_stroke = 0; // 0: the default
    int m_angle = 0;
    QVariantAnimation *m_turn;
};
