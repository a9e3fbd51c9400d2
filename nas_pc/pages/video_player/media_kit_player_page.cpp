/*
 * Runs the video page: a video view fills it, with a title bar, a footer of controls, a loading
 * sign and an error text laid over it. Buttons, keys and menus act on the PlayerKitState the page
 * owns, and bindState carries that state's changes back into the widgets. The first showEvent
 * starts the current item; changing item or quality awaits hlsStop first, in coroutines that hold
 * the state by QPointer and stop if it has gone. The bars have two resting places, shown and
 * hidden, which layOut sets at once and slideBars reaches by animation, so both must use the same
 * numbers. Subtitles are raised whenever the footer shows.
 */
#include "nas_pc/pages/video_player/media_kit_player_page.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/media/media_video_view.h"
#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/regexp_util.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/video_player/episode_sheet.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_pc/pages/video_player/stream_link_dialog.h"
#include "nas_pc/pages/video_player/spu_select.h"
#include "nas_pc/pages/video_player/track_select.h"
#include "nas_pc/pages/video_player/video_icons.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_pc/pages/video_player/video_player_open.h"
#include "nas_pc/pages/video_player/video_progress_bar.h"
#include "nas_pc/pages/video_player/volume_progress_widget.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/server/constants_io.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

// The quality menu's rows: the device's "原画" names the source stream that
// "0P" ("Original") plays as well, and is left out beside it.
QStringList menuQualities(QStringList titles)
{
    // For example, 原画, 0P, 1080P becomes 0P, 1080P, while a list without 0P keeps 原画 as its source
    // row.
    if (titles.contains(u"0P"_s))
        titles.removeAll(u"原画"_s);
    return titles;
}

// The hidden place of the top bar, 100 above the page, must stay further out than this height or a
// strip of the bar would remain visible.
constexpr int kTopBarHeight = 56;
// Counted in three places that must agree: the footer's size, its shown position in layOut and
// slideBars, and the room subtitleMargin leaves for it.
constexpr int kFooterHeight = 100;
// The engine's own bottom margin of subtitles.
constexpr int kSubtitleMargin = 22;
// The checked row of the menus repeats this colour as #257CFF in newMenu's style sheet, so a
// change here needs one there too.
const QColor kAccentBlue(0x25, 0x7C, 0xFF);
const QString kPotPlayer = u"Potplayer"_s;
// Where the external player's 64-bit installer is offered.
const QString kPotPlayerDownload = u"https://potplayer.daum.net/"_s;

// The bottom margin of subtitles in a view `viewHeight` high: above the
// bottom bar while it shows. The engine counts it in pixels of a window 720
// pixels high.
int subtitleMargin(bool barShown, int viewHeight)
{
    // A view not yet laid out may have no height, and the division below would then fail.
    if (!barShown || viewHeight <= 0)
        return kSubtitleMargin;
    // Scales from view pixels to the engine's 720: in a view 1080 high, (100 + 22) * 720 / 1080
    // gives 81, and in one 720 high it gives 122. Multiplying first keeps the integer division
    // from losing the fraction too early.
    return (kFooterHeight + kSubtitleMargin) * 720 / viewHeight;
}

QToolButton *iconButton(VideoIcon icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(videoIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QToolButton { border: none; background: transparent; padding: 4px; }"_s);
    return button;
}

// The framed text buttons of the footer; wider margins outside English.
QToolButton *textButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    // The language is told by the text of the OK label, and the margin is fixed when the button is
    // built.
    const bool english = t().common().ok() == u"OK";
    // The whole text or nothing: the gap before the buttons gives way instead.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont font = button->font();
    font.setPixelSize(16);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; border: 1.6px solid white;"
                                         " border-radius: 4px; padding: 2px 6px; margin: 0 %1px; }")
                              .arg(english ? 3 : 20));
    return button;
}

QLabel *whiteLabel(int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Titles and file names may hold characters that look like rich text; as plain text they are
    // shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: white; font-size: %1px; background: transparent;").arg(pixelSize));
    return label;
}

