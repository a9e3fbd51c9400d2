#pragma once

// The small ring of a syncing or scanning folder: 36 × 36, stroke 2 on a
// light track, with its percentage in the middle.
#include <QColor>
#include <QWidget>

class SyncProgressRing : public QWidget
{
    Q_OBJECT

public:
    SyncProgressRing(double value, QColor color, QString text, QColor textColor, qreal fontSize, QWidget *parent = nullptr);

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value;
    QColor m_color;
    QString m_text;
    QColor m_textColor;
    qreal m_fontSize;
};
