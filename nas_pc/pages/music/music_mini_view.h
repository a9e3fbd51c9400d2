#pragma once

// The small player that floats over the main page while the music page is
// minimised: the disc, the scrolling title and play/pause. A tap elsewhere
// opens the music page on the running playback; a video or a voice message
// starting pauses the music. It can be dragged within its parent.
#include "nas_core/notification/eventbus.h"

#include <QWidget>

class MusicPlayManager;
class QToolButton;

class MusicMiniView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{218, 66};

    explicit MusicMiniView(MusicPlayManager &manager, QWidget *parent = nullptr);

    QToolButton *playButton() const { return m_play; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void openMusicPage();

    MusicPlayManager &m_manager;
    QToolButton *m_play;
    EventSubscription m_stopMusic;
    QPoint m_pressPoint;
    QPoint m_pressPosition;
    bool m_dragged = false;
};
