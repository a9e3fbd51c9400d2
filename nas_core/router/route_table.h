#pragma once

#include "nas_core/router/route_entry.h"

#include <QHash>
#include <QStringList>

// Named routes: every entry under its full name, children flattened with the
// guards of their parent chain (own guards first) and only their own bindings.
class RouteTable
{
public:
    // A flattened entry.
    struct Route
    {
        QString name;
        PageBuilder page;
        std::vector<std::shared_ptr<const RouteGuard>> guards;
        std::vector<std::shared_ptr<Binding>> bindings;
        RouteTransition transition = RouteTransition::none;
    };

    // What a navigation opens: an entry, or the unknown route when `route` is null.
    struct Resolution
    {
        const Route *route = nullptr;
        RouteSettings settings;
    };

    static inline const QString kUnknownRouteName = QStringLiteral("/404");

    void add(const RouteEntry &entry);
    void add(const std::vector<RouteEntry> &entries);

    const Route *find(const QString &name) const;
    // Full names in the order of registration.
    QStringList names() const { return m_order; }

    // Splits off the query, runs the guards (a redirect starts over with the
    // new name) and falls back to the unknown route.
    Resolution resolve(const QString &location, const QVariant &arguments) const;

    // The names of the initial stack: one per prefix of `location`'s path.
    static QStringList initialStack(const QString &location);

private:
    void addUnder(const RouteEntry &entry, const QString &parentName,
                  const std::vector<std::shared_ptr<const RouteGuard>> &parentGuards);

    QHash<QString, Route> m_routes;
    QStringList m_order;
};
