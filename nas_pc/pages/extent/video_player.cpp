/*
 * Builds the tutorial's picture, cover, error message and control bar around one
 * TutorialVideoEngine taken from the locator. Control runs one way: buttons and the seek bar call
 * the engine, and the widgets change when the engine's observables report back. The engine can
 * outlive the widget or go before it, so it is held by a QPointer and checked before later use.
 * The constructor binds everything first and opens the address last; the destructor hands the
 * engine back paused.
 */
#include "nas_pc/pages/extent/video_player.h"

#include "nas_core/image/image_cache.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/media/media_video_view.h"
#include "nas_core/media/player_time_text.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/desktop_open.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/extent/extension_settings.h"
#include "nas_pc/pages/extent/tutorial_video_engine.h"
#include "nas_pc/pages/video_player/volume_horizontal_button.h"

#include "nas_sdk/log/log.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace Qt::StringLiterals;

constexpr int kBarHeight = 56;

QToolButton *barButton(QWidget *parent, const QString &name, int size)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIconSize({size, size});
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QToolButton{border:none;background:transparent;}"_s);
    return button;
}

// The widget is 6 px taller than its groove to make room for the handle, which juts out 3 px above
// and below. For a height of 8 that gives a 14 px slider, a groove radius of 4 and a round handle
// 14 px wide with radius 7.
QSlider *barSlider(QWidget *parent, int height)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setFixedHeight(height + 6);
    slider->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal{height:%1px;background:rgba(255,255,255,90);border-radius:%2px;}"
                       "QSlider::sub-page:horizontal{background:white;border-radius:%2px;}"
                       "QSlider::handle:horizontal{width:%3px;margin:-3px 0;background:white;border-radius:%4px;}")
            .arg(height)
            .arg(height / 2)
            .arg(height + 6)
            .arg((height + 6) / 2));
    return slider;
}

// Converts the engine's seconds to microseconds, so 2.0 is passed on as 2000000.
QString tutorialTimeText(double seconds)
{
    return playerTimeText(qint64(seconds * 1e6));
}

// Read only while a player is constructed: a language change during its life updates the message
// text but does not switch the video.
QUrl tutorialAddress()
{
    const ExtensionSettings settings = ExtensionSettings::load();
    const bool english = nas::i18n::LocaleRuntime::instance().currentLocale() == nas::i18n::AppLocale::en;
    return english ? settings.tutorialEnglish : settings.tutorialOther;
}

} // namespace

// Creation order is stacking order, as later siblings lie on top: video, cover, message, control
// bar. Moving a block changes what covers what. If the locator already holds an engine, put()
// returns that one, so the engine may arrive with an earlier video and state.
VideoPlayer::VideoPlayer(QWidget *parent)
    : QWidget(parent)
    , m_engine(Locator::instance().put(std::make_unique<TutorialVideoEngine>()))
{
    setObjectName(u"tutorialPlayer"_s);
    setFixedSize(kSize);
    setMouseTracking(true);

    // The video on black, under everything else.
    m_view = new MediaVideoView(&m_engine->player(), this);
    m_view->setGeometry(rect());

    m_cover = new QLabel(this);
    m_cover->setObjectName(u"tutorialCover"_s);
    m_cover->setGeometry(rect());
    m_cover->hide();

    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setGeometry(rect().adjusted(16, 16, -16, -16));
    getWhiteStyle(13).applyTo(m_message);

    m_bar = new QWidget(this);
    m_bar->setObjectName(u"tutorialControlBar"_s);
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setStyleSheet(u"#tutorialControlBar{background:qlineargradient(x1:0,y1:1,x2:0,y2:0,"
                         "stop:0 rgba(0,0,0,220),stop:1 rgba(0,0,0,0));}"_s);
    m_bar->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
    auto *barColumn = new QVBoxLayout(m_bar);
    barColumn->setContentsMargins(10, 4, 10, 4);
    barColumn->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_play = barButton(m_bar, u"tutorialPlay"_s, 15);
    row->addWidget(m_play);
    m_time = new QLabel(m_bar);
    getWhiteStyle(13).applyTo(m_time);
    row->addWidget(m_time);
    row->addStretch(1);
    m_volume = new VolumeHorizontalButton(m_engine->player(), m_bar);
    m_volume->setObjectName(u"tutorialVolume"_s);
    row->addWidget(m_volume);
    m_fullScreen = barButton(m_bar, u"tutorialFullScreen"_s, 20);
    m_fullScreen->setIcon(assetIcon(u"play/icon_full_screen"_s));
    row->addWidget(m_fullScreen);
    barColumn->addLayout(row);
    m_seek = barSlider(m_bar, 8);
    m_seek->setObjectName(u"tutorialSeek"_s);
    barColumn->addWidget(m_seek);

    m_slide = new QPropertyAnimation(m_bar, "pos", this);
    m_slide->setDuration(200);

    TutorialVideoEngine &engine = *m_engine;
    engine.playing.bind(this, [this](bool playing) {
        m_play->setIcon(assetIcon(playing ? u"robot/icon_pause_player"_s : u"robot/icon_video_play"_s));
    });
    // Bound to both position and duration, so it ignores its argument and reads both. The seek bar
    // counts tenths of a second: a 2.0 s video gives the range 0 to 20, and position 0.5 gives 5.
    // The range is set before the value because QSlider clamps the value to it. While the user
    // holds the handle, the bar is left alone so that playback does not pull it away.
    const auto showTime = [this, &engine](double) {
        m_time->setText(tutorialTimeText(engine.position.value()) + u" / "_s + tutorialTimeText(engine.duration.value()));
        if (!m_seek->isSliderDown()) {
            m_seek->setRange(0, int(engine.duration.value() * 10));
            m_seek->setValue(int(engine.position.value() * 10));
        }
    };
    engine.position.bind(this, showTime);
    engine.duration.bind(this, showTime);
    engine.failed.bind(this, [this](bool failed) { m_message->setVisible(failed); });
    // The cover depends on two observables, so a change of either one has to work it out again.
    engine.buffering.bind(this, [this](bool) { showCover(); });
    engine.playing.bind(this, [this](bool) { showCover(); });
    bindTexts(m_message, [this] { m_message->setText(nas_file_manager::i18n::t().common().videoLoadingFailed()); });
    engine.showControlBar.bind(this, [this](bool shown) { placeBar(shown); });
    connect(m_play, &QToolButton::clicked, &engine, &TutorialVideoEngine::playPause);
    // Seeks once, on release, turning tenths back into seconds. The engine is the connection's
    // context, so the captured reference is not used after the engine is destroyed.
    connect(m_seek, &QSlider::sliderReleased, &engine, [this, &engine] { engine.seek(m_seek->value() / 10.0); });
    connect(m_fullScreen, &QToolButton::clicked, &engine, [&engine] {
        engine.playPause();
        // Copied by value, so that the failure callback needs neither the engine nor this widget.
        const QUrl address = engine.address();
        openOnDesktop(address, QCoreApplication::instance(),
                      [address] { Log::e(u"Could not launch "_s + address.toString()); });
    });

    // The bindings above must already exist: open() can set `failed` before it returns, as for an
    // ftp address, and the message has to follow.
    engine.setNoAdvance(true);
    engine.open(tutorialAddress());
    engine.pause();
}

