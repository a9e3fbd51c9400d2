/*
 * Chooses a stream route in one pass: equal method, matching pattern, and the highest specificity
 * not below the caller's minimum. Unlike in RouteTable, a HEAD request does not fall back to GET.
 */
#include "testing/http/stream_routes.h"

namespace fixture {

void StreamRoutes::add(QByteArray method, const QString &pattern, StreamHandler handler)
{
    for (Route &route : m_routes) {
        if (route.method == method && route.pattern.text() == pattern) {
            route.handler = std::move(handler);
            return;
        }
    }
    m_routes.push_back({std::move(method), PathPattern(pattern), std::move(handler)});
}

const StreamHandler *StreamRoutes::find(HttpRequest &request, int minSpecificity) const
{
    const Route *best = nullptr;
    for (const Route &route : m_routes) {
        if (route.method == request.method && route.pattern.specificity() >= minSpecificity
            && route.pattern.match(request.segments)
            && (!best || route.pattern.specificity() > best->pattern.specificity()))
            best = &route;
    }
    if (!best)
        return nullptr;
    // Written only once a route is chosen, so a request that none takes keeps its tail unchanged.
    request.wildcardTail = *best->pattern.match(request.segments);
    return &best->handler;
}

} // namespace fixture
