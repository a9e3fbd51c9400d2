#pragma once

#include "testing/http/fault.h"
#include "testing/http/http_message.h"
#include "testing/http/path_pattern.h"

#include <functional>
#include <vector>

class QTcpSocket;

namespace fixture {

// Takes over a connection whose request head has arrived: the socket (now the
// handler's) still holds the unread body. `plan` holds the path's faults.
using StreamHandler = std::function<void(QTcpSocket *socket, const HttpRequest &head, const FaultPlan &plan)>;

// The routes that read their request body or write their reply themselves: a
// body without a length (the streamed upload) or one too large to hold whole
// (file downloads). They answer on their own and close the connection after.
class StreamRoutes
{
public:
    // Replaces an earlier route with the same method and pattern.
    void add(QByteArray method, const QString &pattern, StreamHandler handler);
    bool isEmpty() const { return m_routes.empty(); }

    // The handler of the most specific matching route at least as specific as
    // minSpecificity, with request.wildcardTail set; nullptr when none matches.
    const StreamHandler *find(HttpRequest &request, int minSpecificity = 0) const;

private:
    struct Route
    {
        QByteArray method;
        PathPattern pattern;
        StreamHandler handler;
    };

    std::vector<Route> m_routes;
};

} // namespace fixture
