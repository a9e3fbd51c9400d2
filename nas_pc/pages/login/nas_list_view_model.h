#pragma once

#include "nas_core/observable/observable.h"
#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/struct/user_info.h"

#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class LoginSdk;
class UserRepository;

// The controller of the device list: the devices of a phone number at the
// portal, the sign-in to one of them and the account switch to another one.
class NasListViewModel : public QObject
{
    Q_OBJECT

public:
    NasListViewModel(UserRepository &userRepository, LoginSdk &loginSdk, QObject *parent = nullptr);
    ~NasListViewModel() override;

    // The route arguments.
    QString phoneNo;
    QString captcha;
    QString pwd;
    QString from = QStringLiteral("login"); // "login", "switch" or "resetPwd"

    Observable<QList<SdkNasListSvr>> devices;
    Observable<bool> loading{false};
    // The user record of the last successful device sign-in.
    Observable<std::optional<SdkUserInfo>> userInfo;

    // (Re)loads the devices: on line first, each group newest first. Never throws.
    QCoro::Task<> loadData();

    // Signs in to a device as `name`, the account name of its record: with the
    // verified portal code when there is one, else with the password.
    QCoro::Task<bool> login(QString name);
    // True when the reply signed in and the main page was opened; else one
    // toast, or the reason a password was refused in the password dialog.
    QCoro::Task<bool> loginResponse(SdkResponse<SdkUserInfoModel> reply, QString name);
    // Moves the signed-in account to the device of `device`.
    QCoro::Task<> switchAccount(SdkNasListSvr device);
    QCoro::Task<> switchLoginSuccess(SdkResponse<SdkUserInfoModel> reply);

    UserRepository &userRepository() const { return m_userRepository; }
    LoginSdk &loginSdk() const { return m_loginSdk; }

private:
    QCoro::Task<> switchWithCode(SdkNasListSvr device, QString code);

    UserRepository &m_userRepository;
    LoginSdk &m_loginSdk;
};