VideoPlayer::~VideoPlayer()
{
    // Null when the locator destroyed the engine first; there is then nothing to hand back.
    if (!m_engine)
        return;
    // The engine stays registered for the next player. Without the pause it would go on playing
    // with no view and no controls.
    m_engine->setNoAdvance(false);
    m_engine->pause();
}

void VideoPlayer::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_engine)
        m_engine->showControlBar.set(true);
}

void VideoPlayer::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_engine)
        m_engine->showControlBar.set(false);
}

void VideoPlayer::showCover()
{
    const bool shown = m_engine && m_engine->buffering.value() && m_engine->playing.value();
    m_cover->setVisible(shown);
    if (!shown || m_coverRequested)
        return;
    // Set before the request, so the picture is asked for at most once per player, however often
    // buffering starts and stops.
    m_coverRequested = true;
    const QUrl address = ExtensionSettings::load().tutorialCover;
    // Requested in device pixels: at a ratio of 2 the 351 × 207 box asks for 702 × 414.
    const QSize pixels = size() * devicePixelRatio();
    ImageCache::instance().request({address, u"extension-tutorial-cover/"_s + address.toString(), pixels}, m_cover,
                                   [this](const QImage &picture) {
                                       if (picture.isNull())
                                           return;
                                       // Filling the box: scaled to cover it, the overflow cut evenly.
                                       const QImage covering =
                                           picture.scaled(size(), Qt::KeepAspectRatioByExpanding,
                                                          Qt::SmoothTransformation);
                                       // A 1600 × 900 picture is scaled to 368 × 207, since the
                                       // height decides. Of the 17 px too many, 8 are cut on the
                                       // left and 9 on the right.
                                       const QRect middle(QPoint((covering.width() - width()) / 2,
                                                                 (covering.height() - height()) / 2),
                                                          size());
                                       m_cover->setPixmap(QPixmap::fromImage(covering.copy(middle)));
                                   });
}

// Shown, the bar's top is at 207 - 56 = 151; hidden, it is at 316, below the widget's edge and so
// clipped away. The slide starts from wherever the bar is now, so a pointer that leaves and
// returns within the 200 ms reverses it without a jump.
void VideoPlayer::placeBar(bool shown)
{
    const QPoint target(0, height() - kBarHeight + (shown ? 0 : kBarHiddenOffset));
    m_slide->stop();
    m_slide->setEasingCurve(shown ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    m_slide->setStartValue(m_bar->pos());
    m_slide->setEndValue(target);
    m_slide->start();
}