QString speedText(double speed)
{
    // Drops trailing zeros but keeps one decimal: 1.25 gives 1.25X, 1.5 goes from 1.50 to 1.5X,
    // and 2 goes from 2.00 to 2.0X, where the loop stops at the ".0".
    QString text = QString::number(speed, 'f', 2);
    while (text.endsWith(u'0') && !text.endsWith(u".0"))
        text.chop(1);
    return text + u'X';
}

} // namespace

// The order of building matters. Sibling widgets stack in the order they are made, so the video
// comes first and the bars lie over it. bindState comes after all of them, since it runs its
// update functions at once and these write to widgets made here and in buildFooter.
MediaKitPlayerPage::MediaKitPlayerPage(const QVariant &arguments, QWidget *parent)
    : QWidget(parent)
    , m_state(std::make_unique<PlayerKitState>())
    , m_arguments(arguments)
{
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    setPalette(dark);
    setMouseTracking(true);
    m_state->fullScreenHandler = [this](bool fullScreen) { setWindowFullScreen(fullScreen); };
    // The bars are looked up when the state asks, not now: they are built further down, so the
    // state must not call this before the constructor has made them.
    m_state->pointerOnBars = [this] { return m_top->underMouse() || m_footer->underMouse(); };

    m_video = new MediaVideoView(&m_state->player(), this);
    // Clicks fall through the video to the page, whose own mouse handlers show or hide the bars
    // and toggle playback. The hint, the error text and the loading sign are let through for the
    // same reason.
    m_video->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bigPlay = iconButton(VideoIcon::bigPlay, this);
    m_bigPlay->setIcon(videoIcon(VideoIcon::bigPlay, 60));
    m_bigPlay->setIconSize(QSize(60, 60));
    connect(m_bigPlay, &QToolButton::clicked, this, [this] { m_state->playPause(); });
    m_osc = whiteLabel(26, this);
    m_osc->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_error = whiteLabel(16, this);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_top = buildTopBar();
    m_footer = buildFooter();

    m_loading = new QWidget(this);
    m_loading->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addWidget(new Spinner(40, Qt::white), 0, Qt::AlignHCenter);
    QLabel *loadingText = whiteLabel(14, m_loading);
    bindTexts(loadingText, [loadingText] { loadingText->setText(t().common().videoIsLoading()); });
    loadingColumn->addWidget(loadingText, 0, Qt::AlignHCenter);

    m_topSlide = new QPropertyAnimation(m_top, "pos", this);
    m_footerSlide = new QPropertyAnimation(m_footer, "pos", this);
    for (QPropertyAnimation *slide : {m_topSlide, m_footerSlide})
        slide->setDuration(200);
    // The filter lets eventFilter hold the bars still while one of their buttons is pressed. It
    // covers the buttons that exist now; one added to a bar later needs the filter installed as
    // well.
    for (QWidget *bar : {m_top, m_footer}) {
        for (QAbstractButton *button : bar->findChildren<QAbstractButton *>())
            button->installEventFilter(this);
    }
    setFocusPolicy(Qt::StrongFocus);
    bindState();
    bindKeys();
}

QList<ShownDeviceFile> MediaKitPlayerPage::shownDeviceFiles() const
{
    return m_state->playerSdk().currentDeviceFile();
}

MediaKitPlayerPage::~MediaKitPlayerPage()
{
    // The controller goes first: the video view it draws into goes with the
    // page. The list it clears the title of outlives it, but not its views here.
    disconnect(m_titleConnection);
    // Coroutines still waiting on the state hold it by QPointer, so after this they find null and
    // return without touching it.
    m_state.reset();
}

QWidget *MediaKitPlayerPage::buildTopBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    QToolButton *back = iconButton(VideoIcon::back, bar);
    back->setObjectName(QStringLiteral("videoPlayerBack"));
    connect(back, &QToolButton::clicked, this, &MediaKitPlayerPage::goBack);
    row->addWidget(back);
    row->addSpacing(36);
    m_title = whiteLabel(16, bar);
    row->addWidget(m_title, 1);
    return bar;
}

