#pragma once

#include <QWidget>

class QLabel;
class UserRepository;

// The status tab of the account page: the creation time and the status of
// the account, read again whenever the user record or the language changes.
class AccountStatusWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AccountStatusWidget(UserRepository &userRepository, QWidget *parent = nullptr);

    QLabel *createTimeLine() const { return m_createTime; }
    QLabel *statusLine() const { return m_status; }

private:
    void refresh();

    UserRepository &m_userRepository;
    QLabel *m_createTime;
    QLabel *m_status;
};
