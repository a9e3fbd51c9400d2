#pragma once

#include <QFrame>

#include <functional>

class MyButton;
class MyTextField;

// Asks the administrator for the administrator password before a change to
// another account. It only collects the text: OK hands the field's text, as
// typed and possibly empty, to the callback and closes the dialog at once;
// Cancel closes it without calling back. Shown with the tag kTag.
class CommonAdminPwdVerifyDialog : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("adminPwdVerify");

    explicit CommonAdminPwdVerifyDialog(std::function<void(QString password)> onConfirm, QWidget *parent = nullptr);

    // Shows a new dialog (with an empty field) on the application's dialog host.
    static void show(std::function<void(QString password)> onConfirm);

    MyTextField *field() const { return m_field; }
    MyButton *okButton() const { return m_ok; }
    MyButton *cancelButton() const { return m_cancel; }

private:
    MyTextField *m_field;
    MyButton *m_ok;
    MyButton *m_cancel;
};

// What both user actions do with the dialog: an empty password only shows the
// toast "Please enter the administrator password"; any other goes to `onPassword`.
void askAdminPassword(std::function<void(QString password)> onPassword);

// The digest that a user action sends: empty for an empty password (the call
// then carries none), else the lower-case hexadecimal MD5 of its UTF-8 bytes.
QString adminPasswordDigest(const QString &password);
