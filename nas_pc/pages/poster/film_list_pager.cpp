/*
 * Loads film lists from the device a page at a time and keeps them in an observable list. Both
 * free loaders end in loadListedPage, which queries the entries, lets the list rules pick and
 * order them, and then asks for their details. FilmListPager knows nothing of the query: it calls
 * the loader it was given and applies the answer. Each load takes a new generation number, and an
 * answer whose number is no longer current is dropped.
 */
#include "nas_pc/pages/poster/film_list_pager.h"

#include "nas_core/utils/error_code.h"
#include "nas_pc/pages/poster/film_list_rules.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_sdk/log/log.h"

#include <QPointer>
#include <QTime>

namespace {

void logListFailure(const QString &msg)
{
    Log::e(QStringLiteral("获取列表页面获取的数据失败 ：") + nas_core::ErrorExtension::getErrorCode(msg));
}

// The details of the entries' ids in their order, series with the entries'
// episode counts; none when the details failed.
QCoro::Task<std::optional<std::vector<SdkFilmsDetailList>>> listedDetails(std::vector<SdkFilmFilesItem> entries,
                                                                          QList<qint64> ids, bool marked)
{
    // The parameters are taken by value so that they live in the coroutine's frame; references to
    // a caller's locals could dangle across the await.
    auto asking = NasPoster::getFilmsDetail(ids);
    const auto details = co_await std::move(asking);
    if (!details.status()) {
        Log::e(QStringLiteral("获取列表页面获取的数据资源详情失败 :") + nas_core::ErrorExtension::getErrorCode(details.msg()));
        co_return std::nullopt;
    }
    std::vector<SdkFilmsDetailList> films(details.data().begin(), details.data().end());
    if (marked)
        films = PosterWallSdk::getFilms(std::move(films));
    // Episode counts are matched by position, so the films must still be in the order of the
    // entries here.
    co_return poster::withSeriesEpisodes(std::move(films), entries);
}

// A page of a film list as its kind reads it: the watching records count one
// film per series, and their total is that count.
QCoro::Task<std::optional<FilmListPage>> loadListedPage(int kind, qint64 page, qint64 size,
                                                        std::optional<FilmListFilter> filter, bool marked)
{
    if (!filter) {
        logListFailure({});
        co_return std::nullopt;
    }
    auto listing = NasPoster::getFilmList(page, size, *filter);
    const auto list = co_await std::move(listing);
    if (!list.status()) {
        logListFailure(list.msg());
        co_return std::nullopt;
    }
    // The total is filled in before the films are known. An empty page therefore still brings the
    // pager a fresh count, while its missing films leave the list alone.
    FilmListPage result{list.data().tcount(), std::nullopt};
    const QList<SdkFilmFilesItem> files = list.data().files();
    if (files.isEmpty())
        co_return result;
    std::vector<SdkFilmFilesItem> entries;
    // Picking the newest file per series throws on a time it can't read. Caught here, the page
    // counts as failed, and the exception doesn't travel through the awaiting coroutines.
    try {
        entries = poster::allListEntries(kind, files);
    } catch (const std::exception &error) {
        Log::e(QStringLiteral("film list not readable: ") + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
    // The device counts files, the page shows series: 27 records spread over 5 series give a total
    // of 5.
    if (kind == poster::watchingKind)
        result.total = qint64(entries.size());
    auto details = listedDetails(entries, poster::allListIds(kind, entries), marked);
    result.films = co_await std::move(details);
    co_return result;
}

} // namespace

QCoro::Task<std::optional<FilmListPage>> loadFilmListPage(qint64 page, qint64 size, std::optional<FilmListFilter> filter,
                                                          bool marked)
{
    return loadListedPage(poster::tagListKind, page, size, std::move(filter), marked);
}

QCoro::Task<std::optional<FilmListPage>> loadAllListPage(int kind, qint64 page)
{
    const std::optional<poster::AllListRequest> request = poster::allListRequest(kind);
    const auto stamp = [kind, page](const char *when) {
        Log::i(QStringLiteral("all films page %1 of list %2 %3 %4")
                   .arg(page).arg(kind).arg(QLatin1String(when), QTime::currentTime().toString()));
    };
    stamp("from");
    // A kind without a request passes on an empty filter, and loadListedPage then logs the failure
    // and returns none before the size of 0 is used.
    auto loading = loadListedPage(kind, page, request ? request->size : 0,
                                  request ? std::optional(request->filter) : std::nullopt, true);
    std::optional<FilmListPage> loaded = co_await std::move(loading);
    stamp("done at");
    co_return loaded;
}

FilmListPager::FilmListPager(Loader loader, QObject *parent)
    : QObject(parent)
    , m_loader(std::move(loader))
{
}

void FilmListPager::refresh()
{
    // No check for a running load: the new one raises the generation and so takes over.
    m_page = 0;
    load(m_page);
}

void FilmListPager::loadNext()
{
    // Returning before the page number is raised keeps a dropped request from skipping a page.
    if (m_loading) {
        Log::i(QStringLiteral("next page dropped: a page is loading"));
        return;
    }
    Log::i(QStringLiteral("当前滚动底部时加载下一页数据"));
    load(++m_page);
}

void FilmListPager::reset(qint64 total, std::vector<SdkFilmsDetailList> films)
{
    // Raising the generation makes a load under way drop its answer. That load then returns
    // without clearing the loading flag, so the flag is cleared here. With the page back at 0, the
    // next loadNext asks for page 1.
    ++m_generation;
    m_page = 0;
    this->total.set(total);
    this->films.assign(std::move(films));
    if (std::exchange(m_loading, false))
        emit loadingChanged(false);
}

QCoro::Task<> FilmListPager::load(int page)
{
    // If load 3 is waiting when a refresh starts load 4, m_generation is 4 by the time load 3
    // resumes with its own 3, and it returns without touching the list or the flag.
    const int generation = ++m_generation;
    // The signal marks changes only: a load that takes over from another finds the flag set and
    // emits nothing.
    if (!std::exchange(m_loading, true))
        emit loadingChanged(true);
    const QPointer<FilmListPager> self(this);
    auto loading = m_loader(page);
    const std::optional<FilmListPage> loaded = co_await std::move(loading);
    // The pager may be gone after the await, so the guard is tested before m_generation, a member,
    // is read.
    if (!self || generation != m_generation)
        co_return;
    // A failed load changes neither total nor films; one without films updates just the total.
    if (loaded) {
        total.set(loaded->total);
        if (loaded->films) {
            if (page == 0)
                films.assign(*loaded->films);
            else
                films.append(*loaded->films);
        }
    }
    m_loading = false;
    emit loadingChanged(false);
}
