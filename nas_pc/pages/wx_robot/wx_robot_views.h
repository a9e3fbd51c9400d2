#pragma once

#include "nas_pc/pages/wx_robot/wx_robot_view_model.h"

#include <QWidget>

class WxRobotSdk;

// "mm:ss" of a duration in seconds; minutes are not capped (3725 is "62:05").
QString wxDuration(qint64 seconds);

// Text with its web and e-mail addresses as links, written as in the text.
QString wxLinkifiedText(const QString &text);

// The view of one message by its kind; an empty box for kinds the client
// does not know. `index` is the message's place in the page's list.
QWidget *newWxMessageView(const WxMessage &message, int index, WxRobotSdk &sdk, QWidget *parent);
