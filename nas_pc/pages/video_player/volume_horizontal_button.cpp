/*
 * Shows the engine's volume as an icon and a slider, and sends the user's changes back to it.
 * Clicks, slider moves and wheel turns just call setVolume on the player; its change signal then
 * runs showVolume, which updates slider and icon. The mute state lives here and not in the engine,
 * as a flag plus the volume to restore. Two kinds of animation run separately: one cross-fades the
 * icon, the other opens and closes the slider area.
 */
#include "nas_pc/pages/video_player/volume_horizontal_button.h"

#include "nas_core/media/media_player.h"
#include "nas_pc/pages/video_player/video_icons.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSliderOpenWidth = 82; // 12 before, 52 of slider, 18 after
constexpr int kSliderClosedWidth = 12;
constexpr int kSlideMs = 150;
constexpr int kIconFadeMs = 150;
constexpr int kIconSize = 22;

VideoIcon speakerFor(double volume)
{
    // Only an exact 0 counts as muted: 0.4 and 49.9 give volumeLow, 50 gives volume.
    return volume == 0 ? VideoIcon::muted : volume < 50 ? VideoIcon::volumeLow : VideoIcon::volume;
}

} // namespace

VolumeHorizontalButton::VolumeHorizontalButton(MediaPlayer &player, QWidget *parent)
    : QWidget(parent)
    , m_player(player)
    , m_icon(new QToolButton)
    , m_sliderArea(new QWidget)
    , m_slider(new QSlider(Qt::Horizontal))
    , m_iconFade(new QVariantAnimation(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_icon->setAutoRaise(true);
    m_icon->setIconSize(QSize(kIconSize, kIconSize));
    m_icon->setCursor(Qt::PointingHandCursor);
    m_icon->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
    connect(m_icon, &QToolButton::clicked, this, &VolumeHorizontalButton::pressIcon);
    row->addWidget(m_icon);

    auto *area = new QHBoxLayout(m_sliderArea);
    area->setContentsMargins(12, 0, 18, 0);
    m_slider->setRange(0, 100);
    m_slider->setFixedWidth(52);
    m_slider->setCursor(Qt::PointingHandCursor);
    m_slider->setStyleSheet(u"QSlider::groove:horizontal { height: 2px; background: rgba(255, 255, 255, 61); }"
                            "QSlider::sub-page:horizontal { background: white; }"
                            "QSlider::add-page:horizontal { background: rgba(255, 255, 255, 61); }"
                            "QSlider::handle:horizontal { background: white; width: 12px; margin: -5px 0; border-radius: 6px; }"_s);
    area->addWidget(m_slider);
    m_sliderArea->setFixedWidth(kSliderClosedWidth);
    auto *fade = new QGraphicsOpacityEffect(m_sliderArea);
    // Matches the closed width set above. openSlider casts this widget's effect back to
    // QGraphicsOpacityEffect, so it must not be replaced by another kind.
    fade->setOpacity(0);
    m_sliderArea->setGraphicsEffect(fade);
    row->addWidget(m_sliderArea);

    // Only the user's moves reach the engine; the engine's reports come back through showVolume.
    // sliderPosition already holds where a drag, click or key moves the slider.
    connect(m_slider, &QSlider::actionTriggered, this, [this] {
        m_player.setVolume(m_slider->sliderPosition());
        // A volume chosen by hand ends the mute, so the next press of the icon mutes again instead
        // of restoring the old volume.
        m_muted = false;
    });
    m_iconFade->setDuration(kIconFadeMs);
    m_iconFade->setStartValue(0.0);
    m_iconFade->setEndValue(1.0);
    // The icon is set directly first, so that the showVolume call below finds the right kind
    // already shown and starts no fade.
    m_shownIcon = speakerFor(m_player.volume());
    m_icon->setIcon(videoIcon(m_shownIcon, kIconSize));
    connect(&m_player.volume, &ObservableSignals::changed, this, &VolumeHorizontalButton::showVolume);
    showVolume();
}

bool VolumeHorizontalButton::isIconFading() const
{
    return m_iconFade->state() == QAbstractAnimation::Running;
}

// The speaker shown fades out while the new one fades in.
void VolumeHorizontalButton::fadeIconTo(VideoIcon kind)
{
    // If a fade is still running, this is its latest blend, so the new fade continues from what is
    // on screen.
    const QIcon before = m_icon->icon();
    const QIcon after = videoIcon(kind, kIconSize);
    // Recorded at the start of the fade, so further volume reports of the same kind do not restart
    // it.
    m_shownIcon = kind;
    m_iconFade->stop();
    // The animation object is reused. Without this, the handlers of earlier fades would keep
    // running and paint their old icons too.
    m_iconFade->disconnect(this);
    const qreal ratio = devicePixelRatioF();
    connect(m_iconFade, &QVariantAnimation::valueChanged, this, [this, before, after, ratio](const QVariant &value) {
        const qreal shown = value.toReal();
        // Sized in device pixels to stay sharp: at a ratio of 1.5 the 22-unit icon is blended on
        // 33 × 33 pixels.
        QPixmap blend(QSize(kIconSize, kIconSize) * ratio);
        blend.setDevicePixelRatio(ratio);
        blend.fill(Qt::transparent);
        QPainter painter(&blend);
        const QRect square(0, 0, kIconSize, kIconSize);
        painter.setOpacity(1.0 - shown);
        before.paint(&painter, square);
        painter.setOpacity(shown);
        after.paint(&painter, square);
        painter.end();
        m_icon->setIcon(QIcon(blend));
    });
    connect(m_iconFade, &QVariantAnimation::finished, this, [this, after] { m_icon->setIcon(after); });
    m_iconFade->start();
}

void VolumeHorizontalButton::pressIcon()
{
    const double volume = m_player.volume();
    // From volume 40, one press stores 40 and sets 0, and the next returns to 40. A volume of 0
    // that did not come from the icon has nothing to restore, so the press goes to 100.
    if (m_muted) {
        m_player.setVolume(m_volumeBeforeMute);
        m_muted = false;
    } else if (volume != 0) {
        m_volumeBeforeMute = volume;
        m_player.setVolume(0);
        m_muted = true;
    } else {
        m_volumeBeforeMute = 100;
        m_player.setVolume(100);
    }
}

void VolumeHorizontalButton::step(bool up)
{
    m_player.setVolume(steppedVolume(m_player.volume(), up));
}

void VolumeHorizontalButton::showVolume()
{
    const double volume = m_player.volume();
    if (speakerFor(volume) != m_shownIcon)
        fadeIconTo(speakerFor(volume));
    // setValue would otherwise emit valueChanged to whoever connected through slider(), as if the
    // user had moved it.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(qRound(std::clamp(volume, 0.0, 100.0)));
}

void VolumeHorizontalButton::openSlider(bool open)
{
    auto *slide = new QVariantAnimation(this);
    slide->setDuration(kSlideMs);
    // Starting from the present width lets the slider turn round midway without a jump.
    slide->setStartValue(m_sliderArea->width());
    slide->setEndValue(open ? kSliderOpenWidth : kSliderClosedWidth);
    auto *fade = static_cast<QGraphicsOpacityEffect *>(m_sliderArea->graphicsEffect());
    const double from = fade->opacity();
    connect(slide, &QVariantAnimation::valueChanged, this, [this, fade, from, open](const QVariant &width) {
        m_sliderArea->setFixedWidth(width.toInt());
        // Share of the way open: a width of 47 gives (47 - 12) / 70 = 0.5. The max and min below
        // keep the opacity from dipping under its starting value while opening, or rising above it
        // while closing.
        const double progress = double(width.toInt() - kSliderClosedWidth) / (kSliderOpenWidth - kSliderClosedWidth);
        fade->setOpacity(open ? std::max(from, progress) : std::min(from, progress));
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void VolumeHorizontalButton::enterEvent(QEnterEvent *)
{
    openSlider(true);
}

void VolumeHorizontalButton::leaveEvent(QEvent *)
{
    openSlider(false);
}

void VolumeHorizontalButton::wheelEvent(QWheelEvent *event)
{
    // Upwards is a positive vertical angle.
    if (event->angleDelta().y() == 0) {
        // A purely horizontal turn is left to the parent widget.
        event->ignore();
        return;
    }
    // Just the direction counts, so one event is one step whatever the size of its angle.
    step(event->angleDelta().y() > 0);
    event->accept();
}
