#pragma once

#include <QGraphicsDropShadowEffect>
#include <QPixmap>
#include <QPoint>

#include <chrono>

class QVariantAnimation;

// The context menu's shadow, through which the menu also comes and goes: it
// fades in while growing from 80 % of its size to the whole in 150 ms, and,
// once closed, its last picture fades out where it was in 75 ms.
class MenuRevealEffect : public QGraphicsDropShadowEffect
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kIn{150};
    static constexpr std::chrono::milliseconds kOut{75};
    static constexpr qreal kStartScale = 0.8;

    // The effect of `menu`, which starts its way in at once.
    explicit MenuRevealEffect(QWidget *menu);

    // The running way in; null once the menu is whole.
    QVariantAnimation *animation() const { return m_animation; }

    // Fades the menu's last picture out over its window, where the menu was;
    // the menu itself may be gone by then.
    void fadeOut();

protected:
    void draw(QPainter *painter) override;

private:
    QWidget *m_menu;
    QVariantAnimation *m_animation = nullptr;
    qreal m_progress = 0;
    QPixmap m_lastPicture;
    QPoint m_lastOffset;
};
