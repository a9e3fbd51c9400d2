#pragma once

// The full-window video player: plays the current item of the registered
// PlayerSdk's list through its own PlayerKitState, with the top bar (back arrow
// and title), the bottom bar (seek bar, transport, volume, external player,
// episodes, tracks, quality, speed, full screen), the loading indicator, the
// error overlay and the on-screen hint of the keyboard controls.
#include "nas_core/widget/shown_device_files.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

class JVideoProgressBar;
class PlayerItem;
class MediaVideoView;
class PlayerKitState;
class QLabel;
class QMenu;
class QPropertyAnimation;
class QToolButton;

class MediaKitPlayerPage : public QWidget, public ShownDeviceFiles
{
    Q_OBJECT

public:
    // `arguments`: a start position in whole seconds (used only by partner
    // m3u8 films), or nothing.
    explicit MediaKitPlayerPage(const QVariant &arguments = {}, QWidget *parent = nullptr);
    ~MediaKitPlayerPage() override;

    PlayerKitState &state() const { return *m_state; }
    QList<ShownDeviceFile> shownDeviceFiles() const override;

    // The on-screen hint at the left, hidden 2 s after the last one.
    void showOsc(const QString &text);

    QLabel *oscLabel() const { return m_osc; }
    QLabel *errorLabel() const { return m_error; }
    QWidget *loadingView() const { return m_loading; }
    QWidget *topBar() const { return m_top; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *positionLabel() const { return m_position; }
    QWidget *footer() const { return m_footer; }
    QToolButton *qualityButton() const { return m_quality; }
    QToolButton *episodesButton() const { return m_episodes; }
    QToolButton *speedButton() const { return m_speed; }
    QToolButton *fullScreenButton() const { return m_fullScreen; }
    QToolButton *audioTrackButton() const { return m_audioTrack; }
    QToolButton *subtitlesButton() const { return m_subtitles; }
    QToolButton *subtitleButton() const { return m_subtitles; }
    QToolButton *externalPlayerButton() const { return m_external; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *playButton() const { return m_play; }

    // Copies the play address (a local-network address as the remote one);
    // the copy is the user's action, the address is not logged.
    void copyPlayStream();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildFooter();
    void bindKeys();
    void bindState();
    void layOut();
    void slideBars();
    void placeSubtitles();
    void holdBars(bool hold);
    void goBack();
    void switchItem(bool next);
    void toggleFullScreen();
    void setWindowFullScreen(bool fullScreen);
    QMenu *newMenu();
    void openMenu(QMenu *menu, QToolButton *button);
    void fillSpeedMenu();
    void fillQualityMenu();
    void showEpisodes();
    void playEpisode(int index, const PlayerItem &video);
    void showSubtitles();

    std::unique_ptr<PlayerKitState> m_state;
    QVariant m_arguments;
    bool m_started = false;
    MediaVideoView *m_video = nullptr;
    QToolButton *m_bigPlay = nullptr;
    QLabel *m_osc = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_top = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_duration = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_play = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_volume = nullptr;
    QToolButton *m_external = nullptr;
    QToolButton *m_episodes = nullptr;
    QToolButton *m_audioTrack = nullptr;
    QToolButton *m_subtitles = nullptr;
    QToolButton *m_quality = nullptr;
    QToolButton *m_speed = nullptr;
    QToolButton *m_fullScreen = nullptr;
    QList<QPointer<QMenu>> m_menus;
    // The list's title, which the closing controller clears after the page let go.
    QMetaObject::Connection m_titleConnection;
    QPropertyAnimation *m_topSlide = nullptr;
    QPropertyAnimation *m_footerSlide = nullptr;
    int m_oscGeneration = 0;
    // A button of a bar is held: the bars do not slide until it is let go.
    bool m_barsHeld = false;
};
