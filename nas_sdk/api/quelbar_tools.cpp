/*
 * Calls the portal's phone tools through signedToolRequest, taking a fresh timestamp for each body
 * so that the signature covers it too.
 */
#include "nas_sdk/api/quelbar_tools.h"

#include "nas_sdk/api/nas_call.h"

#include <QRegularExpression>

QCoro::Task<SdkResponse<QList<SdkNasListSvr>>> NasQuelbarTools::getNasListByPhone(QString phoneNo)
{
    // Must run before the body is built and signed; "12 34" becomes "1234". The parameter is a
    // copy, so the caller's string stays as it was.
    phoneNo.remove(QRegularExpression(QStringLiteral("\\s")));
    return nasCall<QList<SdkNasListSvr>>(
        signedToolRequest(QStringLiteral("getNasListByPhone"), Json{{"phone_no", phoneNo}, {"timestamp", toolTimestamp()}}),
        &SdkNasListSvr::getNasListSvr);
}

QCoro::Task<SdkResponse<SdkCaptchaData>> NasQuelbarTools::getCaptchaSvr(QString phoneNo)
{
    // The number is sent exactly as passed, with no blanks removed.
    return nasCall<SdkCaptchaData>(signedToolRequest(
        QStringLiteral("getCaptcha_svr"),
        Json{{"phone_no", phoneNo}, {"timestamp", toolTimestamp()}, {"company_name", "vqk"}}));
}

QCoro::Task<SdkResponse<SdkVerifyCaptcha>> NasQuelbarTools::phoneVerifyCaptchaSvr(QString phoneNo, QString captcha)
{
    return nasCall<SdkVerifyCaptcha>(signedToolRequest(
        QStringLiteral("phoneCaptchaValid_svr"),
        Json{{"phone_no", phoneNo}, {"captcha", captcha}, {"timestamp", toolTimestamp()}}));
}
