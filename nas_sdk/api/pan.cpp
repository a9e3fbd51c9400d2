/*
 * Wraps the device's /pan endpoints for cloud accounts, directory listings and download tasks,
 * each method building one request for nasCall. The place of panType differs by endpoint: the
 * account queries, listings and createDownloadTask put it in the URL query, while panInit,
 * panLogout and the calls that start, stop, remove or clear tasks put it in the JSON body. Task
 * changes answer with Plain, the reply's data as text.
 */
#include "nas_sdk/api/pan.h"

#include "nas_sdk/api/api_json.h"
#include "nas_sdk/api/nas_call.h"

using namespace Qt::StringLiterals;

using Plain = NasCloud::Plain;

namespace {

// Turns an empty or null string into an absent value, so that withoutAbsent drops its member from
// the body.
std::optional<Json> unlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<Json>(text);
}

} // namespace

QCoro::Task<SdkResponse<SdkPanGlobalData>> NasCloud::getGlobalInfo(QString uname)
{
    return nasCall<SdkPanGlobalData>(NasRequest::get(u"/pan/getGlobalInfo"_s, {{u"uname"_s, uname}}));
}

QCoro::Task<SdkResponse<SdkPanUserInfoData>> NasCloud::getUserInfo(QString panType)
{
    return nasCall<SdkPanUserInfoData>(NasRequest::get(u"/pan/getUserInfo"_s, {{u"panType"_s, panType}}));
}

QCoro::Task<SdkResponse<SdkLoginData>> NasCloud::getLoginUrl(QString panType)
{
    return nasCall<SdkLoginData>(NasRequest::get(u"/pan/getLoginUrl"_s, {{u"panType"_s, panType}}));
}

QCoro::Task<Plain> NasCloud::panInit(QString panType, QString accessToken, QString uuid)
{
    // With panType "Baidu" and only an access token, the body holds panType and access_token and
    // no uuid member.
    return nasCall<QString>(NasRequest::postJson(
        u"/pan/panInit"_s,
        withoutAbsent({{"panType", panType}, {"access_token", unlessEmpty(accessToken)}, {"uuid", unlessEmpty(uuid)}})));
}

QCoro::Task<Plain> NasCloud::panLogout(QString panType)
{
    return nasCall<QString>(NasRequest::postJson(u"/pan/panLogout"_s, Json{{"panType", panType}}));
}

QCoro::Task<SdkResponse<QList<SdkPosterPanList>>> NasCloud::getBoundPanList()
{
    // The method name and the endpoint differ: the list of bound drives comes from /pan/panList.
    return nasCall<QList<SdkPosterPanList>>(NasRequest::get(u"/pan/panList"_s), SdkPosterPanList::getPanList);
}

QCoro::Task<SdkResponse<SdkPanData>> NasCloud::getDirList(QString dir, QString panType, qint64 page)
{
    // The page size is fixed at 100, so a caller that pages through a directory must count in
    // steps of 100 entries. Paging goes in the body and the drive in the query.
    return nasCall<SdkPanData>(NasRequest::postJson(u"/pan/getDirList"_s,
                                                    Json{{"page", page}, {"size", 100}, {"dir", dir}},
                                                    {{u"panType"_s, panType}}));
}

QCoro::Task<SdkResponse<SdkPanFileInfo>> NasCloud::getFileInfo(QString fsId)
{
    // The drive is fixed in the query, so an fs_id from another drive type does not belong here.
    return nasCall<SdkPanFileInfo>(
        NasRequest::postJson(u"/pan/getFileInfo"_s, Json{{"fs_id", fsId}}, {{u"panType"_s, u"Mobile139"_s}}));
}

QCoro::Task<Plain> NasCloud::createDownloadTask(QString dstDir, QString panType, QList<PathInfoL> pathInfos)
{
    // Starting from an explicit array makes an empty pathInfos go out as [] and not as null.
    Json infos = Json::array();
    for (const PathInfoL &info : pathInfos)
        infos.push_back(info.toJson());
    return nasCall<QString>(NasRequest::postJson(u"/pan/createDownloadTask"_s,
                                                 Json{{"dst_dir", dstDir}, {"pathInfoL", std::move(infos)}},
                                                 {{u"panType"_s, panType}}));
}

QCoro::Task<SdkResponse<SdkPanTaskData>> NasCloud::getTaskList(qint64 page, QString panType, QString status)
{
    // Query values are text, hence the conversion of page. The size is again 100, as a separate
    // literal from the one in getDirList.
    return nasCall<SdkPanTaskData>(NasRequest::get(u"/pan/getTaskList"_s, {{u"status"_s, status},
                                                                          {u"panType"_s, panType},
                                                                          {u"size"_s, u"100"_s},
                                                                          {u"page"_s, QString::number(page)}}));
}

QCoro::Task<Plain> NasCloud::startTasks(QString panType, QList<qint64> taskIds, bool allStoppedTasks,
                                        bool allFailedTasks)
{
    // Both flags are sent even when false. With their defaults the request names only the listed
    // ids; a flag widens it to a whole group, and the id list may then be empty.
    return nasCall<QString>(NasRequest::postJson(u"/pan/startTasks"_s, Json{{"task_idL", jsonList(taskIds)},
                                                                           {"panType", panType},
                                                                           {"allStoppedTasks", allStoppedTasks},
                                                                           {"allFailedTasks", allFailedTasks}}));
}

QCoro::Task<Plain> NasCloud::stopTasks(QString panType, QList<qint64> taskIds, bool allWaitingTasks)
{
    return nasCall<QString>(NasRequest::postJson(
        u"/pan/stopTasks"_s,
        Json{{"task_idL", jsonList(taskIds)}, {"allWaitingTasks", allWaitingTasks}, {"panType", panType}}));
}

QCoro::Task<Plain> NasCloud::removeTasks(QString panType, QList<qint64> taskIds, CloudRemoveAll all)
{
    // The five flags are copied one by one, so a new field in CloudRemoveAll has no effect until
    // it is added here too. The default value sends all five as false, leaving only the listed
    // ids.
    return nasCall<QString>(NasRequest::postJson(u"/pan/removeTasks"_s, Json{{"task_idL", jsonList(taskIds)},
                                                                            {"panType", panType},
                                                                            {"allRunningTasks", all.allRunningTasks},
                                                                            {"allWaitingTasks", all.allWaitingTasks},
                                                                            {"allStoppedTasks", all.allStoppedTasks},
                                                                            {"allFailedTasks", all.allFailedTasks},
                                                                            {"allFinishedTasks", all.allFinishedTasks}}));
}

QCoro::Task<Plain> NasCloud::clearTakes(QString panType)
{
    // No ids or flags are sent: the drive type alone sets the scope, unlike in removeTasks.
    return nasCall<QString>(NasRequest::postJson(u"/pan/clearTasks"_s, Json{{"panType", panType}}));
}
