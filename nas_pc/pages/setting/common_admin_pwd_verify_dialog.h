#pragma once

#include "nas_sdk/api/user.h"

#include <QFrame>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class FieldError;
class MyButton;
class MyTextField;

// Sends a change with the typed administrator password and answers the
// reason the password was refused, or nothing when the dialog may close.
using AdminPasswordCheck = std::function<QCoro::Task<std::optional<QString>>(QString password)>;

// Asks the administrator for the administrator password before a change to
// another account. OK (or Return) hands the field's text, as typed and
// possibly empty, to the check; the dialog stays open while it runs and
// afterwards closes, or shows under the field why the password was refused
// and waits for another try. Cancel closes it without a check. Shown with the
// tag kTag.
class CommonAdminPwdVerifyDialog : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("adminPwdVerify");

    explicit CommonAdminPwdVerifyDialog(AdminPasswordCheck check, QWidget *parent = nullptr);

    // Shows a new dialog (with an empty field) on the application's dialog host.
    static void show(AdminPasswordCheck check);

    MyTextField *field() const { return m_field; }
    FieldError *error() const { return m_error; }
    MyButton *okButton() const { return m_ok; }
    MyButton *cancelButton() const { return m_cancel; }

private:
    QCoro::Task<> confirm();

    AdminPasswordCheck m_check;
    QWidget *m_content;
    MyTextField *m_field;
    FieldError *m_error;
    MyButton *m_ok;
    MyButton *m_cancel;
};

// What both user actions do with the dialog: an empty password is refused
// with "Please enter the administrator password"; any other goes to `send`.
void askAdminPassword(AdminPasswordCheck send);

// The reason to give in the dialog when the device refused the
// administrator password sent with a change; nothing for any other answer.
std::optional<QString> adminPasswordRefusal(const NasUser::Plain &reply);

// The digest that a user action sends: empty for an empty password (the call
// then carries none), else the lower-case hexadecimal MD5 of its UTF-8 bytes.
QString adminPasswordDigest(const QString &password);
