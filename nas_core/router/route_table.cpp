/*
 * Flattens trees of route entries into a hash keyed by full name, then turns a location into the
 * entry to open. Adding walks each tree from the top, handing the joined name and the gathered
 * guards down. Resolving looks a name up, runs those guards and loops on a redirect until a route
 * is accepted, a name is missing or the limit is reached.
 */
#include "nas_core/router/route_table.h"

#include "nas_sdk/log/log.h"

#include <QUrlQuery>

namespace {

// A guard that redirects in a circle must not hang the window.
constexpr int kMaxRedirects = 16;

// The loop is needed because one replace pass can leave a pair: "/" and "/search" join to
// "///search", which becomes "//search" and then "/search".
QString joinNames(const QString &parent, const QString &child)
{
    QString name = parent + QLatin1Char('/') + child;
    while (name.contains(QLatin1String("//")))
        name.replace(QLatin1String("//"), QLatin1String("/"));
    return name;
}

} // namespace

void RouteTable::add(const RouteEntry &entry)
{
    addUnder(entry, QString(), {});
}

void RouteTable::add(const std::vector<RouteEntry> &entries)
{
    for (const auto &entry : entries)
        add(entry);
}

void RouteTable::addUnder(const RouteEntry &entry, const QString &parentName,
                          const std::vector<std::shared_ptr<const RouteGuard>> &parentGuards)
{
    Route route;
    route.name = parentName.isEmpty() ? joinNames(QString(), entry.name) : joinNames(parentName, entry.name);
    route.page = entry.page;
    route.guards = entry.guards;
    route.guards.insert(route.guards.end(), parentGuards.begin(), parentGuards.end());
    route.bindings = entry.bindings;
    route.transition = entry.transition;
    // A name added twice keeps its first place in the order, while the later entry replaces the
    // earlier one.
    if (!m_routes.contains(route.name))
        m_order.append(route.name);
    // Copied before the route is moved away; the children need both, and these guards already
    // include the inherited ones.
    const QString name = route.name;
    const auto guards = route.guards;
    m_routes.insert(name, std::move(route));
    for (const auto &child : entry.children)
        addUnder(child, name, guards);
}

// The pointer leads into the hash, so it holds only until the next add, which may move the
// entries.
const RouteTable::Route *RouteTable::find(const QString &name) const
{
    auto found = m_routes.constFind(name);
    return found == m_routes.constEnd() ? nullptr : &found.value();
}

RouteTable::Resolution RouteTable::resolve(const QString &location, const QVariant &arguments) const
{
    QString current = location;
    QVariant currentArguments = arguments;
    // Up to 16 redirects are followed; a 17th ends at the unknown route.
    for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
        Resolution resolution;
        const qsizetype queryStart = current.indexOf(QLatin1Char('?'));
        resolution.settings.name = queryStart < 0 ? current : current.left(queryStart);
        if (queryStart >= 0) {
            const QUrlQuery query(current.mid(queryStart + 1));
            // A repeated key keeps its last value: "?id=1&id=2" gives id 2.
            for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
                resolution.settings.parameters.insert(key, value);
        }
        resolution.settings.arguments = currentArguments;

        resolution.route = find(resolution.settings.name);
        if (!resolution.route) {
            // Parameters and arguments stay in the settings, so the unknown page still receives
            // them.
            resolution.settings.name = kUnknownRouteName;
            return resolution;
        }
        std::optional<QString> redirect;
        for (const auto &guard : resolution.route->guards) {
            redirect = guard->redirect(resolution.settings);
            if (redirect)
                break;
        }
        if (!redirect)
            return resolution;
        current = *redirect;
        // The arguments were meant for the first target; a redirect can pass values only in its
        // own query.
        currentArguments = QVariant();
    }
    Log::e(QStringLiteral("Route guards keep redirecting from ") + location);
    Resolution unknown;
    unknown.settings.name = kUnknownRouteName;
    unknown.settings.arguments = arguments;
    return unknown;
}

QStringList RouteTable::initialStack(const QString &location)
{
    const qsizetype queryStart = location.indexOf(QLatin1Char('?'));
    const QString path = queryStart < 0 ? location : location.left(queryStart);
    const QString query = queryStart < 0 ? QString() : location.mid(queryStart);
    QStringList names;
    QString prefix;
    // "/home/search?q=1" gives "/home" and "/home/search?q=1": the query, kept with its question
    // mark, goes to the top route alone. Empty parts are skipped, so doubled or trailing slashes
    // add no route.
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + part;
        names.append(prefix);
    }
    if (names.isEmpty())
        names.append(QStringLiteral("/"));
    names.last() += query;
    return names;
}
