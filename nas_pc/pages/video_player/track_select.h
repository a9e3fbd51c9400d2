#pragma once

// The player's track dialogs: a black panel over the right four tenths of the
// page listing the audio or subtitle tracks of PlayerKitState, the one in use
// in red; choosing one switches the engine to it and closes the panel. The
// subtitle list starts with "Loading subtitles", which asks for a subtitle
// file instead.
#include "nas_core/media/media_player.h"

#include <QColor>
#include <QFrame>

#include <functional>
#include <optional>

class PlayerKitState;
class QListWidget;

// The name of a track language in the current language: one of the 44
// three-letter codes the tables know, else the code unchanged.
QString convertLanguageCodeToChinese(const QString &code);

enum class TrackKind { audio, subtitle };

// The text of a track's row.
QString trackTitle(const MediaTrack &track, TrackKind kind);
// Whether the row of `track` is the one in use (red).
bool isTrackInUse(const MediaTrack &track, const std::optional<MediaTrack> &current);

class TrackSelectPanel : public QFrame
{
    Q_OBJECT

public:
    TrackSelectPanel(PlayerKitState &state, TrackKind kind, QWidget *page);

    QListWidget *list() const { return m_list; }
    // The subtitle list's first row was chosen (a subtitle file is wanted).
    std::function<void()> onLoadSubtitles;

private:
    void rebuild();
    void choose(int row);
    void place();
    bool eventFilter(QObject *watched, QEvent *event) override;

    PlayerKitState &m_state;
    TrackKind m_kind;
    QListWidget *m_list;
};

// The two dialogs by their names.
TrackSelectPanel *showAudioTrackSelect(PlayerKitState &state, QWidget *page);
TrackSelectPanel *showSpuTrackSelect(PlayerKitState &state, QWidget *page);