QWidget *MediaKitPlayerPage::buildFooter()
{
    auto *bar = new QWidget(this);
    bar->setAutoFillBackground(true);
    QPalette shade = bar->palette();
    // The alpha of 97 out of 255, about 38 percent, lets the video show through the footer.
    shade.setColor(QPalette::Window, QColor(0, 0, 0, 97));
    bar->setPalette(shade);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(20, 8, 20, 12);
    auto *seekRow = new QHBoxLayout;
    m_position = whiteLabel(14, bar);
    m_duration = whiteLabel(14, bar);
    seekRow->addWidget(m_position);
    // The bar takes all the width the two time labels leave, so it gives way when a time grows
    // longer.
    seekRow->addWidget(new JVideoProgressBar(*m_state, {QColor(255, 255, 255, 60), kAccentBlue, kAccentBlue}, bar), 1);
    seekRow->addWidget(m_duration);
    column->addLayout(seekRow);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(2);
    m_previous = iconButton(VideoIcon::previous, bar);
    m_play = iconButton(VideoIcon::pause, bar);
    m_next = iconButton(VideoIcon::next, bar);
    m_volume = iconButton(VideoIcon::volume, bar);
    connect(m_previous, &QToolButton::clicked, this, [this] { switchItem(false); });
    connect(m_play, &QToolButton::clicked, this, [this] { m_state->playPause(); });
    connect(m_next, &QToolButton::clicked, this, [this] { switchItem(true); });
    connect(m_volume, &QToolButton::clicked, this, [this] {
        // A new menu and panel are made at each opening, because newMenu has menus delete
        // themselves when closed.
        QMenu *menu = newMenu();
        auto *panel = new QWidget;
        panel->setFixedWidth(64);
        auto *panelColumn = new QVBoxLayout(panel);
        QLabel *percent = whiteLabel(14, panel);
        percent->setAlignment(Qt::AlignCenter);
        m_state->currentVolume.bind(percent, [percent](double volume) { percent->setText(QString::number(qRound(volume)) + u'%'); });
        panelColumn->addWidget(percent);
        panelColumn->addWidget(new VolumeProgressWidget(*m_state, panel), 0, Qt::AlignHCenter);
        auto *action = new QWidgetAction(menu);
        // The action takes ownership of the panel, which therefore goes with the menu and needs no
        // parent of its own.
        action->setDefaultWidget(panel);
        menu->addAction(action);
        openMenu(menu, m_volume);
    });
    for (QToolButton *button : {m_previous, m_play, m_next, m_volume})
        controls->addWidget(button);
    controls->addStretch(1);

    m_external = textButton(bar);
    bindTexts(m_external, [this] { m_external->setText(t().mine().useExternalPlayer() + u"  "_s + kPotPlayer); });
    connect(m_external, &QToolButton::clicked, this, [this] {
        QMenu *menu = newMenu();
        menu->setFixedWidth(220);
        menu->addAction(kPotPlayer, this, [this] {
            // While a menu is open, leaveEvent turns automatic hiding off; the menu rows turn it
            // on again when they are chosen.
            m_state->autoHideControlBar = true;
            m_state->pause();
            // The stream's whole address follows the scheme, which the system hands to whichever
            // program has registered it. Where none has, openUrl fails and the log notes it.
            const QUrl address(u"potplayer://"_s + m_state->mediaUrl);
            if (!QDesktopServices::openUrl(address))
                Log::e(u"Could not launch the external player"_s);
        });
        menu->addAction(t().mine().copyPlayerStream(), this, [this] {
            m_state->autoHideControlBar = true;
            copyPlayStream();
        });
        openMenu(menu, m_external);
    });
    m_episodes = textButton(bar);
    connect(m_episodes, &QToolButton::clicked, this, &MediaKitPlayerPage::showEpisodes);
    m_audioTrack = textButton(bar);
    connect(m_audioTrack, &QToolButton::clicked, this, [this] { showAudioTrackSelect(*m_state, this); });
    m_subtitles = textButton(bar);
    connect(m_subtitles, &QToolButton::clicked, this, &MediaKitPlayerPage::showSubtitles);
    m_quality = textButton(bar);
    connect(m_quality, &QToolButton::clicked, this, [this] {
        QMenu *menu = newMenu();
        // The row's label may be translated, so the original title is what is compared and what
        // the handler captures for setVideoSize.
        for (const QString &title : menuQualities(m_state->videoSizes())) {
            QAction *row = menu->addAction(title == u"0P" ? t().mine().original() : title);
            row->setCheckable(true);
            row->setChecked(title == m_state->videoSize());
            connect(row, &QAction::triggered, this, [this, title] {
                // State and title are passed as parameters, not captured: a coroutine copies its
                // parameters into its frame, while the captures of this temporary lambda would be
                // gone after the first suspension. The other inline coroutines of the page do the
                // same.
                [](QPointer<PlayerKitState> state, QString chosen) -> QCoro::Task<> {
                    co_await state->hlsStop();
                    // The page, and the state with it, may have been closed while the stop was
                    // awaited.
                    if (!state)
                        co_return;
                    state->setVideoSize(chosen);
                    state->autoHideControlBar = true;
                }(m_state.get(), title);
            });
        }
        openMenu(menu, m_quality);
    });
    m_speed = textButton(bar);
    connect(m_speed, &QToolButton::clicked, this, [this] {
        QMenu *menu = newMenu();
        for (double speed : m_state->speeds) {
            QAction *row = menu->addAction(speedText(speed));
            row->setCheckable(true);
            // An exact comparison, so a rate that is not among the offered speeds leaves no row
            // marked.
            row->setChecked(speed == m_state->rate());
            connect(row, &QAction::triggered, this, [this, speed] {
                m_state->setSpeed(speed);
                m_state->setShowControlBar(true);
                m_state->autoHideControlBar = true;
            });
        }
        openMenu(menu, m_speed);
    });
    m_fullScreen = iconButton(VideoIcon::fullScreen, bar);
    connect(m_fullScreen, &QToolButton::clicked, this, &MediaKitPlayerPage::toggleFullScreen);
    for (QToolButton *button : {m_external, m_episodes, m_audioTrack, m_subtitles, m_quality, m_speed})
        controls->addWidget(button);
    controls->addWidget(m_fullScreen);
    column->addLayout(controls);
    return bar;
}

