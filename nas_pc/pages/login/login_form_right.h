#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class LoginSdk;
class QLabel;
class QPushButton;

// The QR sign-in panel: the code the user scans with the mobile app, its
// expiry veil, and a tap to fetch a new one. The code and its outcome belong
// to the sign-in controller (LoginSdk::showQrSignIn).
class LoginFormRight : public QWidget
{
    Q_OBJECT

public:
    explicit LoginFormRight(LoginSdk &loginSdk, QWidget *parent = nullptr);
    ~LoginFormRight() override;

    QPushButton *picture() const { return m_picture; }
    QPushButton *expiredVeil() const { return m_veil; }

private:
    void refreshCode();
    void showExpired(bool expired);
    QCoro::Task<> loadPicture(QString address);

    LoginSdk &m_loginSdk;
    QPushButton *m_picture;
    QPushButton *m_veil;
    QString m_loadingAddress;
};
