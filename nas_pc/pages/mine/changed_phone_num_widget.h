#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonIntlPhoneNumWidget;
class MyButton;
class MyTextField;
class PhoneChangeSdk;

// The phone-number tab of the account page: the new number with its region,
// the SMS code with its code button, and OK, usable once a code was sent. A
// change ends in a dialog that only leads back to the sign-in page.
class ChangedPhoneNumWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCodeLength = 6;
    static inline const QString kSuccessTag = QStringLiteral("changedPhoneSuccess");

    explicit ChangedPhoneNumWidget(QWidget *parent = nullptr);

    PhoneChangeSdk &sdk() const { return *m_sdk; }
    CommonIntlPhoneNumWidget *phoneField() const { return m_phone; }
    MyTextField *codeField() const { return m_code; }
    MyButton *okButton() const { return m_ok; }

    // The body of the success dialog.
    QWidget *changedPhoneSuccessWidget();

private:
    QCoro::Task<> submit();

    PhoneChangeSdk *m_sdk;
    CommonIntlPhoneNumWidget *m_phone;
    MyTextField *m_code;
    MyButton *m_ok;
};

// Forgets the stored sign-in keys, signs out and shows the sign-in page: the
// success dialog's "Login again".
QCoro::Task<> logInAgain();