// Where a widget depends on several values, one function reads them all afresh and is connected to
// each of them. It then does not matter which value changes first, but a newly read value needs
// its own connection.
void MediaKitPlayerPage::bindState()
{
    PlayerKitState &state = *m_state;
    // A medium that could not be opened shows neither a film that seems to
    // play nor its time.
    const auto showPlayState = [this] {
        const bool failed = m_state->isShowErrorPlayerWidget();
        const bool playing = m_state->isPlaying() && !failed;
        m_play->setIcon(videoIcon(playing ? VideoIcon::pause : VideoIcon::play));
        // The large button stands for a pause, so it is hidden during playback and also after a
        // failure, when the error text takes the middle of the page.
        m_bigPlay->setVisible(!playing && !failed);
        m_position->setVisible(!failed);
        m_duration->setVisible(!failed);
    };
    for (ObservableSignals *value :
         std::initializer_list<ObservableSignals *>{&state.isPlaying, &state.isShowErrorPlayerWidget})
        connect(value, &ObservableSignals::changed, this, showPlayState);
    showPlayState();
    state.startTimeDuration.bind(m_position, [this](const QString &text) { m_position->setText(text); });
    state.totalTimeDuration.bind(m_duration, [this](const QString &text) { m_duration->setText(text); });
    state.currentVolume.bind(m_volume, [this](double volume) {
        m_volume->setIcon(videoIcon(volume <= 0 ? VideoIcon::muted : VideoIcon::volume));
    });
    state.isFullScreen.bind(m_fullScreen, [this](bool fullScreen) {
        m_fullScreen->setIcon(videoIcon(fullScreen ? VideoIcon::leaveFullScreen : VideoIcon::fullScreen));
    });
    const auto showError = [this] {
        m_error->setVisible(m_state->isShowErrorPlayerWidget());
        m_error->setText(m_state->isErrorCodeText().isEmpty() ? t().common().playError() : m_state->isErrorCodeText());
        // An error always wins over the loading sign. hasChangeVideo shows the sign from the
        // moment another item is asked for, before any buffering of it begins.
        m_loading->setVisible(!m_state->isShowErrorPlayerWidget() && (m_state->isBuffering() || m_state->hasChangeVideo()));
    };
    for (ObservableSignals *value : std::initializer_list<ObservableSignals *>{
             &state.isShowErrorPlayerWidget, &state.isErrorCodeText, &state.isBuffering, &state.hasChangeVideo})
        connect(value, &ObservableSignals::changed, this, showError);
    bindTexts(m_error, showError);
    const auto texts = [this] {
        m_episodes->setText(t().mine().episodes());
        m_audioTrack->setText(t().mine().audioTrack());
        m_subtitles->setText(t().mine().subtitles());
        // Without a choice of sizes the button would open an empty menu.
        m_quality->setVisible(!m_state->videoSizes().isEmpty());
        m_quality->setText(m_state->videoSize() == u"0P" ? t().mine().original() : m_state->videoSize());
        m_speed->setText(speedText(m_state->rate()));
        // The item being opened, as the list may move on after it.
        const QString title = m_state->playerSdk().titleOverride();
        const std::optional<PlayerItem> &opened = m_state->openedItem;
        // A title override comes first, then the title of the item opened, and the list's current
        // title only while nothing has been opened.
        m_title->setText(!title.isEmpty() ? title
                         : opened        ? PlayerSdk::itemTitle(*opened)
                                         : m_state->playerSdk().currentTitle());
    };
    for (ObservableSignals *value : std::initializer_list<ObservableSignals *>{&state.plist, &state.videoSizeIndex, &state.rate})
        connect(value, &ObservableSignals::changed, this, texts);
    m_titleConnection = connect(&state.playerSdk().titleOverride, &ObservableSignals::changed, this, texts);
    connect(&state, &PlayerKitState::itemOpened, this, texts);
    bindTexts(this, texts);
    connect(&state.controlBarShown, &ObservableSignals::changed, this, &MediaKitPlayerPage::slideBars);
    connect(&state, &PlayerKitState::closeMenus, this, [this] {
        for (const QPointer<QMenu> &menu : std::as_const(m_menus)) {
            if (menu)
                menu->close();
        }
    });
    connect(&state, &PlayerKitState::cloudLoginExpired, this, [this] {
        [](QPointer<MediaKitPlayerPage> page) -> QCoro::Task<> {
            // The dialog can outlast the page, so the page is checked before the answer. A dialog
            // closed without an answer gives no value and counts as a refusal.
            const std::optional<bool> confirmed = co_await DialogUtil::showCommonNormalDialog(t().mine().reminder(), t().poster().panLoginFailure());
            if (page && confirmed.value_or(false)) {
                page->goBack();
                openCloudRebind();
            }
        }(this);
    });
}

