#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonIntlPhoneNumWidget;
class MyButton;
class MyTextField;
class QLabel;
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

    // Registers a sign-in controller for the code requests. Before the SDK has
    // started there is none: the view shows an error instead of its form.
    explicit ChangedPhoneNumWidget(QWidget *parent = nullptr);

    // The form's parts; null when the view shows its error.
    PhoneChangeSdk *sdk() const { return m_sdk; }
    CommonIntlPhoneNumWidget *phoneField() const { return m_phone; }
    MyTextField *codeField() const { return m_code; }
    MyButton *okButton() const { return m_ok; }
    // The error shown in place of the form; null otherwise.
    QLabel *errorLine() const { return m_error; }

    // The body of the success dialog.
    QWidget *changedPhoneSuccessWidget();

private:
    QCoro::Task<> submit();

    PhoneChangeSdk *m_sdk = nullptr;
    CommonIntlPhoneNumWidget *m_phone = nullptr;
    MyTextField *m_code = nullptr;
    MyButton *m_ok = nullptr;
    QLabel *m_error = nullptr;
};

// Forgets the stored sign-in keys, signs out and shows the sign-in page: the
// success dialog's "Login again".
QCoro::Task<> logInAgain();
