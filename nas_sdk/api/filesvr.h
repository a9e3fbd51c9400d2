#pragma once

// The device's Samba file service and the signed-in user's Samba account.
#include "nas_sdk/struct/samba_detail.h"

#include <qcoro/qcorotask.h>

#include <QList>

class NasFileSvr
{
public:
    static QCoro::Task<SdkResponse<SdkSambaDetail>> getSambaStatus();
    static QCoro::Task<SdkResponse<QString>> startSambaService();
    static QCoro::Task<SdkResponse<QString>> stopSambaService();
    static QCoro::Task<SdkResponse<QString>> delSambaAccount();
    // pwd: the Samba password the user typed; the page reads the first element.
    static QCoro::Task<SdkResponse<QList<SdkSambaDetail>>> addSambaAccount(QString pwd);
    static QCoro::Task<SdkResponse<QList<SdkSambaDetail>>> updateSambaPassword(QString pwd);
};
