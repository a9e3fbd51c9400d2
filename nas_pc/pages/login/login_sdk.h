#pragma once

#include "nas_core/observable/observable.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Locator;
class QrSignInOutcome;
class UserRepository;

// The controller of the sign-in flow: the state that the sign-in panels, the
// new-device verification, the device list and the password reset share, and
// the two requests for a one-time SMS code (the portal's sign-in code and a
// device's own code). Turns the portal's rate-limit wording into toasts.
class LoginSdk : public QObject
{
    Q_OBJECT

public:
    // The sign-in panels of the tab row.
    static constexpr int kCodeTab = 0;
    static constexpr int kAccountTab = 1;
    static constexpr int kQrTab = 2;

    explicit LoginSdk(UserRepository &userRepository, QObject *parent = nullptr);
    ~LoginSdk() override;

    // Registers a fresh controller over the session state of the SDK in
    // `locator` and runs its onInit; returns the controller in use (an
    // already registered one is kept, as the locator decides). Registered
    // while a route is built, it goes with that route.
    static LoginSdk *put(Locator &locator);

    // Empties the stored cookie map, so that device calls carry no keys of an
    // earlier sign-in.
    void onInit();

    // Asks the portal to send a sign-in code to `phone` (dial code first);
    // true when it accepted. Never throws; at most one toast.
    QCoro::Task<bool> getCodeSvr(QString phone);
    // Asks for a device code for `phone`; `nasSn` names the device whose
    // serial alone authenticates the request. True when it was accepted.
    QCoro::Task<bool> getCode(QString phone, std::optional<QString> nasSn = std::nullopt);
    // Shows the toast of a portal rate-limit message, if it names one; always "".
    QString getCaptchaErrorMsg(const QString &message);

    // The QR panel is on show: fetches a fresh QR sign-in code (which opens
    // its socket, and whose expiry the panel counts while it shows) and, the
    // first time, starts acting on the outcomes for the life of the
    // controller. The QR sign-in is given up with the controller.
    void showQrSignIn();
    // Fetches a new QR code, unless one is being fetched: on show, and a tap
    // on the code or on its expired veil.
    QCoro::Task<> refreshQrCode();

    UserRepository &userRepository() const { return m_userRepository; }

    // 0 code sign-in, 1 account sign-in, 2 QR sign-in.
    Observable<int> tabIndex{kCodeTab};
    // True shows the new-device verification steps in place of the sign-in panel.
    Observable<bool> showMobileVerification{false};
    // True while a QR code is being fetched.
    Observable<bool> qrCodeLoading{false};
    // Set by a device sign-in that asks for a verification: the phone to send
    // the device code to, the account name the device list gave (the
    // verification signs in with it) and the password typed for that sign-in.
    QString verifyPhone;
    QString verifyName;
    QString verifyPwd;
    // The serial of the device card last tapped in the device list.
    QString selectedSn;

private:
    UserRepository &m_userRepository;
    // Set once the QR panel was shown: the code is this controller's.
    std::unique_ptr<QrSignInOutcome> m_qrOutcome;
};
