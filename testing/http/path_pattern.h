#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace fixture {

// A request path to match: exact ("/hollvue/user/isHomeNas") or with a trailing
// wildcard segment ("/hollvue/fs/download/*") that takes one or more further segments.
class PathPattern
{
public:
    explicit PathPattern(const QString &pattern);

    // The segments taken by the wildcard (empty for an exact pattern), or nothing
    // when the decoded request segments do not match.
    std::optional<QStringList> match(const QStringList &segments) const;

    bool isWildcard() const { return m_wildcard; }
    const QString &text() const { return m_text; }
    // Exact patterns rank first, then wildcards with longer prefixes.
    int specificity() const;

private:
    QString m_text;
    QStringList m_prefix;
    bool m_wildcard = false;
};

} // namespace fixture
