/*
 * Paints a pill with a disc over its left end and lays a title and a play button on it, both fed
 * by the manager. Visibility is a flag on the manager, which the view follows and clears itself
 * when a tap opens the music page. Press, move and release tell a tap from a drag by what was
 * stored at the press.
 */
#include "nas_pc/pages/music/music_mini_view.h"
#include "nas_pc/pages/music/music_images.h"

#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/notification/notification.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

using namespace Qt::StringLiterals;

constexpr int kDiscSide = 56;
constexpr int kLeadIn = 20;
constexpr int kRepeatGap = 50;
constexpr int kPixelsPerSecond = 30;

// The title: whole and still when it fits, otherwise scrolling sideways
// without end.
class MiniTitle : public QWidget
{
public:
    MiniTitle(MusicPlayManager &manager, QWidget *parent)
        : QWidget(parent)
        , m_scroll(new QVariantAnimation(this))
    {
        setObjectName(u"musicMiniTitle"_s);
        // Presses on the title go to the view beneath, so a tap or a drag can start there too.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_scroll->setLoopCount(-1);
        connect(m_scroll, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        manager.title.bind(this, [this](const QString &text) {
            m_text = text;
            setToolTip(text);
            restart();
        });
    }

    const QString &text() const { return m_text; }
    bool isScrolling() const { return m_scroll->state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setClipRect(rect());
        const TextStyle style = getWhiteStyle(13);
        painter.setFont(style.font(font()));
        painter.setPen(style.color);
        // The animation's running state is the only record of whether the title scrolls, so
        // restart must leave it right for each title and width.
        if (!isScrolling()) {
            painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, m_text);
            return;
        }
        const int pass = textWidth() + kRepeatGap;
        const qreal offset = m_scroll->currentValue().toReal();
        // Copies of the title follow each other every pass pixels up to the right edge. A title
        // 200 wide has a pass of 250: the first copy moves from 20 to -230, where the second
        // stands at 20, so the jump back to offset 0 does not show.
        for (qreal x = kLeadIn - offset; x < width(); x += pass)
            painter.drawText(QRectF(x, 0, pass, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

    // The width decides whether the title fits, so a resize has to decide again.
    void resizeEvent(QResizeEvent *) override { restart(); }

private:
    int textWidth() const { return QFontMetrics(getWhiteStyle(13).font(font())).horizontalAdvance(m_text); }

    void restart()
    {
        // Stopped in both cases: a title that now fits must not keep the old scroll, and start
        // would do nothing on an animation still running.
        m_scroll->stop();
        // A title that fits is shown whole: scrolling would cut it for nothing.
        if (textWidth() <= width()) {
            update();
            return;
        }
        const int pass = textWidth() + kRepeatGap;
        m_scroll->setStartValue(0.0);
        m_scroll->setEndValue(qreal(pass));
        // The speed is the same for every length: a pass of 250 pixels takes 8333 ms.
        m_scroll->setDuration(std::max(1, pass * 1000 / kPixelsPerSecond));
        m_scroll->start();
    }

    QString m_text;
    QVariantAnimation *m_scroll;
};

} // namespace

MusicMiniView::MusicMiniView(MusicPlayManager &manager, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
{
    setObjectName(u"musicMiniView"_s);
    loadMusicImages();
    setFixedSize(kSize);
    setCursor(Qt::PointingHandCursor);
    auto *title = new MiniTitle(manager, this);
    // With the view 218 wide, the title runs from 62 to 172, just short of the button at 174. A
    // title of up to 110 pixels therefore stands still.
    title->setGeometry(kDiscSide + 6, 16, kSize.width() - kDiscSide - 6 - 46, kSize.height() - 26);

    m_play = new QToolButton(this);
    m_play->setObjectName(u"musicMiniPlayPause"_s);
    m_play->setIconSize(QSize(32, 32));
    m_play->setAutoRaise(true);
    m_play->setStyleSheet(u"QToolButton{border:none;background:transparent;}"_s);
    m_play->setGeometry(kSize.width() - 44, 18, 38, 38);
    // The icon shows what a press will do, not the present state.
    manager.playing.bind(m_play, [this](bool playing) {
        m_play->setIcon(assetIcon(playing ? u"music/ic_pause"_s : u"music/ic_play"_s));
    });
    connect(m_play, &QToolButton::clicked, this, [this] { m_manager.playOrPause(); });

    manager.showMiniView.bind(this, [this](bool shown) {
        setVisible(shown);
        // Widgets added to the parent in the meantime would otherwise lie over the view.
        if (shown)
            raise();
    });
    m_stopMusic = NasEventBus::on<StopMusicPlayEvent>([this](const StopMusicPlayEvent &) {
        // Music that is already paused is left alone, so the log line appears only when something
        // is really stopped.
        if (!m_manager.playing.value())
            return;
        Log::i(u"播放视频啦，停止音乐播放器"_s);
        m_manager.pause();
    });
}

void MusicMiniView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(get65000000Style(14).color);
    // The pill begins at 28, under the middle of the disc, which is painted last and covers its
    // round left end. A view 66 high gives a pill of 54 with corners of radius 27.
    const QRectF pill(kDiscSide / 2.0, 10, width() - kDiscSide / 2.0, height() - 12);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    QSvgRenderer disc(assetResourcePath(u"music/ic_bar_cd"_s));
    disc.render(&painter, QRectF(0, 0, kDiscSide, kDiscSide));
}

void MusicMiniView::mousePressEvent(QMouseEvent *event)
{
    // Screen coordinates, because the view moves under the pointer during a drag and local ones
    // would move with it.
    m_pressPoint = event->globalPosition().toPoint();
    m_pressPosition = pos();
    m_dragged = false;
}

void MusicMiniView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint moved = event->globalPosition().toPoint() - m_pressPoint;
    // A shift of (2, 1) adds up to 3 and is still a tap; (3, 1) begins a drag. Once begun, the
    // drag lasts until the next press, even if the pointer returns to its start.
    if (!m_dragged && moved.manhattanLength() < 4)
        return;
    m_dragged = true;
    if (!parentWidget())
        return;
    const QRect room = parentWidget()->rect();
    const QPoint target = m_pressPosition + moved;
    // In a parent 1080 wide, x goes from 0 to 862. The inner maximum keeps the upper bound from
    // falling below 0 in a parent smaller than the view, as std::clamp needs ordered bounds.
    move(std::clamp(target.x(), 0, std::max(0, room.width() - width())),
         std::clamp(target.y(), 0, std::max(0, room.height() - height())));
}

void MusicMiniView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_dragged && rect().contains(event->position().toPoint()))
        openMusicPage();
}

void MusicMiniView::openMusicPage()
{
    // The flag goes down before the page opens, so the view does not float over it; the page
    // raises it again when it is left.
    m_manager.showMiniView.set(false);
    Log::i(u"MusicSdk().playerList :"_s + QString::number(m_manager.playerList.size()));
    // Pushed without arguments, which makes the page keep the manager's present playlist.
    if (Navigator *navigator = Navigator::root())
        navigator->push(u"/home/musicPlayer"_s);
}
