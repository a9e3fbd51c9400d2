#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace fixture {

struct DeviceUser
{
    QString phone;       // the account key
    QString name;        // the account name on the device; the owner's is "U1000"
    QString passwordMd5; // lower-case hexadecimal MD5 of the password; empty without password
    bool admin = false;
    QString nickName;
    // What the user management calls list and change.
    QString memo;
    int status = 5;       // 0 to be activated, 5 normal, 10 disabled
    QDateTime forbidTime; // local time at which the user was disabled
    qint64 usedMbytes = 0; // the space the user's files take, part of the disk's used space
    QByteArray photo; // the uploaded profile picture; empty: none
};

struct DeviceDisk
{
    int slot = -1;
    qint64 sizeBytes = 0;
    QString serial;
    QString model;
};

// What the device reports about itself in user records and disk lists.
struct DeviceProfile
{
    QString model = QStringLiteral("K7");
    QString eth0Ip;       // "127.0.0.2:PORT" once the wired address listens
    QString wlan0Ip;      // "127.0.0.3:PORT" once the wireless address listens
    QString portalDomain; // "127.0.0.1:PORT" once a portal serves the device
    QString raidType = QStringLiteral("RAID1");
    qint64 diskSizeMb = 3'815'447;
    qint64 diskFreeMb = 3'500'000;
    // When the device last counted the space of each user.
    QString usageCheckTime = QStringLiteral("2024-06-01 03:00:00");
    QList<DeviceDisk> disks{{1, 4'000'787'030'016, QStringLiteral("WD-FAKE0001"), QStringLiteral("WD40EFRX")},
                            {2, 4'000'787'030'016, QStringLiteral("WD-FAKE0002"), QStringLiteral("WD40EFRX")}};
};

// What the fake device remembers between calls.
class DeviceState
{
public:
    explicit DeviceState(QString serial);

    const QString &serial() const { return m_serial; }
    DeviceProfile &profile() { return m_profile; }
    const DeviceProfile &profile() const { return m_profile; }

    // Replaces the user with the same phone number.
    void addUser(DeviceUser user);
    const DeviceUser *user(const QString &phone) const;
    // Removes the user and closes its sessions.
    void removeUser(const QString &phone);
    const QList<DeviceUser> &users() const { return m_users; }
    // Gives an existing user a profile picture; empty bytes take it away.
    void setPhoto(const QString &phone, QByteArray photo);
    // Gives the user of `from` the phone number `to`; its open sessions follow it.
    void changePhone(QString from, QString to);
    // The account number of a user on the device, from 1; -1 for an unknown phone.
    int userNumber(const QString &phone) const;

    // A new session id for an existing user; empty when there is no such user.
    // byPhoneCode: the sign-in proved a phone code instead of a password.
    QString openSession(const QString &phone, bool byPhoneCode = false);
    void closeSession(const QString &sid);
    bool isPhoneCodeSession(const QString &sid) const { return m_phoneCodeSessions.contains(sid); }
    // The signed-in user when sid is an open session and nas is this device's serial.
    const DeviceUser *sessionUser(const QString &sid, const QString &nas) const;
    // The signed-in user of an open session, whatever serial the caller names.
    const DeviceUser *sessionUser(const QString &sid) const;

private:
    QString m_serial;
    DeviceProfile m_profile;
    QList<DeviceUser> m_users;
    QHash<QString, QString> m_sessions; // session id -> phone
    QSet<QString> m_phoneCodeSessions;
};

} // namespace fixture
