#pragma once

#include "nas_sdk/struct/user_info.h"

#include <QFrame>
#include <qcoro/qcorotask.h>

class MyButton;
class MyTextField;
class UserRepository;

// The editor of the administrator's remark for a user (tag kTag). The remark
// needs at least two characters; a change the device accepts shows at once
// in the user's row, without reloading the list.
class RemarkDialog : public QFrame
{
    Q_OBJECT

public:
    static inline const QString kTag = QStringLiteral("modifyRemark");
    static constexpr int kMaxLength = 16;
    static constexpr int kMinLength = 2;

    RemarkDialog(UserRepository &users, SdkUserMemberInfo member, QWidget *parent = nullptr);

    static void show(UserRepository &users, const SdkUserMemberInfo &member);

    QCoro::Task<> submit();

    MyTextField *field() const { return m_field; }
    MyButton *okButton() const { return m_ok; }

private:
    UserRepository &m_users;
    SdkUserMemberInfo m_member;
    MyTextField *m_field;
    MyButton *m_ok;
};
