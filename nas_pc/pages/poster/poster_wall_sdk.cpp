/*
 * Loads the poster wall's data from the device and keeps it in observable lists and values for the
 * pages. Most film rows take two calls: a listing gives file ids, then fillRow() fetches their
 * details and assigns the row. The same object loads tags, media information and episodes, and
 * polls the scrape sources until none is at work. The methods are coroutines that may outlive the
 * object, so they hold a QPointer to it and test it after each wait before touching members.
 * Failed calls are logged, and most leave the earlier data in place.
 */
#include "nas_pc/pages/poster/poster_wall_sdk.h"

#include "nas_core/router/locator.h"
#include "nas_core/utils/error_code.h"
#include "nas_pc/pages/poster/poster_film_rules.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/nas_sdk.h"
#include "nas_sdk/struct/strategy_model.h"
#include "nas_sdk/struct/string_extension.h"
#include "nas_sdk/util/clock.h"

#include <QPointer>

namespace {

using nas_core::ErrorExtension;

void logFailure(const QString &what, const QString &msg)
{
    Log::e(what + QStringLiteral(" failed: ") + ErrorExtension::getErrorCode(msg));
}

// The data of a reply to `self`; nothing when the call failed (logged as
// `what`) or when `self` has gone meanwhile (not logged).
template <typename T>
QCoro::Task<std::optional<T>> posterReplyData(QPointer<PosterWallSdk> self, QCoro::Task<SdkResponse<T>> call,
                                              QString what)
{
    // The object can be destroyed during this wait, which is why self is tested before the reply
    // is looked at.
    const auto reply = co_await std::move(call);
    if (!self)
        co_return std::nullopt;
    if (!reply.status()) {
        logFailure(what, reply.msg());
        co_return std::nullopt;
    }
    co_return reply.data();
}

QList<qint64> fileIdsOf(const QList<SdkFilmFilesItem> &files)
{
    QList<qint64> ids;
    for (const SdkFilmFilesItem &file : files)
        ids.append(file.fileId());
    return ids;
}

} // namespace

PosterWallSdk::PosterWallSdk(QObject *parent)
    : QObject(parent)
    , userRepository(NasSdk::userRepository())
    , strategyModel(Locator::instance().find<StrategyModel>())
{
    // A player already registered (the viewer's) stays in use.
    playerSdk = &PlayerSdk::put(Locator::instance());
}

PosterWallSdk::~PosterWallSdk() = default;

PosterWallSdk &PosterWallSdk::put(Locator &locator)
{
    return *locator.put(std::make_unique<PosterWallSdk>());
}

// Touches no member after the wait, so it needs no check of its own; the caller tests whether the
// object still exists. An empty optional means the call failed, an empty list that nothing
// matched.
QCoro::Task<std::optional<QList<SdkFilmFilesItem>>> PosterWallSdk::filesOf(qint64 size, FilmListFilter filter, QString row)
{
    auto call = NasPoster::getFilmList(0, size, filter);
    const auto reply = co_await std::move(call);
    if (!reply.status()) {
        logFailure(row, reply.msg());
        co_return std::nullopt;
    }
    co_return reply.data().files();
}

// Like filesOf(), leaves the check for a living object to its caller.
QCoro::Task<std::optional<std::vector<SdkFilmsDetailList>>> PosterWallSdk::detailsOf(QList<qint64> ids, QString row)
{
    auto call = NasPoster::getFilmsDetail(ids);
    const auto reply = co_await std::move(call);
    if (!reply.status()) {
        logFailure(row, reply.msg());
        co_return std::nullopt;
    }
    const QList<SdkFilmsDetailList> films = reply.data();
    co_return std::vector<SdkFilmsDetailList>(films.begin(), films.end());
}

// `row` must be a list of this object: it is a bare pointer, and only the test of self after the
// wait protects it.
QCoro::Task<> PosterWallSdk::fillRow(QList<qint64> ids, ObservableList<SdkFilmsDetailList> *row, bool marked, QString name)
{
    // No ids means an empty row, shown without asking the device.
    if (ids.isEmpty()) {
        row->clear();
        co_return;
    }
    const QPointer<PosterWallSdk> self(this);
    auto details = detailsOf(ids, name);
    const auto films = co_await std::move(details);
    // On failure the row keeps the films it had.
    if (!self || !films)
        co_return;
    row->assign(marked ? getFilms(*films) : *films);
}

QCoro::Task<> PosterWallSdk::getWatchingRecordList()
{
    const QPointer<PosterWallSdk> self(this);
    auto listing = filesOf(20, {.play_history = true}, QStringLiteral("watching records"));
    const auto files = co_await std::move(listing);
    if (!self || !files)
        co_return;
    // Kept beside the row because watchingPlayList() looks up the watched episode here.
    watchingRecordFiles = poster::newestFilePerSeries(*files);
    auto fill = fillRow(poster::watchingDetailIds(watchingRecordFiles), &watchingRecordList, false,
                        QStringLiteral("watching records"));
    co_await std::move(fill);
}

