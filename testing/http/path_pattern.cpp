/*
 * Splits a pattern into segments once, then compares them one by one with a request's decoded
 * segments; the length of a wildcard's prefix doubles as its rank.
 */
#include "testing/http/path_pattern.h"

#include <limits>

namespace fixture {

PathPattern::PathPattern(const QString &pattern)
    : m_text(pattern)
{
    m_prefix = pattern.sliced(pattern.startsWith(u'/') ? 1 : 0).split(u'/');
    // Splitting an empty string gives one empty segment, so without this "/" would demand a
    // segment instead of none.
    if (m_prefix == QStringList{QString()})
        m_prefix.clear();
    if (!m_prefix.isEmpty() && m_prefix.last() == u"*") {
        m_prefix.removeLast();
        m_wildcard = true;
    }
}

std::optional<QStringList> PathPattern::match(const QStringList &segments) const
{
    if (m_wildcard ? segments.size() <= m_prefix.size() : segments.size() != m_prefix.size())
        return std::nullopt;
    for (qsizetype i = 0; i < m_prefix.size(); ++i) {
        if (segments[i] != m_prefix[i])
            return std::nullopt;
    }
    return segments.sliced(m_prefix.size());
}

int PathPattern::specificity() const
{
    return m_wildcard ? int(m_prefix.size()) : std::numeric_limits<int>::max();
}

} // namespace fixture
