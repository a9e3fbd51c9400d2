#pragma once

#include <QWidget>

class CommonIntlPhoneNumWidget;
class MyButton;

// The forgot-password dialog: takes the phone number and opens the device
// list in reset mode.
class LoginForgotPwdWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("forgotPwdDialog");

    explicit LoginForgotPwdWidget(QWidget *parent = nullptr);

    // Opens the dialog on the application's dialog host.
    static void show();

    CommonIntlPhoneNumWidget *phoneField() const { return m_phone; }
    MyButton *nextButton() const { return m_next; }

private:
    CommonIntlPhoneNumWidget *m_phone;
    MyButton *m_next;
};
