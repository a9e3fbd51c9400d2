/*
 * Builds the music page and connects its controls to the manager, which holds the playlist and the
 * playback. A list in the route's arguments goes to the manager before the widgets are made;
 * without one the page shows what the manager already has. The minimise and close buttons both
 * leave through the navigator. The destructor then looks at the playlist to decide whether the
 * mini view appears, so closing has to empty the playlist before the page goes.
 */
#include "nas_pc/pages/music/music_player_page.h"
#include "nas_pc/pages/music/music_images.h"

#include "nas_core/media/music_play_manager.h"
#include "nas_core/media/playable_variant.h"
#include "nas_core/router/navigator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/music/music_disc.h"
#include "nas_pc/pages/music/music_list_page.h"
#include "nas_pc/pages/music/music_progress_bar.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/object.h"
#include "nas_sdk/struct/playable_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;

constexpr QSize kContentMinimum{720, 680};
constexpr int kDiscWidth = 900;

} // namespace

MusicPlayerPage::MusicPlayerPage(MusicPlayManager &manager, const QVariant &arguments, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
{
    setObjectName(u"musicPlayerPage"_s);
    loadMusicImages();
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#musicPlayerPage, #musicPlayerContent{background:white;}"_s);
    // The playlist is handed over before any widget of the page listens to the manager.
    init(arguments);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    content->setObjectName(u"musicPlayerContent"_s);
    // The content grows with the page, but below this size the scroll area scrolls instead of
    // squeezing the controls.
    content->setMinimumSize(kContentMinimum);
    scroll->setWidget(content);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 20, 30, 30);
    column->setSpacing(12);
    auto *top = new QHBoxLayout;
    m_minimise = imageButton(u"music/ic_to_small"_s, 26);
    m_minimise->setObjectName(u"musicMinimise"_s);
    m_close = new QToolButton;
    m_close->setObjectName(u"musicClose"_s);
    m_close->setIcon(assetIcon(u"login/icon_close_forgot_pwd"_s, getBlackStyle().color));
    m_close->setIconSize(QSize(20, 20));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    top->addWidget(m_minimise);
    top->addStretch(1);
    top->addWidget(m_close);
    column->addLayout(top);

    m_disc = new MusicDisc(manager);
    column->addWidget(m_disc, 0, Qt::AlignHCenter);

    auto *title = new ElidedLabel;
    title->setObjectName(u"musicTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    get2B2929Style(18, 500).applyTo(title);
    manager.title.bind(title, [title](const QString &text) { title->setText(text); });
    column->addWidget(title);

    const ProgressColors colors{getE5E5E5Style(14).color, get08CC59Style(14).color, get08CC59Style(14).color};
    column->addWidget(new MusicProgressBar(manager, colors));

    auto *times = new QHBoxLayout;
    auto *positionText = new QLabel;
    auto *durationText = new QLabel;
    positionText->setObjectName(u"musicPosition"_s);
    durationText->setObjectName(u"musicDuration"_s);
    for (QLabel *label : {positionText, durationText})
        get909399Style(13).applyTo(label);
    manager.positionText.bind(positionText, [positionText](const QString &text) { positionText->setText(text); });
    manager.durationText.bind(durationText, [durationText](const QString &text) { durationText->setText(text); });
    times->addWidget(positionText);
    times->addStretch(1);
    times->addWidget(durationText);
    column->addLayout(times);

    auto *controls = new QHBoxLayout;
    QToolButton *previous = imageButton(u"music/ic_prev"_s, 40);
    m_play = imageButton(u"music/ic_play"_s, 64);
    QToolButton *next = imageButton(u"music/ic_next"_s, 40);
    QToolButton *list = imageButton(u"music/ic_list"_s, 40);
    previous->setObjectName(u"musicPrevious"_s);
    m_play->setObjectName(u"musicPlayPause"_s);
    next->setObjectName(u"musicNext"_s);
    list->setObjectName(u"musicList"_s);
    controls->addStretch(1);
    // With a stretch before, between and after them, the buttons stay evenly spread at any width.
    for (QToolButton *button : {previous, m_play, next, list}) {
        controls->addWidget(button);
        controls->addStretch(1);
    }
    column->addLayout(controls);
    column->addStretch(1);

    // A local copy lets the lambda hold the button alone instead of the whole page.
    QToolButton *play = m_play;
    manager.playing.bind(play, [play](bool playing) {
        play->setIcon(assetIcon(playing ? u"music/ic_pause"_s : u"music/ic_play"_s));
    });
    connect(m_minimise, &QToolButton::clicked, this, [this] {
        // The destructor raises this flag too, but only once the page is deleted. Raising it here
        // shows the mini view at once, even where no navigator removes the page.
        m_manager.showMiniView.set(true);
        leave();
    });
    connect(m_close, &QToolButton::clicked, this, [this] {
        // The coroutine gets the page and the manager as parameters, which are copied into its
        // frame. Captures would be lost, because the lambda itself is gone at the end of this
        // statement while dispose may still be awaited. The page can be deleted by another way out
        // during that wait, so it is held by a QPointer and left only if it still exists.
        [](QPointer<MusicPlayerPage> page, MusicPlayManager *manager) -> QCoro::Task<> {
            co_await manager->dispose();
            if (page)
                page->leave();
        }(this, &m_manager);
    });
    connect(previous, &QToolButton::clicked, this, [this] { m_manager.previous(); });
    connect(next, &QToolButton::clicked, this, [this] { m_manager.next(); });
    connect(m_play, &QToolButton::clicked, this, [this] { m_manager.playOrPause(); });
    connect(list, &QToolButton::clicked, this, &MusicPlayerPage::showPlaylist);
}

// The manager is used here, so it must outlive the page. The check is on the playlist and not on
// the playing flag, so paused music gets the mini view as well.
MusicPlayerPage::~MusicPlayerPage()
{
    // The close button emptied the playlist: nothing is left to control.
    if (!m_manager.playerList.isEmpty())
        m_manager.showMiniView.set(true);
}

void MusicPlayerPage::init(const QVariant &arguments)
{
    const QVariantMap map = arguments.toMap();
    // Both keys are required. An empty QVariant gives an empty map and returns here too, leaving
    // the manager's playlist untouched and m_files empty.
    if (!map.value(u"list"_s).canConvert<QVariantList>() || !map.contains(u"index"_s)) {
        Log::i(u"music init playerList e:"_s + u"no playlist in the route's arguments"_s);
        return;
    }
    const QVariantList items = map.value(u"list"_s).toList();
    Log::i(u"muiscPlayPage items :"_s + QString::number(items.size()));
    for (const QVariant &item : items) {
        // Only playable items are recorded as shown files, but the manager below gets the whole
        // list, because the index counts in the list as it was given. With a folder at 0 and songs
        // at 1 and 2, index 2 must still mean the second song.
        if (const PlayableItem *playable = media::playableOf(item)) {
            // An item that is not an SdkObject has no such field to read and gets false.
            const auto *record = dynamic_cast<const SdkObject *>(playable);
            m_files.append({playable->absolutePath(), record && record->getBool("is_usb")});
        }
    }
    m_manager.initPlayerList(map.value(u"index"_s).toInt(), items);
}

// The button is made without a parent; the layout it is added to gives it one, so a caller must
// place it in a layout.
QToolButton *MusicPlayerPage::imageButton(const QString &image, int side)
{
    auto *button = new QToolButton;
    button->setIcon(assetIcon(image));
    button->setIconSize(QSize(side, side));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QToolButton{border:none;background:transparent;}"_s);
    return button;
}

void MusicPlayerPage::showPlaylist()
{
    // No pointer is kept: the list shows itself over this page, belongs to it as a child and
    // deletes itself when dismissed.
    new MusicListPage(m_manager, this);
}

void MusicPlayerPage::leave()
{
    // A page made outside a navigator has nothing to pop; it stays until its owner deletes it.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}

void MusicPlayerPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The 60 stands for the content's side margins of 30 each. The height follows the whole
    // window, not the page: a page 1080 wide in a window 720 high gets a disc area of 900 by 396.
    m_disc->setFixedSize(std::min(kDiscWidth, width() - 60), int(0.55 * window()->height()));
}
