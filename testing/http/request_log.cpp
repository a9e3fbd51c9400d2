/*
 * Searches the log linearly and returns copies in arrival order, or an empty list.
 */
#include "testing/http/request_log.h"

namespace fixture {

QList<HttpRequest> RequestLog::withPath(const QString &path) const
{
    QList<HttpRequest> found;
    for (const HttpRequest &request : m_entries) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

} // namespace fixture