// Loads one row as its RowQuery describes; the getters below differ only in the query they pass.
QCoro::Task<> PosterWallSdk::loadRow(RowQuery query)
{
    const QPointer<PosterWallSdk> self(this);
    auto listing = filesOf(query.size, query.filter, query.name);
    auto files = co_await std::move(listing);
    if (self && files) {
        if (query.newestFirst)
            std::stable_sort(files->begin(), files->end(),
                             [](const auto &a, const auto &b) { return a.updateTime() > b.updateTime(); });
        auto fill = fillRow(fileIdsOf(*files), query.row, query.marked, query.name);
        co_await std::move(fill);
    }
    // Stands outside the success branch so that a failed call ends the loading state too.
    if (self && query.endsLoading)
        isLoading.set(false);
}

QCoro::Task<> PosterWallSdk::getRecentAddFileList()
{
    return loadRow({.name = QStringLiteral("recently added"), .size = 25, .filter = {.status = 2}, .row = &recentAddFilmList,
                    .marked = true, .newestFirst = true, .endsLoading = true});
}

// Ends the loading state just as the recently added row does, so whichever of the two finishes
// first clears it.
QCoro::Task<> PosterWallSdk::getUnknownFilmList()
{
    return loadRow({.name = QStringLiteral("not matched"), .size = 5, .filter = {.status = 5}, .row = &unknownFilmList,
                    .marked = false, .endsLoading = true});
}

QCoro::Task<> PosterWallSdk::getFavoriteFilmList()
{
    return loadRow({.name = QStringLiteral("favourites"), .size = 13, .filter = {.favorite = 1}, .row = &favoriteList,
                    .marked = true});
}

QCoro::Task<> PosterWallSdk::getRecommendFilmList()
{
    return loadRow({.name = QStringLiteral("recommended"), .size = 13, .filter = {.status = 2, .orderby = 1},
                    .row = &recommendList, .marked = true});
}

QCoro::Task<> PosterWallSdk::getContentTagList()
{
    const QPointer<PosterWallSdk> self(this);
    auto call = posterReplyData(self, NasPoster::getTagList(), QStringLiteral("tags"));
    const auto tags = co_await std::move(call);
    if (!self || !tags)
        co_return;
    // One reply feeds both lists, so genres and qualities come from the same state of the device.
    contentTagList.assign(poster::genresOf(*tags));
    imageQualityList.assign(poster::qualitiesOf(*tags));
}

// Without a tag there is no fallback: when no ids remain the row is emptied, not filled with
// recommended films.
QCoro::Task<> PosterWallSdk::getVideoClipsRandomList(qint64 fileId)
{
    return loadVideoClips({.status = 2}, fileId, false);
}

QCoro::Task<> PosterWallSdk::getVideoClipsFilmList(QString tag, qint64 fileId)
{
    return loadVideoClips({.status = 2, .tag = tag}, fileId, true);
}

QCoro::Task<> PosterWallSdk::loadVideoClips(FilmListFilter filter, qint64 fileId, bool recommendedWhenNone)
{
    const QPointer<PosterWallSdk> self(this);
    auto listing = filesOf(25, filter, QStringLiteral("related films"));
    const auto files = co_await std::move(listing);
    if (!self || !files || files->isEmpty())
        co_return;
    const QList<qint64> ids = poster::bestRatedIdsWithout(*files, fileId);
    // With ids, or without permission to fall back, the row is filled from them; an empty list
    // then clears it. Otherwise the recommended films take its place.
    if (!ids.isEmpty() || !recommendedWhenNone) {
        auto fill = fillRow(ids, &videoClips, true, QStringLiteral("related films"));
        co_await std::move(fill);
        co_return;
    }
    // Awaited so that the copy below sees the refreshed row. If the refresh fails, the recommended
    // films already held are copied.
    co_await getRecommendFilmList();
    if (self)
        videoClips.assign(recommendList.items());
}

QCoro::Task<> PosterWallSdk::getFilmMetaData(QString path)
{
    const QPointer<PosterWallSdk> self(this);
    // Both flags are set before the call, so an error from the film before does not show while
    // this one loads.
    isMetaLoading.set(true);
    isMetaError.set(false);
    auto call = NasPoster::getFilmMetaData(path);
    const auto reply = co_await std::move(call);
    if (!self)
        co_return;
    if (reply.status()) {
        // Reading the reply can throw. Streams and tags are gathered in locals first, so a reply
        // that breaks off half-way leaves the published values unchanged.
        try {
            const SdkMetaData meta = reply.data().metadata();
            std::vector<SdkMetaSteamsItem> video;
            std::vector<SdkMetaSteamsItem> audio;
            for (const SdkMetaSteamsItem &stream : meta.streams()) {
                // A video stream with the mjpeg codec ends up in neither list.
                if (stream.codec_type() == u"video" && stream.codec_name() != u"mjpeg")
                    video.push_back(stream);
                else if (stream.codec_type() == u"audio")
                    audio.push_back(stream);
            }
            QStringList tags;
            for (const Json &tag : reply.data().tags())
                tags.append(tag.is_string() ? QString::fromStdString(tag.get<std::string>()) : QString());
            metaFormat.set(meta.format());
            metaTags = tags;
            videoStreams.assign(std::move(video));
            audioStreams.assign(std::move(audio));
        } catch (const std::exception &error) {
            // Set only when a reply came but could not be read.
            isMetaError.set(true);
            Log::e(QStringLiteral("media information not readable: ") + QString::fromUtf8(error.what()));
        }
    } else {
        // Another film's streams must not show under this film's name.
        logFailure(QStringLiteral("media information"), reply.msg());
        metaFormat.set(SdkMetaFormat());
        metaTags.clear();
        videoStreams.clear();
        audioStreams.clear();
    }
    isMetaLoading.set(false);
}

