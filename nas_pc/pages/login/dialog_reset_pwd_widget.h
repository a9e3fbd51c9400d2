#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class LoginSdk;
class MyButton;
class MyTextField;

// The reset-password dialog of one device: a device SMS code and the new
// password twice; a reset returns to the sign-in page.
class DialogResetPwdWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("resetPwdDialog");

    DialogResetPwdWidget(LoginSdk &loginSdk, QString phoneNo, QString sn, QWidget *parent = nullptr);

    static void show(LoginSdk &loginSdk, const QString &phoneNo, const QString &sn);

    MyTextField *codeField() const { return m_code; }
    MyTextField *passwordField() const { return m_password; }
    MyTextField *repeatField() const { return m_repeat; }
    MyButton *resetButton() const { return m_reset; }

private:
    void onReset();
    QCoro::Task<> reset(QString code, QString password);

    QString m_phoneNo;
    QString m_sn;
    MyTextField *m_code;
    MyTextField *m_password;
    MyTextField *m_repeat;
    MyButton *m_reset;
};
