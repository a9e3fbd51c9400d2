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

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    QColor m_color;
    int m_angle = 0;
    QVariantAnimation *m_turn;
};
