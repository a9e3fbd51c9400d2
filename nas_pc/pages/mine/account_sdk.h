#pragma once

#include "nas_core/observable/observable.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class UserRepository;

// What the account page changes of the signed-in account: its picture and its
// nickname. Lives as long as the page.
class AccountSdk : public QObject
{
    Q_OBJECT

public:
    // Larger pictures are refused before anything is sent (2 MiB).
    static constexpr qint64 kMaxAvatarBytes = 2 * 1024 * 1024;
    static constexpr int kMinNicknameLength = 2;
    static constexpr int kMaxNicknameLength = 16;

    explicit AccountSdk(UserRepository &userRepository, QObject *parent = nullptr);

    UserRepository &userRepository() const { return m_userRepository; }
    // The record's nickname and account name; empty without a record.
    QString nickName() const;
    QString phoneName() const;

    // The picture uploaded from this page, shown in place of the device's copy.
    Observable<std::optional<QByteArray>> pickedAvatar;

    // Sends the image file at `path` as the account's picture; true when the
    // device took it. A file that is too large or cannot be read is not sent.
    QCoro::Task<bool> changeAvatar(QString path);
    // Sets the nickname (trimmed, at least two characters), then refreshes the
    // stored user record; true when the device took the nickname.
    QCoro::Task<bool> changeNickname(QString text);

    // The name line: the nickname changed in this run, else the record's.
    QString displayName() const;

signals:
    // The user record or the nickname changed in this run.
    void accountChanged();

private:
    UserRepository &m_userRepository;
};

// The text of an account status (0 to be activated, 5 normal, 10 disabled);
// nothing for other values.
std::optional<QString> accountStatusText(qint64 status);
