#pragma once

#include "nas_sdk/struct/user_info.h"

#include <QFrame>

#include <functional>

class MyButton;
class QLabel;
class StatusWidget;
class UserRepository;

// One user of the user management page: avatar, name (remark, else account
// name), creation line with the disable-period note, storage used, removal
// button and status chip. A tap elsewhere on the row opens the remark editor.
class UserRow : public QFrame
{
    Q_OBJECT

public:
    UserRow(UserRepository &users, SdkUserMemberInfo member, QString avatarUrl, std::function<void()> onStatusChanged,
            QWidget *parent = nullptr);

    const SdkUserMemberInfo &member() const { return m_member; }
    QString name() const;
    // The red note of a disabled user; empty for the others.
    QString note() const;
    MyButton *removeButton() const { return m_remove; }
    StatusWidget *statusWidget() const { return m_status; }

    // The name shown for a member: its remark, else its account name.
    static QString displayName(const SdkUserMemberInfo &member);
    // The note of a member: empty unless it is disabled with a readable time.
    static QString disableNote(const SdkUserMemberInfo &member);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    UserRepository &m_users;
    SdkUserMemberInfo m_member;
    QLabel *m_name;
    QLabel *m_note;
    MyButton *m_remove;
    StatusWidget *m_status;
};