void MediaKitPlayerPage::bindKeys()
{
    // The page's keys live and go with it; the application's own stay.
    const auto key = [this](QKeySequence sequence, std::function<void()> action) {
        auto *shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    key(Qt::Key_Space, [this] {
        Log::i(u"playPause:"_s + (m_state->isPlaying() ? u"true"_s : u"false"_s));
        m_state->playPause();
    });
    const auto volumeHint = [this] { showOsc(t().common().volume() + QString::number(qRound(m_state->currentVolume()))); };
    key(Qt::Key_Up, [this, volumeHint] {
        Log::i(u"_keyUp"_s);
        volumeHint();
        m_state->increaseVolume();
    });
    key(Qt::Key_Down, [this, volumeHint] {
        Log::i(u"_keyDown"_s);
        volumeHint();
        m_state->decreaseVolume();
    });
    const auto positionHint = [this] { showOsc(m_state->startTimeDuration() + u'/' + m_state->totalTimeDuration()); };
    key(Qt::Key_Left, [this, positionHint] {
        Log::i(u"_keyLeft"_s);
        positionHint();
        m_state->seekBack();
    });
    key(Qt::Key_Right, [this, positionHint] {
        Log::i(u"_keyRight"_s);
        positionHint();
        m_state->seekForward();
    });
    // Qt tells the main Return key from the keypad's Enter, so both are bound beside F.
    for (QKeySequence enter : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_F)})
        key(enter, [this] {
            Log::i(u"_keyEnter"_s);
            toggleFullScreen();
        });
}

