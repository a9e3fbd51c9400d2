#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <vector>

class MyButton;
class QVBoxLayout;
class UserRepository;
class UserRow;

// The administrator's page for the device's ordinary users: "New user", then
// one row per user of the repository's member list (administrators are never
// listed), rebuilt whenever that list changes.
class UserControlPage : public QWidget
{
    Q_OBJECT

public:
    explicit UserControlPage(UserRepository &users, QWidget *parent = nullptr);

    // Reloads the member lists from the device.
    QCoro::Task<> loadData();

    // The avatar of a user on the current server, with the session.
    QString getUserLogoUri(const QString &profilePhoto) const;

    const std::vector<UserRow *> &rows() const { return m_rows; }
    MyButton *newUserButton() const { return m_newUser; }

private:
    void rebuildRows();

    UserRepository &m_users;
    MyButton *m_newUser;
    QVBoxLayout *m_list;
    std::vector<UserRow *> m_rows;
};
