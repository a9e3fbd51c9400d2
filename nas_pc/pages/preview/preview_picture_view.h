#pragma once

// One page of the viewer that shows a picture of the device (a file record,
// an album photo, a favourite or history entry, a chat-robot message): the
// large thumbnail or the full-size file, rotated with the controller, with
// the live-photo badge and motion video, or a play button for a video.
#include "nas_pc/pages/preview/player_item.h"

#include <QPointer>
#include <QWidget>

class LivpSdk;
class MediaVideoView;
class PlayerSdk;
class PreviewImageView;
class QPushButton;
class QVariantAnimation;

class PreviewPictureView : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { photo, history, wxRobot };
    static Kind kindOf(const PlayerItem &item);

    // `origin`: the viewer shows pictures full-size.
    PreviewPictureView(PlayerItem item, bool origin, PlayerSdk &player, LivpSdk &livp, QWidget *parent = nullptr);
    ~PreviewPictureView() override;

    // The viewer's full-size flag changed.
    void setOrigin(bool origin);
    bool useOrigin() const { return m_useOrigin; }
    PreviewImageView *image() const { return m_image; }
    // The pixel size of the full-size file once it is shown; invalid while
    // the thumbnail stands for it.
    QSize shownResolution() const;
    const PlayerItem &item() const { return m_item; }

signals:
    // Whether this view shows the full-size file, for the viewer's flag.
    void originReported(bool useOrigin);
    // The play button of a video; `start` is a history entry's position.
    void playRequested(qint64 start);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString path() const;
    QString owner() const;
    bool showsOrigin() const;
    void showCachedOriginOrSource();
    void useCachedOrigin();
    void keepMessageOrigin();
    void showSource();
    void decideOrigin();
    void applySize(qint64 size);
    void playMotion();
    void stopMotion();
    // The still picture fades out over the motion video under it, or back in.
    void fadeToMotion(bool toMotion);
    void layoutChildren();

    PlayerItem m_item;
    Kind m_kind;
    PlayerSdk &m_player;
    LivpSdk &m_livp;
    bool m_useOrigin = false;
    // The cache holds the full-size file: no thumbnail stands in for it.
    bool m_originCached = false;
    PreviewImageView *m_image;
    QWidget *m_badge = nullptr;
    QPushButton *m_play = nullptr;
    QPointer<MediaVideoView> m_motion;
    // Whether the motion view has drawn a frame of the play under way.
    bool m_motionDrawn = false;
    QVariantAnimation *m_fade = nullptr;
};
