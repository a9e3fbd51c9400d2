#pragma once

// The player's episode list: a sheet 350 high along the bottom of the page,
// with its title and close button over one row per video of the list (its
// picture and its title), the row playing marked. A click above the sheet,
// Esc, Alt+Left or the close button closes it, not the page; a chosen row is
// handed to the page, and the sheet closes. The page behind the sheet is
// blurred and dimmed: a picture taken when the sheet opens and once the page
// has laid out its views at a new size (the video goes on playing under it,
// not followed).
#include "nas_pc/pages/preview/player_item.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class PlayerKitState;
class QFrame;
class QListWidget;
class QToolButton;

class EpisodeSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 350;

    // `onChoose`: the row's position among the list's videos and the video.
    EpisodeSheet(PlayerKitState &state, std::function<void(int, const PlayerItem &)> onChoose, QWidget *page);

    QFrame *panel() const { return m_panel; }
    QListWidget *list() const { return m_list; }
    QToolButton *closeButton() const { return m_close; }
    // The titles of the rows marked as playing.
    QStringList markedRows() const;

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void markPlaying();
    void place();
    void blurBehind();
    void blurBehindAfterLayout();

    PlayerKitState &m_state;
    std::function<void(int, const PlayerItem &)> m_onChoose;
    std::vector<PlayerItem> m_videos;
    QFrame *m_panel;
    QListWidget *m_list;
    QToolButton *m_close;
    QImage m_blurredBehind;
    QRect m_blurredArea; // where the page was when it was taken
    bool m_blurQueued = false;
};
