#pragma once

#include "testing/http/http_message.h"

#include <QList>

namespace fixture {

// Every request the server received, in arrival order, for assertions.
class RequestLog
{
public:
    void append(const HttpRequest &request) { m_entries.append(request); }
    void clear() { m_entries.clear(); }

    const QList<HttpRequest> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    // The requests whose decoded path is exactly path.
    QList<HttpRequest> withPath(const QString &path) const;

private:
    QList<HttpRequest> m_entries;
};

} // namespace fixture
