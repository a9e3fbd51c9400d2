#pragma once

#include <QWidget>

class CommonIntlPhoneNumWidget;
class MyButton;
class QPushButton;

// The account sign-in panel: the phone number alone; the device list asks a
// password per device. Also the way to a forgotten password.
class LoginFormPassword : public QWidget
{
    Q_OBJECT

public:
    explicit LoginFormPassword(QWidget *parent = nullptr);

    CommonIntlPhoneNumWidget *phoneField() const { return m_phone; }
    MyButton *nextButton() const { return m_next; }
    QPushButton *forgotPasswordLink() const { return m_forgot; }

private:
    CommonIntlPhoneNumWidget *m_phone;
    MyButton *m_next;
    QPushButton *m_forgot;
};
