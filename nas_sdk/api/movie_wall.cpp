/*
 * Wraps the device's /moviewall endpoints as static methods that build one request each and hand
 * it to nasCall, which sends it and decodes the reply envelope. No method is a coroutine itself:
 * each returns nasCall's task, and its arguments are already copied into the request by then.
 * Lists with their own model reader pass it explicitly; the other calls rely on the default
 * readData. Calls that return Plain give the reply's data as text.
 */
#include "nas_sdk/api/movie_wall.h"

#include "nas_sdk/api/api_json.h"
#include "nas_sdk/api/nas_call.h"

using namespace Qt::StringLiterals;

using Plain = NasPoster::Plain;

QCoro::Task<SdkResponse<SdkFilmData>> NasPoster::getFilmList(qint64 page, qint64 size, FilmListFilter filter)
{
    // An unset filter is left out of the body, while a set one is sent even when it is 0 or false.
    // Page 1, size 20 and status 2 alone give a body with just page, size and status.
    return nasCall<SdkFilmData>(NasRequest::postJson(u"/moviewall/getFilmList"_s,
                                                     withoutAbsent({{"page", page},
                                                                    {"size", size},
                                                                    {"status", optionalJson(filter.status)},
                                                                    {"type", optionalJson(filter.type)},
                                                                    {"favorite", optionalJson(filter.favorite)},
                                                                    {"play_history", optionalJson(filter.play_history)},
                                                                    {"tag", optionalJson(filter.tag)},
                                                                    {"orderby", optionalJson(filter.orderby)}})));
}

QCoro::Task<SdkResponse<QList<SdkFilmsDetailList>>> NasPoster::getFilmsDetail(QList<qint64> fileIds)
{
    // All ids travel in one request. The explicit reader replaces readData, so SdkFilmsDetailList
    // decides how the data value becomes a list.
    return nasCall<QList<SdkFilmsDetailList>>(
        NasRequest::postJson(u"/moviewall/getFilmsDetail"_s, Json{{"file_idL", jsonList(fileIds)}}),
        SdkFilmsDetailList::getFilmsDetailList);
}

QCoro::Task<SdkResponse<QList<SdkFilmsDetailList>>> NasPoster::getPackInfoList(qint64 packId)
{
    // Uses the same reader as getFilmsDetail, so both calls give callers the same element type and
    // a change to that reader affects both.
    return nasCall<QList<SdkFilmsDetailList>>(
        NasRequest::postJson(u"/moviewall/getPackInfo"_s, Json{{"pack_id", packId}}),
        SdkFilmsDetailList::getFilmsDetailList);
}

QCoro::Task<SdkResponse<QList<SdkContentTagListData>>> NasPoster::getTagList()
{
    return nasCall<QList<SdkContentTagListData>>(NasRequest::get(u"/moviewall/getTagList"_s),
                                                 SdkContentTagListData::getTagList);
}

QCoro::Task<SdkResponse<SdkFilmMetaData>> NasPoster::getFilmMetaData(QString absolutePath)
{
    // No reader is passed, so readData picks SdkFilmMetaData's fromJson if it has one and its
    // constructor from the value otherwise.
    return nasCall<SdkFilmMetaData>(
        NasRequest::postJson(u"/moviewall/getFilmMetaData"_s, Json{{"absolute_path", absolutePath}}));
}

QCoro::Task<Plain> NasPoster::handleFavorite(QList<qint64> fileIds, QString action)
{
    // The action text goes out unchecked against the two values named in the header, and it
    // applies to the whole id list.
    return nasCall<QString>(NasRequest::postJson(u"/moviewall/handleFavorite"_s,
                                                 Json{{"file_idL", jsonList(fileIds)}, {"action", action}}));
}

QCoro::Task<Plain> NasPoster::saveProgress(QString absolutePath, qint64 playPos)
{
    // The film is identified by its path, as in getFilmMetaData, and not by the file id that
    // handleFavorite takes.
    return nasCall<QString>(NasRequest::postJson(u"/moviewall/saveProgress"_s,
                                                 Json{{"absolute_path", absolutePath}, {"play_pos", playPos}}));
}

QCoro::Task<SdkResponse<QList<SdkScrapeListData>>> NasPoster::getScrapeList()
{
    return nasCall<QList<SdkScrapeListData>>(NasRequest::get(u"/moviewall/getScrapeList"_s),
                                             SdkScrapeListData::getScrapeListList);
}

QCoro::Task<SdkResponse<SdkStartScrapeData>> NasPoster::startScrape(QString absolutePath, QString storageType,
                                                                    QString language,
                                                                    std::optional<QString> storage_user,
                                                                    std::optional<QString> name)
{
    // Only storage_user and name may be missing from the body; the other members are sent on each
    // call, with force fixed at 0.
    return nasCall<SdkStartScrapeData>(NasRequest::postJson(u"/moviewall/startScrape"_s,
                                                            withoutAbsent({{"absolute_path", absolutePath},
                                                                           {"storage_type", storageType},
                                                                           {"storage_user", optionalJson(storage_user)},
                                                                           {"name", optionalJson(name)},
                                                                           {"force", 0},
                                                                           {"language", language}})));
}

QCoro::Task<Plain> NasPoster::checkScrape()
{
    // The id list is sent as an empty array and not omitted, so this call names no particular
    // task.
    return nasCall<QString>(NasRequest::postJson(u"/moviewall/checkScrape"_s, Json{{"task_idL", Json::array()}}));
}

QCoro::Task<Plain> NasPoster::removeScrape(QList<qint64> taskIds)
{
    return nasCall<QString>(NasRequest::postJson(u"/moviewall/removeScrape"_s, Json{{"task_idL", jsonList(taskIds)}}));
}
