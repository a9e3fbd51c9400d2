#pragma once

#include <QSet>
#include <QString>

namespace fixture {

// The terminals each account has signed in from. While the check is on, a
// password sign-in or an account switch from a terminal the account has not
// used yet must also prove the device's phone code (the new-device check).
class KnownTerminals
{
public:
    void setCheckNewTerminals(bool check) { m_check = check; }
    bool checksNewTerminals() const { return m_check; }

    bool needsProof(const QString &phone, const QString &terminal) const
    {
        return m_check && !m_known.contains(key(phone, terminal));
    }
    void remember(const QString &phone, const QString &terminal) { m_known.insert(key(phone, terminal)); }
    void forget() { m_known.clear(); }

private:
    static QString key(const QString &phone, const QString &terminal) { return phone + u'\n' + terminal; }

    bool m_check = false;
    QSet<QString> m_known;
};

} // namespace fixture
