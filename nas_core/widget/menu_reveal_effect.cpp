/*
 * Plays a menu's arrival and departure from within its shadow effect. The constructor starts an
 * animation that drives m_progress, and draw paints the menu scaled and faint until that reaches
 * 1, then hands over to the plain shadow. Each draw also keeps the menu's picture and offset,
 * which fadeOut gives to a separate widget on the window, so the fade itself doesn't need the
 * menu.
 */
#include "nas_core/widget/menu_reveal_effect.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace {

// A closed menu's last picture, fading out over the window; clicks pass through it.
class FadingPicture : public QWidget
{
public:
    // The window owns the widget, which also deletes itself when the fade finishes, so the caller
    // keeps no pointer.
    FadingPicture(QWidget *window, QPixmap picture, QPoint topLeft)
        : QWidget(window)
        , m_picture(std::move(picture))
    {
        setObjectName(QStringLiteral("contextMenuFadingOut"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // The logical size is used: a picture 400 pixels wide at ratio 2 covers 200.
        setGeometry(QRect(topLeft, m_picture.deviceIndependentSize().toSize()));
        auto *fade = new QVariantAnimation(this);
        fade->setDuration(int(MenuRevealEffect::kOut.count()));
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &opacity) {
            m_opacity = opacity.toReal();
            update();
        });
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        show();
        raise();
        fade->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    qreal m_opacity = 1;
};

} // namespace

MenuRevealEffect::MenuRevealEffect(QWidget *menu)
    : QGraphicsDropShadowEffect(menu)
    , m_menu(menu)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(int(kIn.count()));
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &progress) {
        m_progress = progress.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_progress = 1;
        // Deleted later because this runs inside the animation's own signal; the null pointer then
        // tells callers of animation() that the way in is over.
        m_animation->deleteLater();
        m_animation = nullptr;
        update();
    });
    m_animation->start();
}

// Must run while the menu still exists, as its window and position are read here.
void MenuRevealEffect::fadeOut()
{
    QWidget *window = m_menu->window();
    // Nothing to fade into a window that is going away, or before the menu was ever drawn.
    if (m_lastPicture.isNull() || !window->isVisible())
        return;
    new FadingPicture(window, m_lastPicture, m_menu->mapTo(window, m_lastOffset));
}

void MenuRevealEffect::draw(QPainter *painter)
{
    m_lastPicture = sourcePixmap(Qt::LogicalCoordinates, &m_lastOffset, QGraphicsEffect::NoPad);
    if (m_progress >= 1) {
        QGraphicsDropShadowEffect::draw(painter);
        return;
    }
    // On its way in the menu grows about its centre, without its shadow yet.
    const qreal scale = kStartScale + (1 - kStartScale) * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_progress);
    const QRectF area(m_lastOffset, m_lastPicture.deviceIndependentSize());
    painter->save();
    painter->setOpacity(painter->opacity() * m_progress);
    // Moving the centre to the origin and back again keeps it in place while the picture scales.
    painter->translate(area.center());
    painter->scale(scale, scale);
    painter->translate(-area.center());
    painter->drawPixmap(m_lastOffset, m_lastPicture);
    painter->restore();
}
