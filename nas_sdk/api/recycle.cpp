/*
 * Lists, restores and deletes recycle bin entries. getAll is paged through the query, while
 * restore and remove name their entries by id in a JSON body.
 */
#include "nas_sdk/api/recycle.h"

#include "nas_sdk/api/api_json.h"
#include "nas_sdk/api/nas_call.h"

using namespace Qt::StringLiterals;

using Plain = NasRecycle::Plain;

QCoro::Task<SdkResponse<SdkTotalList<SdkRecycleAllItem>>> NasRecycle::getAll(qint64 page, qint64 size)
{
    return nasCall<SdkTotalList<SdkRecycleAllItem>>(NasRequest::get(
        u"/recycle/getAll"_s, {{u"page"_s, QString::number(page)}, {u"size"_s, QString::number(size)}}));
}

QCoro::Task<Plain> NasRecycle::restore(QString dstDir, QList<qint64> recycleIds)
{
    // One destination directory serves all the listed ids.
    return nasCall<QString>(NasRequest::postJson(u"/recycle/restore"_s,
                                                 Json{{"dst_dir", dstDir}, {"recycle_idL", jsonList(recycleIds)}}));
}

QCoro::Task<Plain> NasRecycle::remove(QList<qint64> recycleIds)
{
    return nasCall<QString>(NasRequest::postJson(u"/recycle/rm"_s, Json{{"recycle_idL", jsonList(recycleIds)}}));
}

QCoro::Task<Plain> NasRecycle::clearAll()
{
    // Takes no ids and has no confirmation step, so any such question belongs in the caller.
    return nasCall<QString>(NasRequest::get(u"/recycle/clearAll"_s));
}
