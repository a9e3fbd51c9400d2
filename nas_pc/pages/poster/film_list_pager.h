#pragma once

// The film list of a paged poster-wall page: a refresh loads page 0 in place
// of the films, a load at the end the next page after them. One load runs at
// a time: a load asked for while one runs is dropped (the grid's end is
// reached by the pull and by scrolling at once), and a refresh or a choice
// made elsewhere takes over from a load under way, whose answer is then
// ignored. A page without films leaves the list as it is.
#include "nas_core/observable/observable.h"
#include "nas_core/observable/observable_list.h"
#include "nas_sdk/api/movie_wall.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// One page as loaded: the device's count of matching films and the page's
// films, none when the page held none or their details failed.
struct FilmListPage
{
    qint64 total = 0;
    std::optional<std::vector<SdkFilmsDetailList>> films;
};

// Page `page` of a film list query, its details in the order listed, series
// with their episode counts, marked with their quality when `marked`; none
// without a query or when the query failed. Failures are logged only.
QCoro::Task<std::optional<FilmListPage>> loadFilmListPage(qint64 page, qint64 size, std::optional<FilmListFilter> filter,
                                                          bool marked);
// Page `page` of an all-films list (poster::AllListKind); the watching
// records count one film per series, and their total is that count.
QCoro::Task<std::optional<FilmListPage>> loadAllListPage(int kind, qint64 page);

class FilmListPager : public QObject
{
    Q_OBJECT

public:
    using Loader = std::function<QCoro::Task<std::optional<FilmListPage>>(int page)>;

    explicit FilmListPager(Loader loader, QObject *parent = nullptr);

    void refresh();
    void loadNext();
    // A selection loaded elsewhere (a filter panel): its first page, paged on from here.
    void reset(qint64 total, std::vector<SdkFilmsDetailList> films);

    bool isLoading() const { return m_loading; }
    int page() const { return m_page; }

    ObservableList<SdkFilmsDetailList> films;
    Observable<qint64> total{0};

signals:
    void loadingChanged(bool loading);

private:
    QCoro::Task<> load(int page);

    Loader m_loader;
    int m_page = 0;
    bool m_loading = false;
    // Which load is the current one; an answer of an older one is ignored.
    int m_generation = 0;
};
