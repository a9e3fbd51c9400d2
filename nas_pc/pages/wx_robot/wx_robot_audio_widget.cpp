/*
 * Plays a voice message from its card through one controller shared by all these widgets. The
 * controller remembers which index is current, and each widget compares that with its own index to
 * decide on its icon and bar. A press changes the controller, whose signals then make the widgets
 * redraw, so no widget keeps a playing state of its own.
 */
#include "nas_pc/pages/wx_robot/wx_robot_audio_widget.h"

#include "nas_core/media/audio_kit_sdk.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/wx_robot/wx_robot_views.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/notification/notification.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/string_extension.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace {

// Creates the controller on first use and hands its ownership to the locator; widgets keep only a
// reference.
AudioKitSdk &sharedVoiceController()
{
    if (AudioKitSdk *audio = Locator::instance().find<AudioKitSdk>())
        return *audio;
    return *Locator::instance().put(std::make_unique<AudioKitSdk>());
}

// The 2 px bar in a 4 px band.
class VoiceBar : public QWidget
{
public:
    // The value is a function called at each paint, so the owner only has to call update() to move
    // the bar.
    VoiceBar(std::function<double()> value, QWidget *parent)
        : QWidget(parent)
        , m_value(std::move(value))
    {
        setFixedHeight(4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(0, 1, width(), 2);
        painter.setBrush(QColor(0xD8, 0xDB, 0xE6));
        painter.drawRoundedRect(track, 2, 2);
        painter.setBrush(QColor(0x48, 0x87, 0xF8));
        // At width 200 a value of 0.25 fills 50 px; clamping keeps a position past the end inside
        // the track.
        painter.drawRoundedRect(QRectF(0, 1, width() * std::clamp(m_value(), 0.0, 1.0), 2), 2, 2);
    }

private:
    std::function<double()> m_value;
};

} // namespace

WxRobotAudioWidget::WxRobotAudioWidget(WxMessage message, int index, QWidget *parent)
    : QFrame(parent)
    , m_message(std::move(message))
    , m_index(index)
    , m_audio(sharedVoiceController())
{
    setObjectName(QStringLiteral("wxVoice"));
    setFixedHeight(55);
    setStyleSheet(QStringLiteral("#wxVoice{background:white;border-radius:8px;}"
                                 "#wxVoiceRow{background:#F5F6FA;border-radius:8px;}"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 12, 0);
    auto *shadow = new QFrame(this);
    shadow->setObjectName(QStringLiteral("wxVoiceRow"));
    auto *row = new QHBoxLayout(shadow);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(0);
    m_button = new QToolButton(shadow);
    m_button->setAutoRaise(true);
    m_button->setIconSize({11, 16});
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(QStringLiteral("QToolButton{border:none;padding:10px 12px 10px 20px;}"));
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle.
    connect(m_button, &QToolButton::clicked, this, [this] { press(); });
    row->addWidget(m_button);
    m_bar = new VoiceBar([this] { return progress(); }, shadow);
    row->addWidget(m_bar, 1);
    row->addSpacing(9);
    auto *duration = new QLabel(totalDuration(), shadow);
    getBlackStyle(12).applyTo(duration);
    row->addWidget(duration);
    outer->addWidget(shadow);
    for (ObservableSignals *source : std::initializer_list<ObservableSignals *>{&m_audio.playIndex, &m_audio.isPlaying,
                                                                                 &m_audio.playSeconds})
        connect(source, &ObservableSignals::changed, this, &WxRobotAudioWidget::redraw);
    // The signals report only changes, so the first icon has to be set here.
    redraw();
}

QString WxRobotAudioWidget::totalDuration() const
{
    return wxDuration(m_message->data().duration());
}

// A message that isn't current shows an empty bar, whatever the controller is playing. For the
// current one, 15 seconds played of 60 gives 0.25.
double WxRobotAudioWidget::progress() const
{
    if (m_audio.playIndex() != m_index)
        return 0;
    return double(m_audio.playSeconds()) / double(m_message->data().duration());
}

bool WxRobotAudioWidget::showsPause() const
{
    return m_audio.playIndex() == m_index && m_audio.isPlaying();
}

void WxRobotAudioWidget::redraw()
{
    // The glyphs are white for the dark bars of the players; on this light row they take the accent.
    m_button->setIcon(assetIcon(showsPause() ? QStringLiteral("robot/icon_pause_player")
                                             : QStringLiteral("robot/icon_video_play"),
                                QColor(AppTheme::kPrimary)));
    m_bar->update();
}

// Makes this message current, then either pauses it or opens its file and starts it. The index is
// set before isPlaying() is read, so that test is made with this message already current.
QCoro::Task<> WxRobotAudioWidget::press()
{
    NasEventBus::fire(StopMusicPlayEvent{});
    // After the first co_await only locals are used, so the resumed coroutine doesn't read members
    // of a widget that may have been rebuilt meanwhile.
    AudioKitSdk &audio = m_audio;
    audio.changeIndex(m_index);
    if (audio.isPlaying()) {
        co_await audio.player().playOrPause();
        co_return;
    }
    const UserRepository *users = NasSdk::userRepository();
    const QUrl address(Thumbnail::srt(m_message->data().getString("absolute_path"), users ? users->uname() : QString()));
    // Read before open(), because the position may change while the coroutine waits. With 12 here
    // the player opens the file, seeks to 12 and then plays; with 0 the seek is skipped.
    const int resumeAt = audio.playSeconds();
    co_await audio.player().open(address, false);
    if (resumeAt >= 1)
        co_await audio.player().seek(resumeAt);
    co_await audio.player().playOrPause();
}
