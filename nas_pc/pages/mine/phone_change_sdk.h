#pragma once

#include "nas_core/observable/observable.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class LoginSdk;
struct PhoneNumber;

// The phone-number change of the signed-in account: the new number's region
// and full international form, the code request through the sign-in
// controller, and the change itself.
class PhoneChangeSdk : public QObject
{
    Q_OBJECT

public:
    explicit PhoneChangeSdk(LoginSdk &loginSdk, QObject *parent = nullptr);

    // Set by the first report of the code button (a code was sent); never cleared.
    Observable<bool> okEnabled{false};

    const QString &region() const { return m_region; }
    // Dial code and digits as of the last edit of the number.
    const QString &fullNumber() const { return m_fullNumber; }
    // The account name that the device gave the new number.
    const QString &newLoginAccount() const { return m_newLoginAccount; }

    // The phone field's reports. A region change alone does not rebuild the
    // full number; the next edit of the number does.
    void onNumberChanged(const PhoneNumber &number);
    void onRegionChanged(const QString &regionCode);
    // Any report of the code button, whatever its status.
    void onCodeStatus();

    // Checks the typed digits against the region, then asks the device to send a
    // code to the full number; true when it was sent.
    QCoro::Task<bool> requestCode(QString digits);
    // Changes the number once a code was sent; shows the outcome's toast and the
    // loading indicator while it waits. True on success.
    QCoro::Task<bool> submit(QString digits, QString code);

private:
    LoginSdk &m_loginSdk;
    QString m_region = QStringLiteral("CN");
    QString m_fullNumber;
    QString m_newLoginAccount;
};
