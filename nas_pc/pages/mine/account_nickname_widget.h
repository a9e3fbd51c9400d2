#pragma once

#include <QWidget>

class AccountSdk;
class MyButton;
class MyTextField;

// The nickname tab of the account page: the rule, the field filled once with
// the current nickname, and OK, which Return in the field presses too.
class AccountNicknameWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AccountNicknameWidget(AccountSdk &sdk, QWidget *parent = nullptr);

    MyTextField *field() const { return m_field; }
    MyButton *okButton() const { return m_ok; }

private:
    AccountSdk &m_sdk;
    MyTextField *m_field;
    MyButton *m_ok;
};
