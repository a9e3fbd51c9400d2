/*
 * Keeps routes in a list and scans it whole for each lookup: the pattern must match, the method
 * must be equal, and the highest specificity wins. dispatch() and specificity() both choose
 * through best(), so the rank reported is that of the route that would run.
 */
#include "testing/http/route_table.h"

namespace fixture {

void RouteTable::add(QByteArray method, const QString &pattern, RouteHandler handler)
{
    for (Route &route : m_routes) {
        if (route.method == method && route.pattern.text() == pattern) {
            route.handler = std::move(handler);
            return;
        }
    }
    m_routes.push_back({std::move(method), PathPattern(pattern), std::move(handler)});
}

const RouteTable::Route *RouteTable::find(const QByteArray &method, const HttpRequest &request,
                                          bool *pathKnown) const
{
    // A pattern match sets *pathKnown before the method is compared, which lets dispatch() tell
    // 405 from 404. It is not reset here, so the caller must start it at false.
    const Route *best = nullptr;
    for (const Route &route : m_routes) {
        if (!route.pattern.match(request.segments))
            continue;
        *pathKnown = true;
        // Strictly greater, so among equally specific routes the one added first stays.
        if (route.method == method && (!best || route.pattern.specificity() > best->pattern.specificity()))
            best = &route;
    }
    return best;
}

const RouteTable::Route *RouteTable::best(const HttpRequest &request, bool *pathKnown) const
{
    const Route *route = find(request.method, request, pathKnown);
    if (!route && request.method == "HEAD")
        route = find("GET", request, pathKnown);
    return route;
}

std::optional<int> RouteTable::specificity(const HttpRequest &request) const
{
    bool pathKnown = false;
    const Route *route = best(request, &pathKnown);
    return route ? std::optional<int>(route->pattern.specificity()) : std::nullopt;
}

HttpResponse RouteTable::dispatch(HttpRequest &request) const
{
    bool pathKnown = false;
    const Route *route = best(request, &pathKnown);
    if (!route)
        return HttpResponse::text(pathKnown ? 405 : 404, reasonPhrase(pathKnown ? 405 : 404));
    request.wildcardTail = *route->pattern.match(request.segments);
    return route->handler(request);
}

} // namespace fixture
