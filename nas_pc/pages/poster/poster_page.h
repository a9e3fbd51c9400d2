#pragma once

// The poster wall's home page: over its background, a back arrow, then a
// spinner while the first load runs, the empty view when the library has
// neither recently added nor unmatched films, or the header and the rows.
// Its first display clears the rows and loads them once; a resize reloads
// nothing. The scrape poll ends with the page.
#include "nas_core/notification/eventbus.h"
#include "nas_sdk/struct/movie_wall.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class ContentTypeWidget;
class FilmRow;
class ImageQualityWidget;
class PosterHeaderWidget;
class PosterWallSdk;
class QStackedWidget;

class PosterPage : public QWidget
{
    Q_OBJECT

public:
    explicit PosterPage(QWidget *parent = nullptr);
    ~PosterPage() override;

    PosterWallSdk &sdk() const { return m_sdk; }
    PosterHeaderWidget *header() const { return m_header; }
    FilmRow *watchingRow() const { return m_watching; }
    FilmRow *recentRow() const { return m_recent; }
    FilmRow *favoriteRow() const { return m_favorite; }
    FilmRow *recommendRow() const { return m_recommend; }
    ContentTypeWidget *contentTypes() const { return m_contentTypes; }
    ImageQualityWidget *qualities() const { return m_qualities; }
    // 0 loading, 1 empty, 2 rows.
    int shownState() const;

    QCoro::Task<> loadData();
    // A tap on a watching tile.
    QCoro::Task<> playWatching(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showBody();
    void open(const QString &route, const QVariant &arguments = {});
    void openFilm(int index, FilmStatus::Value status);
    QCoro::Task<> loadStrategyData();

    PosterWallSdk &m_sdk;
    QStackedWidget *m_body;
    PosterHeaderWidget *m_header;
    FilmRow *m_watching;
    ContentTypeWidget *m_contentTypes;
    FilmRow *m_recent;
    ImageQualityWidget *m_qualities;
    FilmRow *m_favorite;
    FilmRow *m_recommend;
    bool m_shownOnce = false;
    EventSubscription m_refresh;
};
