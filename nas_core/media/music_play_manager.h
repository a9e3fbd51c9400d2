#pragma once

// The application's one music player: turns a list of device audio entries into
// a looping playlist on an audio-only MediaPlayer, follows the engine (current
// entry, playing flag, position and duration with their texts) and skips
// entries that fail to play. The music page, its playlist, the floating mini
// view and the seek bar read and drive it; it has no screen of its own.
#include "nas_core/media/media_player.h"
#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"

#include <QObject>
#include <QPoint>
#include <QVariantList>
#include <qcoro/qcorotask.h>

#include <memory>

// One playlist entry; entries are compared by identity.
struct MusicModel
{
    QString name; // the title shown
    QString url;  // what the engine opens; carries the session, never logged
    QString toString() const;
};
using MusicEntry = std::shared_ptr<const MusicModel>;

class MusicPlayManager : public QObject
{
    Q_OBJECT

public:
    // The process-wide player of the application.
    static MusicPlayManager &instance();

    // A player of its own (tests); the application uses instance().
    explicit MusicPlayManager(QObject *parent = nullptr);
    ~MusicPlayManager() override;

    // Plays `items` (QVariants holding SdkFileItem, SdkRecycleAllItem,
    // SdkSearchFileItem, SdkShareListItem, SdkShortcutItem or SdkWxMsgListItem;
    // others are skipped) from `index`, without waiting for the engine. A new
    // playlist starts with no failed entries.
    void initPlayerList(int index, const QVariantList &items);
    // Opens the whole playlist in the engine at the current index, looping, and plays.
    QCoro::Task<> playerMusic();

    // The current entry (nullptr for an empty playlist); normalises the index
    // first (past the end -> 0, below 0 -> the last entry) and sets the title.
    MusicEntry currentItem();
    // Sets the index, then the title from the current entry (normalised).
    void setIndex(int value);

    QCoro::Task<> seekTo(qint64 microseconds);
    // Stops and empties the playlist; with isDispose also releases the engine
    // (a later playlist makes a new one). Never fails.
    QCoro::Task<> dispose(bool isDispose = false);

    // Queue navigation of the pages.
    QCoro::Task<> next();
    QCoro::Task<> previous();
    void choose(int entry);
    QCoro::Task<> playOrPause();
    QCoro::Task<> pause();

    // The engine; nullptr before the first playlist and after a release.
    MediaPlayer *player() const { return m_player.get(); }
    const QList<int> &failedIndexes() const { return m_failedIndexes; }

    Observable<bool> playing{false};
    Observable<qint64> duration{0}; // microseconds
    Observable<qint64> position{0}; // microseconds
    Observable<QPoint> dragOffset{QPoint(0, 0)};
    Observable<bool> dragging{false};
    Observable<QString> positionText{QStringLiteral("00:00")};
    Observable<QString> durationText{QStringLiteral("00:00")};
    Observable<bool> showMiniView{false};
    Observable<QString> title;
    ObservableList<MusicEntry> playerList;
    // Read it; write it through setIndex.
    Observable<int> index{0};

private:
    MediaPlayer &ensurePlayer();
    void onPlaying(bool value);
    void onPosition(double seconds);
    void onCompleted(bool value);
    QCoro::Task<> onError(QString text);

    std::unique_ptr<MediaPlayer> m_player;
    // Counts opens and disposes: an open that sees another after a wait stops.
    quint64 m_openGeneration = 0;
    QList<int> m_failedIndexes;
    int m_errorCount = 0;
};
