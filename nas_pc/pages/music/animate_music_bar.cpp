/*
 * Draws four rounded bars whose heights run through a fixed table of levels, one pass per cycle,
 * for as long as the widget exists. A looping clock from 0 to 1 asks for a repaint whenever its
 * value changes. The paint then turns the clock's current value into four heights through a static
 * function, so nothing is kept between frames but the clock itself.
 */
#include "nas_pc/pages/music/animate_music_bar.h"

#include "nas_core/style/text_styles.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr qreal kBarWidth = 4;
constexpr qreal kGreatestHeight = 40;
constexpr int kCycleMs = 3000;

constexpr std::array<std::array<qreal, 12>, 4> kLevels{{
    {0.1, 0.7, 0.4, 0.05, 0.85, 0.3, 0.8, 0.4, 0.15, 0.18, 0.75, 0.11},
    {0.05, 0.85, 0.3, 0.6, 0.4, 0.15, 0.18, 0.75, 0.01, 0.1, 0.7, 0.4},
    {0.8, 0.4, 0.15, 0.18, 0.75, 0.11, 0.1, 0.7, 0.4, 0.15, 0.65, 0.3},
    {0.18, 0.75, 0.01, 0.1, 0.7, 0.4, 0.05, 0.85, 0.3, 0.9, 0.4, 0.15},
}};

} // namespace

AnimateMusicBar::AnimateMusicBar(QWidget *parent)
    : QWidget(parent)
    , m_clock(new QVariantAnimation(this))
{
    setFixedSize(24, 24);
    m_clock->setStartValue(0.0);
    m_clock->setEndValue(1.0);
    m_clock->setDuration(kCycleMs);
    m_clock->setLoopCount(-1);
    connect(m_clock, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_clock->start();
}

std::array<qreal, 4> AnimateMusicBar::levelsAt(qreal progress)
{
    // Eleven equal segments between the twelve values, over the eased cycle.
    const qreal eased = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(std::clamp(progress, 0.0, 1.0));
    // Progress 0.5 eases to 0.5 and scales to 5.5: segment 5, halfway along. The first bar is then
    // midway between 0.3 and 0.8, at 0.55.
    const qreal scaled = eased * 11;
    // At progress 1 the scaled value is 11; the cap at 10 keeps segment + 1 inside the row, and
    // within becomes 1, which gives the last level.
    const int segment = std::min(int(scaled), 10);
    const qreal within = scaled - segment;
    std::array<qreal, 4> levels{};
    for (std::size_t bar = 0; bar < kLevels.size(); ++bar)
        levels[bar] = kLevels[bar][segment] + (kLevels[bar][segment + 1] - kLevels[bar][segment]) * within;
    return levels;
}

void AnimateMusicBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(get08CC59Style(14).color);
    const std::array<qreal, 4> levels = levelsAt(m_clock->currentValue().toReal());
    // At a width of 24 this is (24 - 16) / 3, about 2.67, so the fourth bar ends exactly at the
    // right edge.
    const qreal gap = (width() - kBarWidth * 4) / 3;
    for (std::size_t bar = 0; bar < levels.size(); ++bar) {
        // The widget is 24 high, so levels above 0.6 (40 × 0.6 = 24) are all drawn at full height.
        const qreal height = std::min<qreal>(kGreatestHeight * levels[bar], this->height());
        const qreal x = bar * (kBarWidth + gap);
        painter.drawRoundedRect(QRectF(x, this->height() - height, kBarWidth, height), 1, 1);
    }
}
