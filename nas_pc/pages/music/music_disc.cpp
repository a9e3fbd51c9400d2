/*
 * Paints a record and a tone arm from two vector images, scaled to the widget's size at each
 * paint. A looping clock supplies the turn and is not stopped here. The manager's playing flag
 * decides whether the clock's value counts as an angle and whether its ticks repaint.
 */
#include "nas_pc/pages/music/music_disc.h"
#include "nas_pc/pages/music/music_images.h"

#include "nas_core/media/music_play_manager.h"
#include "nas_core/widget/load_asset_image.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QVariantAnimation>

namespace {

constexpr int kTurnMs = 20'000;
constexpr int kArmBottomMargin = 70;

} // namespace

MusicDisc::MusicDisc(MusicPlayManager &manager, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_turn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("musicDisc"));
    loadMusicImages();
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(1.0);
    m_turn->setDuration(kTurnMs);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] {
        // While paused the angle stays 0, so a tick would only repaint the same picture.
        if (m_manager.playing.value())
            update();
    });
    // The ticks no longer repaint after a pause, so this repaint is what brings the disc back to
    // angle 0.
    connect(&manager.playing, &ObservableSignals::changed, this, qOverload<>(&QWidget::update));
    m_turn->start();
}

int MusicDisc::armRightMargin(int windowWidth)
{
    return 0.55 * windowWidth > 700 ? 70 : 190;
}

qreal MusicDisc::angle() const
{
    // A clock value of 0.25, five seconds into the turn, gives 90 degrees.
    return m_manager.playing.value() ? m_turn->currentValue().toReal() * 360.0 : 0.0;
}

void MusicDisc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal side = std::min(width(), height()) * 0.9;
    QSvgRenderer disc(assetResourcePath(QStringLiteral("music/ic_large_cd")));
    // The origin moves to the centre so that the disc turns about itself; the restore lets the arm
    // be placed in plain widget coordinates.
    painter.save();
    painter.translate(rect().center());
    painter.rotate(angle());
    disc.render(&painter, QRectF(-side / 2, -side / 2, side, side));
    painter.restore();

    QSvgRenderer arm(assetResourcePath(QStringLiteral("music/ic_cd_stick")));
    const qreal armHeight = std::max(0, height() - kArmBottomMargin);
    const QSizeF natural = arm.defaultSize();
    // The width follows the image's own proportions. An image that did not load has no positive
    // height and gives width 0 instead of a bad division.
    const qreal armWidth = natural.height() > 0 ? armHeight * natural.width() / natural.height() : 0;
    const qreal right = width() - armRightMargin(window()->width());
    // The arm rests over the disc's right edge.
    const qreal left = std::min(right - armWidth, rect().center().x() + side / 2 - armWidth * 0.7);
    arm.render(&painter, QRectF(left, 0, armWidth, armHeight));
}
