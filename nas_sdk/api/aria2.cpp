/*
 * Turns each downloader call into one request below "/aria2/" and hands it to nasCall(), whose
 * type argument names the expected payload. Listing and controlling tasks are GET requests with
 * their arguments in the query; retrying and creating tasks are POST requests with a JSON body.
 */
#include "nas_sdk/api/aria2.h"

#include "nas_sdk/api/api_json.h"
#include "nas_sdk/api/nas_call.h"

using namespace Qt::StringLiterals;

using Plain = NasAria2::Plain;

namespace {

// Shared by the calls that answer with a plain string: pause(u"7"_s) becomes GET /aria2/pause with
// gid=7 in the query. It is not a coroutine itself; it builds the whole request and returns
// nasCall()'s task.
QCoro::Task<Plain> taskCall(const QString &call, QueryList query = {})
{
    return nasCall<QString>(NasRequest::get(u"/aria2/"_s + call, std::move(query)));
}

} // namespace

QCoro::Task<SdkResponse<SdkTotalList<SdkAria2ListItem>>> NasAria2::getAria2List(QString type)
{
    // Asks for a single page of 9999 entries instead of paging through the list.
    return nasCall<SdkTotalList<SdkAria2ListItem>>(
        NasRequest::get(u"/aria2/getList"_s, {{u"page"_s, u"0"_s}, {u"size"_s, u"9999"_s}, {u"type"_s, type}}));
}

QCoro::Task<Plain> NasAria2::pauseAll()
{
    return taskCall(u"pauseAll"_s);
}

QCoro::Task<Plain> NasAria2::unpauseAll()
{
    return taskCall(u"unpauseAll"_s);
}

QCoro::Task<Plain> NasAria2::pause(QString gid)
{
    return taskCall(u"pause"_s, {{u"gid"_s, gid}});
}

QCoro::Task<Plain> NasAria2::unpause(QString gid)
{
    return taskCall(u"unpause"_s, {{u"gid"_s, gid}});
}

QCoro::Task<Plain> NasAria2::remove(QString gid)
{
    return taskCall(u"remove"_s, {{u"gid"_s, gid}});
}

QCoro::Task<Plain> NasAria2::removeDownloadResult(QString gid)
{
    return taskCall(u"removeDownloadResult"_s, {{u"gid"_s, gid}});
}

QCoro::Task<Plain> NasAria2::purgeDownloadResult()
{
    return taskCall(u"purgeDownloadResult"_s);
}

QCoro::Task<SdkResponse<SdkAria2RetryDownloadTaskData>> NasAria2::retryDownloadTask(QString uname, QString gid)
{
    return nasCall<SdkAria2RetryDownloadTaskData>(
        NasRequest::postJson(u"/aria2/retryDownloadTask"_s, Json{{"uname", uname}, {"gid", gid}}));
}

QCoro::Task<SdkResponse<QList<SdkAria2CreateTaskBackResultData>>> NasAria2::createTasks(QString uname,
                                                                                         QStringList uris)
{
    // The payload is a list and not a single struct, so getTaskResultList is passed along to
    // decode it.
    return nasCall<QList<SdkAria2CreateTaskBackResultData>>(
        NasRequest::postJson(u"/aria2/createTasks"_s, Json{{"uname", uname}, {"uris", jsonList(uris)}}),
        SdkAria2CreateTaskBackResultData::getTaskResultList);
}

QCoro::Task<SdkResponse<SdkPikpakCreateResultData>> NasAria2::createPikpakTask(QString uname,
                                                                               std::optional<QString> dlink,
                                                                               std::optional<QString> torrentsBase64,
                                                                               bool force)
{
    // An absent link or torrent leaves its key out of the body, while uname and force are always
    // sent. With only the link "magnet:x" for user "a" the body holds uname "a", dlink "magnet:x"
    // and force false.
    return nasCall<SdkPikpakCreateResultData>(NasRequest::postJson(u"/aria2/createPikPakTasks"_s,
                                                                   withoutAbsent({{"uname", uname},
                                                                                  {"dlink", optionalJson(dlink)},
                                                                                  {"torrents_base64", optionalJson(torrentsBase64)},
                                                                                  {"force", force}})));
}
