#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

class MyButton;
class MyTextField;
class QLabel;
class AccountSdk;

// The password tab of the account page: the account line, the current, new
// and confirmed passwords, and OK, which Return in a field presses too. The
// fields are cleared after a success.
class PasswordChangedWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxPasswordLength = 16;

    explicit PasswordChangedWidget(AccountSdk &sdk, QWidget *parent = nullptr);

    MyTextField *currentField() const { return m_current; }
    MyTextField *newField() const { return m_new; }
    MyTextField *confirmationField() const { return m_confirmation; }
    MyButton *okButton() const { return m_ok; }

private:
    QCoro::Task<> submit();

    MyTextField *m_current;
    MyTextField *m_new;
    MyTextField *m_confirmation;
    MyButton *m_ok;
};