void MediaKitPlayerPage::showOsc(const QString &text)
{
    // Numbers the hints so that an old timer cannot hide a newer one: with hints at 0 s and 1 s,
    // the first timer fires at 2 s, finds the number has moved on and does nothing, and the second
    // hides the text at 3 s.
    const int generation = ++m_oscGeneration;
    m_osc->setText(text);
    m_osc->adjustSize();
    m_osc->setVisible(true);
    // The new text may have another height, and layOut centres the label by it.
    layOut();
    Clock::current()->singleShot(std::chrono::seconds(2), this, [this, generation] {
        if (generation == m_oscGeneration)
            m_osc->setVisible(false);
    });
}

void MediaKitPlayerPage::copyPlayStream()
{
    m_state->pause();
    DialogPlayerStreamLinkWidget::show(this);
    // The copied link has its host part passed through replaceHttpIp with the origin server; if
    // that yields nothing, the player's own address is copied unchanged.
    QString link = RegexpUtil::replaceHttpIp(m_state->mediaUrl, originServer());
    QApplication::clipboard()->setText(link.isEmpty() ? m_state->mediaUrl : link);
    for (const QPointer<QMenu> &menu : std::as_const(m_menus)) {
        if (menu)
            menu->close();
    }
}

void MediaKitPlayerPage::switchItem(bool next)
{
    PlayerSdk &list = m_state->playerSdk();
    // At either end of the list the item playing is left alone: neither its stream nor its title
    // is touched, and only a message appears.
    if (next ? list.isPlayerLast() : list.isPlayerFirst()) {
        showToast(next ? t().common().onTheLastOne() : t().common().onTheFirstOne());
        return;
    }
    // Set before the coroutine starts, so the loading sign appears at once and not after the old
    // stream has stopped.
    m_state->hasChangeVideo.set(true);
    showToast(next ? t().common().switchingToNext() : t().common().switchingToPrevious());
    [](QPointer<PlayerKitState> state, bool forward) -> QCoro::Task<> {
        co_await state->hlsStop();
        if (!state)
            co_return;
        state->playerSdk().setCurrentTitle(QString());
        co_await state->pause();
        if (!state)
            co_return;
        state->resumePath.reset();
        PlayerSdk &items = state->playerSdk();
        // The neighbour is asked for only now, after both waits, so it is taken from the list as
        // it stands at this moment.
        state->play(forward ? items.nextItem() : items.prevItem());
    }(m_state.get(), next);
}

void MediaKitPlayerPage::showEpisodes()
{
    // Keeps leaveEvent from hiding the bars while the sheet is open; playEpisode turns automatic
    // hiding on again.
    m_state->autoHideControlBar = false;
    // The sheet stands over the bottom bar, which would show through it (and
    // through its blur of the page).
    m_footer->hide();
    auto *sheet = new EpisodeSheet(*m_state, [this](int index, const PlayerItem &video) { playEpisode(index, video); }, this);
    // The footer comes back however the sheet is closed, whether or not an episode was chosen.
    connect(sheet, &EpisodeSheet::closed, m_footer, &QWidget::show);
}

void MediaKitPlayerPage::playEpisode(int index, const PlayerItem &video)
{
    PlayerSdk &items = m_state->playerSdk();
    // The viewer behind the player moves to the item; a poster-wall list has
    // no viewer and moves by its index.
    if (items.pageController()->hasView()) {
        // The index counts videos only, while the viewer's pages count every item. In a list of a
        // photo, video A and video B, choosing B arrives as index 1 but needs page 2, so the video
        // is looked up among all items.
        const auto &all = items.items.items();
        const auto found = std::find(all.begin(), all.end(), video);
        items.pageController()->jumpToPage(int(found - all.begin()));
    } else {
        items.tempPlayerPosterIndex = index;
        // No viewer moves here, so the title is set by hand; bindState listens to the override and
        // shows it before any other title.
        items.titleOverride.set(PlayerSdk::itemTitle(video));
    }
    m_state->hasChangeVideo.set(true);
    showToast(t().common().switching());
    // The previous item's transcode is released before the next opens.
    [](QPointer<PlayerKitState> state) -> QCoro::Task<> {
        co_await state->hlsStop();
        if (!state)
            co_return;
        state->resumePath.reset();
        co_await state->play(state->playerSdk().currentItem());
    }(m_state.get());
    m_state->autoHideControlBar = true;
}

