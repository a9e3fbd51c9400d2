#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class LoginSdk;
class QLabel;
class QPushButton;
class Spinner;

// The QR sign-in panel: the code the user scans with the mobile app, its
// expiry veil, and a tap to fetch a new one. Each showing fetches a fresh
// code; a spinner turns while it and its picture load. The code and its
// outcome belong to the sign-in controller (LoginSdk::showQrSignIn).
class LoginFormRight : public QWidget
{
    Q_OBJECT

public:
    explicit LoginFormRight(LoginSdk &loginSdk, QWidget *parent = nullptr);
    ~LoginFormRight() override;

    QPushButton *picture() const { return m_picture; }
    QPushButton *expiredVeil() const { return m_veil; }
    Spinner *spinner() const { return m_spinner; }

private:
    void refreshCode();
    void showExpired(bool expired);
    void onFetchSettled();
    QCoro::Task<> loadPicture(QString address);
    void showBlank();
    void showFailed();
    void updateSpinner();

    LoginSdk &m_loginSdk;
    QPushButton *m_picture;
    QPushButton *m_veil;
    Spinner *m_spinner;
    // The code whose picture is shown or loading.
    QString m_shownAddress;
    bool m_pictureLoading = false;
};
