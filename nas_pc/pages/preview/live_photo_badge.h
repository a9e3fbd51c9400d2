#pragma once

// The "Live" badge of a live photo: resting the pointer on it (or a click)
// plays the motion video, leaving it stops it.
#include <QWidget>

class QLabel;

class LivePhotoBadge : public QWidget
{
    Q_OBJECT

public:
    explicit LivePhotoBadge(QWidget *parent = nullptr);

    bool isHover() const { return m_hover; }

signals:
    void entered();
    void left();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHover(bool hover);

    QLabel *m_text;
    bool m_hover = false;
};
