#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonIntlPhoneNumWidget;
class LoginSdk;
class MyButton;
class MyTextField;

// The code sign-in panel: a phone number and the SMS code the portal sent to it.
class LoginCaptchaView : public QWidget
{
    Q_OBJECT

public:
    explicit LoginCaptchaView(LoginSdk &loginSdk, QWidget *parent = nullptr);

    CommonIntlPhoneNumWidget *phoneField() const { return m_phone; }
    MyTextField *codeField() const { return m_code; }
    MyButton *loginButton() const { return m_login; }

    // Checks the code at the portal; a verified code opens the device list.
    QCoro::Task<> verifyCaptcha(QString phone, QString code);

private:
    QCoro::Task<bool> requestCode();
    void onLogin();

    LoginSdk &m_loginSdk;
    CommonIntlPhoneNumWidget *m_phone;
    MyTextField *m_code;
    MyButton *m_login;
};
