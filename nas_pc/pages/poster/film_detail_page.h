#pragma once

// One film of the poster wall: its backdrop, poster, title, quality chips,
// rating, overview, cast, director and year, the actions (play, episodes,
// media information, favourite) and the related films. The list it was
// opened from decides what Play plays through.
#include "nas_core/notification/eventbus.h"
#include "nas_pc/pages/poster/poster_routes.h"

#include <QVariant>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <vector>

class BackdropImageWidget;
class FilmRow;
class PosterWallSdk;
class QLabel;
class QPushButton;
class QVBoxLayout;

class FilmDetailPage : public QWidget
{
    Q_OBJECT

public:
    explicit FilmDetailPage(const QVariant &arguments, QWidget *parent = nullptr);
    ~FilmDetailPage() override;

    const SdkFilmsDetailList &film() const { return m_args.data; }
    FilmStatus status() const { return m_args.status; }
    int index() const { return m_args.index; }
    const QStringList &qualityChips() const { return m_qualityChips; }
    const std::vector<SdkFilmsDetailList> &relatedCopy() const { return m_related; }

    QPushButton *playButton() const { return m_play; }
    QPushButton *episodesButton() const { return m_episodes; }
    QPushButton *detailButton() const { return m_detail; }
    QPushButton *favoriteButton() const { return m_favorite; }
    FilmRow *relatedRow() const { return m_relatedRow; }

    void play();
    QCoro::Task<> handleFavorite();
    QCoro::Task<> handlePackMetaData();
    QCoro::Task<> getFilmData();

private:
    void build();
    void showFavorite();
    // The film's record changed: the opener's list gets the change.
    void shareFilm();
    void open(const QString &route, const QVariant &arguments);

    PosterWallSdk &m_sdk;
    FilmRouteArgs m_args;
    std::vector<SdkFilmsDetailList> m_related;
    QStringList m_qualityChips;
    std::vector<EventSubscription> m_subscriptions;
    BackdropImageWidget *m_backdrop = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_episodes = nullptr;
    QPushButton *m_detail = nullptr;
    QPushButton *m_favorite = nullptr;
    FilmRow *m_relatedRow = nullptr;
};