QCoro::Task<bool> PosterWallSdk::getPackInfoList(qint64 packId, QString oriUrl)
{
    const QPointer<PosterWallSdk> self(this);
    auto call = posterReplyData(self, NasPoster::getPackInfoList(packId), QStringLiteral("episodes"));
    const auto episodes = co_await std::move(call);
    // An empty list counts as failure. packInfoList then still holds the episodes loaded before,
    // so callers must heed the result before using it.
    if (!self || !episodes || episodes->isEmpty())
        co_return false;
    packInfoList.assign(poster::episodesOf(*episodes, oriUrl));
    packFilmList = poster::seriesEntriesOf(*episodes);
    co_return true;
}

std::vector<SdkFilmsDetailList> PosterWallSdk::getFilms(std::vector<SdkFilmsDetailList> films)
{
    return poster::withUltraTags(std::move(films));
}

QString PosterWallSdk::getPosterUrl(const SdkFilmsDetailList &film) const
{
    const QList<SdkFilmDetailImages> posters = film.poster();
    if (posters.isEmpty())
        return {};
    return getImageUrl(posters.first().file(), posters.first().oriUrl());
}

QString PosterWallSdk::getImageUrl(const QString &file, const QString &oriUrl) const
{
    // The device's copy is preferred; the web address serves only when `file` is empty, and the
    // result is empty when both are.
    return file.isEmpty() ? oriUrl : Thumbnail::movieWallPosterUrl(file);
}

QString PosterWallSdk::getMarkImage(const QString &ultraTag)
{
    return poster::markImageOf(ultraTag);
}

QCoro::Task<bool> PosterWallSdk::refreshScrapeList(QString what)
{
    const QPointer<PosterWallSdk> self(this);
    auto call = posterReplyData(self, NasPoster::getScrapeList(), what);
    const auto sources = co_await std::move(call);
    if (!self || !sources)
        co_return false;
    // Filtered into a separate list and assigned in one go, so the hidden folder never appears in
    // scrapeList.
    std::vector<SdkScrapeListData> shown;
    // The partner video-content folder is not the user's to see.
    std::copy_if(sources->begin(), sources->end(), std::back_inserter(shown),
                 [](const auto &source) { return source.absolute_path() != u"/m3u8"; });
    scrapeList.assign(std::move(shown));
    co_return true;
}

QCoro::Task<> PosterWallSdk::getScrapeList()
{
    const QPointer<PosterWallSdk> self(this);
    auto refresh = refreshScrapeList(QStringLiteral("scrape sources"));
    // The wait comes first in the condition, so self is read after it. Polling begins only once a
    // first list has arrived.
    if (co_await std::move(refresh) && self)
        startLoopScrape();
}

void PosterWallSdk::startLoopScrape()
{
    // The repeating timer is bound to this object. Replacing it drops the former one, so a second
    // start does not leave two polls running.
    scrapeTimer = std::make_unique<QObject>();
    Clock::current()->repeat(kScrapePollInterval, scrapeTimer.get(), [this] {
        // Not awaited: the timer's callback returns while the poll is still under way.
        loopScrapeList();
        Log::i(QStringLiteral("scrape poll at ") + QDateTime::currentDateTime().toString(Qt::ISODate));
    });
}

QCoro::Task<> PosterWallSdk::loopScrapeList()
{
    const QPointer<PosterWallSdk> self(this);
    auto refresh = refreshScrapeList(QStringLiteral("scrape poll"));
    // A failed poll changes nothing and leaves the timer running, so the next tick tries again.
    if (!co_await std::move(refresh) || !self)
        co_return;
    // These two run on their own without being awaited, so the check below does not wait for their
    // rows.
    getRecentAddFileList();
    getUnknownFilmList();
    scrapingList.clear();
    // Status 0 and 1 count as still being worked on; sources with any other status do not keep the
    // poll alive.
    std::copy_if(scrapeList.items().begin(), scrapeList.items().end(), std::back_inserter(scrapingList),
                 [](const auto &source) { return source.status() == 0 || source.status() == 1; });
    // The last round: the recommended films are loaded once, now that no source is at work, and
    // the timer is dropped.
    if (scrapingList.empty()) {
        getRecommendFilmList();
        stopLoopScrape();
    }
}

void PosterWallSdk::stopLoopScrape()
{
    // Does nothing when no poll is running, so it may be called at any time.
    scrapeTimer.reset();
}
