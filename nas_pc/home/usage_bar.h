#pragma once

#include <QColor>
#include <QWidget>

// The storage usage: a linear bar 6 high, or a small ring when the menu is collapsed.
class UsageBar : public QWidget
{
    Q_OBJECT

public:
    explicit UsageBar(QWidget *parent = nullptr);

    void setValue(double value, QColor color);
    void setCircular(bool circular);
    double value() const { return m_value; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
    QColor m_color;
    bool m_circular = false;
};
