#pragma once

// Calls about the signed-in user and the device's accounts, sign-in and sign-out.
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/struct/object.h"
#include "nas_sdk/struct/total_list.h"
#include "nas_sdk/struct/user_info.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class NasUser
{
public:
    using Plain = SdkResponse<QString>;

    // server: empty for the current server, else a base such as
    // "https://portal.example/hollvue" that replaces it.
    static QCoro::Task<SdkResponse<SdkUserInfo>> getInfo(QString server = {});
    // The probe of one address; the raw reply (query t: microseconds since the epoch).
    static QCoro::Task<NasReply> isHomeNas(QString server = {});

    static QCoro::Task<SdkResponse<QList<SdkUserMemberInfo>>> getUserList();
    static QCoro::Task<SdkResponse<SdkTotalList<SdkListDev>>> getTerminalList();
    static QCoro::Task<Plain> removeUser(QString phoneNo, QString pwdMd5);
    static QCoro::Task<Plain> uploadPhoto(QByteArray image);
    // With a device serial the device is addressed by it alone.
    static QCoro::Task<SdkResponse<SdkCaptchaData>> getCaptcha(QString phoneNo,
                                                                std::optional<QString> nasSn = std::nullopt);
    static QCoro::Task<SdkResponse<SdkUserInfoModel>> login(QString name, QString pwdMd5,
                                                            std::optional<QString> captcha = std::nullopt,
                                                            std::optional<QString> nasSn = std::nullopt,
                                                            std::optional<QString> mobileSession = std::nullopt,
                                                            std::optional<QString> svrmodeCaptcha = std::nullopt,
                                                            std::optional<QString> svrmodeDomain = std::nullopt);
    static QCoro::Task<SdkResponse<SdkLoginBarcodeInfo>> getLoginBarcodeInfo();
    // Ends `session` on the device (at `server`, as for getInfo) and leaves
    // the stored user alone: the sign-out of an account switch.
    static QCoro::Task<Plain> endSession(SdkUserInfo session, QString server = {});
    // Clears the signed-in user, then ends the session on the device.
    static QCoro::Task<Plain> logout();
    // Over a client of its own: fails on transport errors and statuses outside 2xx.
    static QCoro::Task<SdkResponse<SdkUserInfoModel>> switchLogin(QString name, QString fromNas, QString toNas,
                                                                  QString fromSid, std::optional<QString> captcha,
                                                                  QString nasSn);
    static QCoro::Task<Plain> resetPwd(QString phoneNo, QString captcha, QString newPwdMd5, QString nasSn);
    static QCoro::Task<Plain> modifyNickname(QString nickName);
    static QCoro::Task<SdkResponse<SdkUserAdd>> modifyPhoneNo(QString phoneNo, QString captcha);
    static QCoro::Task<SdkResponse<SdkUserAdd>> addUser(QString phoneNo, QString pwdMd5, QString memo);
    static QCoro::Task<Plain> modifyPwd(QString newPwdMd5, QString oldPwdMd5);
    static QCoro::Task<Plain> modifyUserMemo(QString phoneNo, QString memo);
    static QCoro::Task<Plain> deForbidUser(QString phoneNo, QString pwdMd5);
    static QCoro::Task<Plain> forbidUser(QString phoneNo, QString pwdMd5);

    // MD5 applied twice, each time to the lower-case hexadecimal text of the
    // previous digest: the password digest of sign-in and password reset.
    static QString md5sum(const QString &text);
};
