#pragma once

// The portal's signed phone tools: the devices of a phone number, sending a
// phone code and checking it.
#include "nas_sdk/struct/object.h"
#include "nas_sdk/struct/user_info.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

class NasQuelbarTools
{
public:
    // The number is sent with every blank removed.
    static QCoro::Task<SdkResponse<QList<SdkNasListSvr>>> getNasListByPhone(QString phoneNo);
    static QCoro::Task<SdkResponse<SdkCaptchaData>> getCaptchaSvr(QString phoneNo);
    static QCoro::Task<SdkResponse<SdkVerifyCaptcha>> phoneVerifyCaptchaSvr(QString phoneNo, QString captcha);
};
