#pragma once

// The pointer and keyboard behaviour that every poster-wall tile shares: a
// hover flag that repaints, and a click by the mouse or by Return or Space.
#include <QWidget>

class HoverTile : public QWidget
{
    Q_OBJECT

public:
    explicit HoverTile(QWidget *parent = nullptr);

    bool isHover() const { return m_hover; }

signals:
    void clicked();
    void hoverChanged(bool hover);

protected:
    // Hovered or focused: the tile draws its frame.
    bool isHighlighted() const { return m_hover || hasFocus(); }

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setHover(bool hover);

    bool m_hover = false;
};
