/*
 * Declares two static calls with no shared state: one reads a page of messages, the other removes
 * messages.
 */
#pragma once

// Messages saved by the device's chat robot.
#include "nas_sdk/struct/total_list.h"
#include "nas_sdk/struct/wx_msg.h"

#include <qcoro/qcorotask.h>

#include <QList>

class NasWxRobot
{
public:
    static QCoro::Task<SdkResponse<SdkTotalList<SdkWxMsgListItem>>> getWxMsgList(qint64 page, qint64 size);
    static QCoro::Task<SdkResponse<QString>> removeMsg(QList<qint64> itemIds);
};
