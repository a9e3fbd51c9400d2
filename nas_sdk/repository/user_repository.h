#pragma once

#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/database/table/user_table.h"
#include "nas_sdk/struct/user_info.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include <QWebSocket>

// The optional values of a sign-in, as NasUser::login sends them.
struct LoginOptions
{
    std::optional<QString> captcha;
    std::optional<QString> nasSn;
    std::optional<QString> session; // the mobile session handed over by a QR sign-in
    std::optional<QString> svrmodeCaptcha;
    std::optional<QString> svrmodeDomain;
};

// The session state of the main thread, one for the whole run: the signed-in
// user's record as the task store holds it, what the pages derive from it,
// the device's user list, sign-in and sign-out, the QR sign-in code with its
// expiry timer and socket, and the device-event socket. Each observable value
// announces its changes with its own signal.
class UserRepository : public QObject
{
    Q_OBJECT
public:
    static constexpr int qrLifetimeSeconds = 60;
    // Below this many megabytes left, the disk counts as nearly full (200 GB).
    static constexpr qint64 nearFullMegabytes = 204800;

    UserRepository();
    ~UserRepository() override;

    // Loads the stored user, then follows the user row.
    QCoro::Task<> init();

    // Observable values.
    const std::optional<SdkUserInfo> &userInfo() const { return m_userInfo; }
    const QString &newNickName() const { return m_newNickName; }
    void setNewNickName(QString nickName);
    const QString &qrCodeUrl() const { return m_qrCodeUrl; }
    bool qrExpired() const { return m_qrExpired; }
    const QList<SdkUserMemberInfo> &memberList() const { return m_memberList; }
    const QList<SdkUserMemberInfo> &userList() const { return m_userList; }

    // Plain state.
    int qrSeconds() const { return m_qrSeconds; }
    bool qrTimerRunning() const { return m_qrTimer != nullptr; }
    QWebSocket *qrSocket() const { return m_qrSocket; }
    const std::optional<QString> &loginSid() const { return m_loginSid; }
    QWebSocket *deviceSocket() const { return m_deviceSocket; }

    // Derived from userInfo(); the values without a user in comments.
    bool isLogin() const { return m_userInfo.has_value(); } // false
    QString uname() const;                                   // ""
    QString sid() const;                                     // ""
    QString sn() const;                                      // ""
    QString nickName() const;                                // ""
    QString nasModel() const;                                // ""
    QString syncStatus() const;                              // ""
    qint64 status() const;                                   // -1
    bool isDiskFull() const;                                 // false
    // The device owner's account is named "U1000".
    bool isAdminUser() const;
    bool isK7Nas() const;
    QString currentUsedBytes() const;
    QString totalBytes() const;
    QString currentFreeBytes() const;
    QString totalUsedBytes() const;
    bool isDiskHalf() const;
    bool isDiskNearFull() const;
    // The used share of the disk, at least 0.05; 0 without a size.
    double getTotalPercent() const;
    // The profile photo on the current server with the session; "" without a user.
    QString getUserLogoUri() const;

    // Megabytes as "1023MB", "1.50GB" or "1.00TB".
    static QString getHumanBytes(qint64 megabytes);

    // Loads the device's users into userList and memberList (users without
    // administrators); a failure is logged and leaves both as they were.
    QCoro::Task<> getUserList();
    // Local changes of memberList after the device accepted them.
    void removeMember(const QString &phone);
    void setMemberMemo(const QString &phone, const QString &memo);

    // Signs in; on status true with a user record, stores it as the current
    // user and records whether a portal phone code was used. The reply either way.
    QCoro::Task<SdkResponse<SdkUserInfoModel>> login(QString name, QString passwordDigest, LoginOptions options = {});
    // Closes the device-event socket and ends the session.
    QCoro::Task<> logout();
    // Moves the session to `next`, the account that a switch signed in: stores
    // it as the current user, then ends the session it replaces on the device
    // that held it. The user row goes from one account to the other without a
    // gap, so nothing that watches it sees a sign-out. False when `next` could
    // not be stored; the replaced session then stays as it was.
    QCoro::Task<bool> switchTo(SdkUserInfo next);
    // Whether the current user signed in with a portal phone code.
    QCoro::Task<bool> isCaptchaLogin();

    // Fetches a new QR code, restarts its expiry timer and opens its socket;
    // the socket of the code it replaces is closed. Nothing while a user is
    // signed in: a QR sign-in would replace that session.
    QCoro::Task<> handleScan();
    // Gives the QR sign-in up: stops the expiry count, closes the socket and
    // forgets the code, also one still being fetched.
    void closeQrSignIn();
    // Opens the QR sign-in socket (ws or wss only); completes once it is open
    // or has failed, failures being swallowed.
    QCoro::Task<> initWebSocket(QString wsUrl);
    void startTimer();
    void resetTimer();
    // Opens the device-event socket of the signed-in user; nothing without one.
    void initWebSocketFunction();

Q_SIGNALS:
    void userInfoChanged();
    void newNickNameChanged();
    void qrCodeUrlChanged();
    void qrExpiredChanged();
    void memberListChanged();
    void userListChanged();

private:
    void setUserInfo(const std::optional<UserData> &row);
    void setQrExpired(bool expired);
    void onQrTick();
    // Closes the socket of the code being replaced or given up; what it still
    // delivers is ignored.
    void dropQrSocket();
    void closeDeviceSocket();
    QCoro::Task<> onQrMessage(QWebSocket *socket, QString text);
    void onDeviceMessage(const QString &text);
    qint64 usedMegabytes() const;
    qint64 totalMegabytes() const;
    qint64 freeMegabytes() const;

    std::optional<SdkUserInfo> m_userInfo;
    QString m_newNickName;
    QString m_qrCodeUrl;
    std::unique_ptr<QObject> m_qrTimer;
    int m_qrSeconds = 0;
    bool m_qrExpired = false;
    // Counts the give-ups of the QR sign-in; a code fetched across one is dropped.
    quint64 m_qrRound = 0;
    QPointer<QWebSocket> m_qrSocket;
    std::optional<QString> m_loginSid;
    QList<SdkUserMemberInfo> m_memberList;
    QList<SdkUserMemberInfo> m_userList;
    QPointer<QWebSocket> m_deviceSocket;
    std::unique_ptr<QueryWatch<std::optional<UserData>>> m_userWatch;
};
