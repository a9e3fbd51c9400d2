/*
 * Reads saved messages page by page and removes them by id, each with one request through nasCall.
 */
#include "nas_sdk/api/wx_robot.h"

#include "nas_sdk/api/nas_call.h"

QCoro::Task<SdkResponse<SdkTotalList<SdkWxMsgListItem>>> NasWxRobot::getWxMsgList(qint64 page, qint64 size)
{
    return nasCall<SdkTotalList<SdkWxMsgListItem>>(NasRequest::get(
        QStringLiteral("/doveri/getList"),
        {{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("size"), QString::number(size)}, {QStringLiteral("type"), QStringLiteral("all")}}));
}

QCoro::Task<SdkResponse<QString>> NasWxRobot::removeMsg(QList<qint64> itemIds)
{
    // Starts as an array, so an empty id list is sent as [] and not as null.
    Json ids = Json::array();
    for (qint64 id : itemIds)
        ids.push_back(id);
    return nasCall<QString>(NasRequest::postJson(QStringLiteral("/doveri/removeMsg"), Json{{"msg_idL", ids}}));
}
