#pragma once

#include "nas_sdk/struct/user_info.h"

#include <QFrame>
#include <qcoro/qcorotask.h>

class MyButton;
class UserRepository;

// The removal of a user: what it means, and "Confirm logout", which asks for
// the administrator password unless the administrator signed in with a phone
// code. A removal the device accepts takes the user off the list.
class CancelAccountDialog : public QFrame
{
    Q_OBJECT

public:
    CancelAccountDialog(UserRepository &users, SdkUserMemberInfo member, QString tag, QWidget *parent = nullptr);

    static void show(UserRepository &users, const SdkUserMemberInfo &member);

    QCoro::Task<> confirm();
    MyButton *confirmButton() const { return m_confirm; }

private:
    UserRepository &m_users;
    SdkUserMemberInfo m_member;
    QString m_tag;
    MyButton *m_confirm;
};
