/*
 * Remembers the device's users and open sessions. A session id maps to a phone number and not to a
 * user record, so each lookup finds the user's current data, and a change of phone has to be
 * carried into the sessions as well. The user pointers handed out point into the user list and
 * must not be kept across a change to it.
 */
#include "testing/device/device_state.h"

#include "testing/device/phone_codes.h"

#include <QRandomGenerator>

namespace fixture {

DeviceState::DeviceState(QString serial)
    : m_serial(std::move(serial))
{
}

void DeviceState::addUser(DeviceUser user)
{
    for (DeviceUser &existing : m_users) {
        if (existing.phone == user.phone) {
            // Replacing in place keeps the user's position, and with it the number that userNumber
            // gives.
            existing = std::move(user);
            return;
        }
    }
    m_users.append(std::move(user));
}

void DeviceState::setPhoto(const QString &phone, QByteArray photo)
{
    const QString key = phoneKey(phone);
    for (DeviceUser &existing : m_users) {
        if (existing.phone == key)
            existing.photo = std::move(photo);
    }
}

const DeviceUser *DeviceState::user(const QString &phone) const
{
    const QString key = phoneKey(phone);
    for (const DeviceUser &existing : m_users) {
        if (existing.phone == key)
            return &existing;
    }
    return nullptr;
}

void DeviceState::removeUser(const QString &phone)
{
    // The phone is compared as it stands, without phoneKey, so it must be in the stored form.
    m_users.removeIf([&phone](const DeviceUser &user) { return user.phone == phone; });
    for (auto session = m_sessions.begin(); session != m_sessions.end();) {
        if (*session == phone) {
            // This has to come before the erase, which ends the iterator that supplies the key.
            m_phoneCodeSessions.remove(session.key());
            session = m_sessions.erase(session);
        } else {
            ++session;
        }
    }
}

void DeviceState::changePhone(QString from, QString to)
{
    for (DeviceUser &existing : m_users) {
        if (existing.phone == from)
            existing.phone = to;
    }
    for (QString &phone : m_sessions) {
        if (phone == from)
            phone = to;
    }
}

QString DeviceState::openSession(const QString &phone, bool byPhoneCode)
{
    if (!user(phone))
        return QString();
    // Four random 32-bit words make an id of 32 hexadecimal digits.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QString sid = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
    m_sessions.insert(sid, phone);
    if (byPhoneCode)
        m_phoneCodeSessions.insert(sid);
    return sid;
}

void DeviceState::closeSession(const QString &sid)
{
    m_sessions.remove(sid);
    m_phoneCodeSessions.remove(sid);
}

int DeviceState::userNumber(const QString &phone) const
{
    // The number is the place in the list: when the first of three users is removed, the third
    // becomes number 2.
    for (qsizetype i = 0; i < m_users.size(); ++i) {
        if (m_users[i].phone == phone)
            return int(i) + 1;
    }
    return -1;
}

const DeviceUser *DeviceState::sessionUser(const QString &sid, const QString &nas) const
{
    return nas == m_serial ? sessionUser(sid) : nullptr;
}

const DeviceUser *DeviceState::sessionUser(const QString &sid) const
{
    const auto session = m_sessions.constFind(sid);
    return session == m_sessions.cend() ? nullptr : user(*session);
}

} // namespace fixture
