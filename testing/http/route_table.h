#pragma once

#include "testing/http/http_message.h"
#include "testing/http/path_pattern.h"

#include <functional>
#include <optional>
#include <vector>

namespace fixture {

using RouteHandler = std::function<HttpResponse(const HttpRequest &)>;

// Method and path pattern -> handler. A HEAD request falls back to the GET route.
class RouteTable
{
public:
    // Replaces an earlier route with the same method and pattern.
    void add(QByteArray method, const QString &pattern, RouteHandler handler);

    // Runs the best matching handler with request.wildcardTail set; 404 when no
    // pattern matches, 405 when patterns match but none for this method.
    HttpResponse dispatch(HttpRequest &request) const;
    // The specificity of the route dispatch() would run; nothing when none would.
    std::optional<int> specificity(const HttpRequest &request) const;

private:
    struct Route
    {
        QByteArray method;
        PathPattern pattern;
        RouteHandler handler;
    };

    const Route *find(const QByteArray &method, const HttpRequest &request, bool *pathKnown) const;
    // The route of the request's method, or of GET for a HEAD request without one.
    const Route *best(const HttpRequest &request, bool *pathKnown) const;

    std::vector<Route> m_routes;
};

} // namespace fixture
