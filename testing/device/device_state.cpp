#include "testing/device/device_state.h"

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
            existing = std::move(user);
            return;
        }
    }
    m_users.append(std::move(user));
}

const DeviceUser *DeviceState::user(const QString &phone) const
{
    for (const DeviceUser &existing : m_users) {
        if (existing.phone == phone)
            return &existing;
    }
    return nullptr;
}

QString DeviceState::openSession(const QString &phone)
{
    if (!user(phone))
        return QString();
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QString sid = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
    m_sessions.insert(sid, phone);
    return sid;
}

void DeviceState::closeSession(const QString &sid)
{
    m_sessions.remove(sid);
}

int DeviceState::userNumber(const QString &phone) const
{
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