void MediaKitPlayerPage::showSubtitles()
{
    // With no subtitle track there is nothing to list, so the choice of a subtitle file opens
    // directly. Otherwise the track panel opens first and leads to that same choice through
    // onLoadSubtitles.
    if (m_state->subtitleTracks().isEmpty()) {
        showSpuSelect(*m_state, this);
        return;
    }
    TrackSelectPanel *panel = showSpuTrackSelect(*m_state, this);
    panel->onLoadSubtitles = [this] { showSpuSelect(*m_state, this); };
}

QMenu *MediaKitPlayerPage::newMenu()
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(u"QMenu { background: black; color: white; font-size: 18px; border-radius: 5px; padding: 4px; }"
                        "QMenu::item { padding: 6px 24px; } QMenu::item:checked { color: #257CFF; }"
                        "QMenu::indicator { width: 0; }"_s);
    // Menus delete themselves on closing, and their entries here then turn null, which is why each
    // loop over the list tests the pointer first.
    m_menus.append(menu);
    // However the menu goes away, by a choice, a click elsewhere or closeMenus, the bars are shown
    // again.
    connect(menu, &QMenu::aboutToHide, this, [this] { m_state->setShowControlBar(true); });
    return menu;
}

void MediaKitPlayerPage::openMenu(QMenu *menu, QToolButton *button)
{
    const QSize size = menu->sizeHint();
    // Centres the menu over its button with a gap of 4. For a button 60 wide and a menu of 200 by
    // 150, the corner lies at (-70, -154) from the button's own. The size hint is used because a
    // menu not yet shown has no final size.
    menu->popup(button->mapToGlobal(QPoint((button->width() - size.width()) / 2, -size.height() - 4)));
}

void MediaKitPlayerPage::toggleFullScreen()
{
    m_state->toggleFullScreen();
    // The full screen icon and the handling of Esc go by this value, so it has to follow the
    // window at each toggle.
    m_state->isFullScreen.set(!m_state->isFullScreen());
}

void MediaKitPlayerPage::setWindowFullScreen(bool fullScreen)
{
    QWidget *top = window();
    // The window is restored only if it really is in full screen; showNormal would otherwise
    // shrink a maximized window.
    if (fullScreen)
        top->showFullScreen();
    else if (top->isFullScreen())
        top->showNormal();
}

void MediaKitPlayerPage::goBack()
{
    // The window outlives the page, so full screen is left before the page is popped; otherwise
    // the page beneath would inherit it.
    if (m_state->isFullScreen()) {
        m_state->exitFullScreen();
        m_state->isFullScreen.set(false);
    }
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}

// Places everything by hand, since the parts overlap and no Qt layout manages them. It must run
// again after a change of size or of the hint's text, and it puts the bars straight at their
// resting places without a slide.
void MediaKitPlayerPage::layOut()
{
    const QRect area = rect();
    m_video->setGeometry(area);
    // The rectangle of 72 is moved by half its size from the centre: in a page of 1280 by 720 the
    // centre is (639, 359) and the button's corner (603, 323).
    m_bigPlay->setGeometry(QRect(QPoint(0, 0), QSize(72, 72)).translated(area.center() - QPoint(36, 36)));
    m_osc->move(20, (height() - m_osc->height()) / 2);
    m_error->setGeometry(0, height() / 2 + 50, width(), 60);
    m_loading->adjustSize();
    m_loading->move((width() - m_loading->width()) / 2, (height() - m_loading->height()) / 2);
    m_top->resize(width(), kTopBarHeight);
    m_footer->resize(width(), kFooterHeight);
    const bool shown = m_state->controlBarShown();
    m_top->move(0, shown ? 0 : -100);
    // Hidden, the footer starts 65 below the lower edge, and the top bar ends 44 above the upper
    // one, so neither leaves a visible strip.
    m_footer->move(0, shown ? height() - kFooterHeight : height() + 65);
    placeSubtitles();
}

void MediaKitPlayerPage::placeSubtitles()
{
    // Depends on both the bars and the page's height, so layOut and slideBars each end up here.
    m_state->player().setProperty("sub-margin-y",
                                  QByteArray::number(subtitleMargin(m_state->controlBarShown(), height())));
}

