#pragma once

// The movie library (poster wall): films, details, tags, metadata, favourites,
// play progress and scrape sources.
#include "nas_sdk/struct/movie_wall.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

// The optional filters of NasPoster::getFilmList; each is sent only when given.
struct FilmListFilter
{
    std::optional<qint64> status;   // 2 scraped, 5 without a match
    std::optional<qint64> type;     // 0 or 2
    std::optional<qint64> favorite; // 1 for favourites
    std::optional<bool> play_history;
    std::optional<QString> tag;
    std::optional<qint64> orderby; // 1 for the recommended order
};

class NasPoster
{
public:
    using Plain = SdkResponse<QString>;

    static QCoro::Task<SdkResponse<SdkFilmData>> getFilmList(qint64 page, qint64 size, FilmListFilter filter = {});
    static QCoro::Task<SdkResponse<QList<SdkFilmsDetailList>>> getFilmsDetail(QList<qint64> fileIds);
    static QCoro::Task<SdkResponse<QList<SdkFilmsDetailList>>> getPackInfoList(qint64 packId);
    static QCoro::Task<SdkResponse<QList<SdkContentTagListData>>> getTagList();
    static QCoro::Task<SdkResponse<SdkFilmMetaData>> getFilmMetaData(QString absolutePath);
    // action "add" or "remove".
    static QCoro::Task<Plain> handleFavorite(QList<qint64> fileIds, QString action);
    static QCoro::Task<Plain> saveProgress(QString absolutePath, qint64 playPos);
    static QCoro::Task<SdkResponse<QList<SdkScrapeListData>>> getScrapeList();
    // storageType "local" or "Mobile139"; a cloud source also names its account and name.
    static QCoro::Task<SdkResponse<SdkStartScrapeData>> startScrape(QString absolutePath, QString storageType,
                                                                     QString language,
                                                                     std::optional<QString> storage_user = std::nullopt,
                                                                     std::optional<QString> name = std::nullopt);
    static QCoro::Task<Plain> checkScrape();
    static QCoro::Task<Plain> removeScrape(QList<qint64> taskIds);
};
