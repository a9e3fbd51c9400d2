#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace fixture {

struct DeviceUser
{
    QString phone;       // the account key
    QString name;
    QString passwordMd5; // lower-case hexadecimal MD5 of the password
    bool admin = false;
};

// What the fake device remembers between calls.
class DeviceState
{
public:
    explicit DeviceState(QString serial);

    const QString &serial() const { return m_serial; }

    // Replaces the user with the same phone number.
    void addUser(DeviceUser user);
    const DeviceUser *user(const QString &phone) const;
    const QList<DeviceUser> &users() const { return m_users; }

    // A new session id for an existing user; empty when there is no such user.
    QString openSession(const QString &phone);
    void closeSession(const QString &sid);
    // The signed-in user when sid is an open session and nas is this device's serial.
    const DeviceUser *sessionUser(const QString &sid, const QString &nas) const;

private:
    QString m_serial;
    QList<DeviceUser> m_users;
    QHash<QString, QString> m_sessions; // session id -> phone
};

} // namespace fixture
