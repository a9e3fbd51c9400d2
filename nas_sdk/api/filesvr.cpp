/*
 * Reads, starts and stops the device's Samba service and manages its account, each method handing
 * one request to nasCall.
 */
#include "nas_sdk/api/filesvr.h"

#include "nas_sdk/api/nas_call.h"

QCoro::Task<SdkResponse<SdkSambaDetail>> NasFileSvr::getSambaStatus()
{
    return nasCall<SdkSambaDetail>(NasRequest::get(QStringLiteral("/filesvr/getSambaStatus")));
}

QCoro::Task<SdkResponse<QString>> NasFileSvr::startSambaService()
{
    return nasCall<QString>(NasRequest::get(QStringLiteral("/filesvr/startSambaService")));
}

QCoro::Task<SdkResponse<QString>> NasFileSvr::stopSambaService()
{
    return nasCall<QString>(NasRequest::get(QStringLiteral("/filesvr/stopSambaService")));
}

QCoro::Task<SdkResponse<QString>> NasFileSvr::delSambaAccount()
{
    return nasCall<QString>(NasRequest::get(QStringLiteral("/filesvr/delSambaAccount")));
}

QCoro::Task<SdkResponse<QList<SdkSambaDetail>>> NasFileSvr::addSambaAccount(QString pwd)
{
    // The password travels in the JSON body, not in the URL. getSambaList reads the reply, because
    // the result here is a list and not the single record that getSambaStatus returns.
    return nasCall<QList<SdkSambaDetail>>(
        NasRequest::postJson(QStringLiteral("/filesvr/addSambaAccount"), Json{{"pwd", pwd}}), &SdkSambaDetail::getSambaList);
}

QCoro::Task<SdkResponse<QList<SdkSambaDetail>>> NasFileSvr::updateSambaPassword(QString pwd)
{
    // Same body and same reader as addSambaAccount; only the path tells the device to change an
    // existing password.
    return nasCall<QList<SdkSambaDetail>>(
        NasRequest::postJson(QStringLiteral("/filesvr/updateSambaPassword"), Json{{"pwd", pwd}}),
        &SdkSambaDetail::getSambaList);
}
