/*
 * Adds a path to the device's shares, removes it again and lists the shared entries page by page.
 * Entries are added and removed by path, not by id.
 */
#include "nas_sdk/api/share.h"

#include "nas_sdk/api/nas_call.h"

using namespace Qt::StringLiterals;

using Plain = NasShare::Plain;

QCoro::Task<Plain> NasShare::addToShare(QString path)
{
    return nasCall<QString>(NasRequest::postJson(u"/share/addToShare"_s, Json{{"path", path}}));
}

QCoro::Task<Plain> NasShare::removeFromShare(QString path)
{
    return nasCall<QString>(NasRequest::postJson(u"/share/removeFromShare"_s, Json{{"path", path}}));
}

QCoro::Task<SdkResponse<QList<SdkShareListItem>>> NasShare::getShareFileList(qint64 page, qint64 size)
{
    // The list's data goes through the model's own reader, not through readData.
    return nasCall<QList<SdkShareListItem>>(
        NasRequest::get(u"/share/getShareList"_s, {{u"page"_s, QString::number(page)}, {u"size"_s, QString::number(size)}}),
        SdkShareListItem::getListList);
}