void MediaKitPlayerPage::slideBars()
{
    const bool shown = m_state->controlBarShown();
    // No start value is set, so a slide begins wherever the bar is now. A bar turned round halfway
    // goes back from there without a jump.
    m_topSlide->stop();
    m_topSlide->setEasingCurve(shown ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    m_topSlide->setEndValue(QPoint(0, shown ? 0 : -100));
    m_topSlide->start();
    m_footerSlide->stop();
    m_footerSlide->setEasingCurve(m_topSlide->easingCurve());
    m_footerSlide->setEndValue(QPoint(0, shown ? height() - kFooterHeight : height() + 65));
    m_footerSlide->start();
    placeSubtitles();
    // The slides just started are running even if a button is held down, so they are paused again
    // until the release.
    if (m_barsHeld)
        holdBars(true);
}

void MediaKitPlayerPage::holdBars(bool hold)
{
    m_barsHeld = hold;
    // Only a running slide is paused and only a paused one resumed; a slide that has finished or
    // never started is left as it is.
    for (QPropertyAnimation *slide : {m_topSlide, m_footerSlide}) {
        if (hold && slide->state() == QAbstractAnimation::Running)
            slide->pause();
        else if (!hold && slide->state() == QAbstractAnimation::Paused)
            slide->resume();
    }
}

bool MediaKitPlayerPage::eventFilter(QObject *watched, QEvent *event)
{
    // A bar sliding under a held button would move it away from the pointer
    // before the release, and the click would be lost.
    if (event->type() == QEvent::MouseButtonPress)
        holdBars(true);
    else if (event->type() == QEvent::MouseButtonRelease)
        holdBars(false);
    // The event is passed on, not consumed, so the button still receives its press and release.
    return QWidget::eventFilter(watched, event);
}

bool MediaKitPlayerPage::event(QEvent *event)
{
    // In full screen Esc leaves full screen only; windowed it is the window's
    // back key, which closes the page like the back arrow.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && m_state->isFullScreen()) {
        // Accepting the override tells Qt to deliver Esc as an ordinary key press instead of
        // triggering a shortcut. The press then reaches keyPressEvent, which leaves full screen.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void MediaKitPlayerPage::keyPressEvent(QKeyEvent *event)
{
    // The second half of the Esc handling begun in event(); windowed, the key goes on to the base
    // class.
    if (event->key() == Qt::Key_Escape && m_state->isFullScreen()) {
        toggleFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MediaKitPlayerPage::resizeEvent(QResizeEvent *)
{
    layOut();
}

void MediaKitPlayerPage::showEvent(QShowEvent *)
{
    // Esc reaches the page first while it is in full screen.
    setFocus();
    layOut();
    // The page can be hidden and shown again, and playback must not start over each time.
    if (m_started)
        return;
    m_started = true;
    // The route's argument is the position to start from. An argument that does not convert to a
    // number, or none at all, starts at 0.
    const int start = m_arguments.canConvert<int>() ? m_arguments.toInt() : 0;
    m_state->play(m_state->playerSdk().currentItem(), start);
}

void MediaKitPlayerPage::hideEvent(QHideEvent *)
{
    if (m_state->isFullScreen())
        m_state->exitFullScreen();
}

void MediaKitPlayerPage::enterEvent(QEnterEvent *)
{
    m_state->setShowControlBar(true);
}

void MediaKitPlayerPage::leaveEvent(QEvent *)
{
    // Moving the pointer onto an open menu counts as leaving the page. The bars must stay then, as
    // the menu hangs from one of their buttons.
    for (const QPointer<QMenu> &menu : std::as_const(m_menus)) {
        if (menu && menu->isVisible())
            m_state->autoHideControlBar = false;
    }
    if (m_state->autoHideControlBar)
        m_state->setShowControlBar(false);
}

void MediaKitPlayerPage::mouseDoubleClickEvent(QMouseEvent *)
{
    // A double click also brings two releases, so mouseReleaseEvent toggles the bars twice around
    // this.
    m_state->playPause();
}

void MediaKitPlayerPage::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks on the bare parts of a bar arrive here too, since a plain widget passes unhandled
    // mouse events to its parent; those on a button do not.
    if (event->button() == Qt::LeftButton)
        m_state->setShowControlBar(!m_state->controlBarShown());
}
