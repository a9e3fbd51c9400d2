#pragma once

#include "nas_core/router/route_table.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QStackedWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Locator;

// One open route of a navigator. Its page is built when it is first shown.
class Route : public QObject
{
    Q_OBJECT

public:
    using Result = std::optional<QVariant>;

    const RouteSettings &settings() const { return m_settings; }
    const QString &name() const { return m_settings.name; }
    // Null until the route has been shown.
    QWidget *page() const { return m_page; }

    // Completes when the route leaves the stack: with the result given to pop,
    // or with nothing when it was popped without one, replaced or cleared.
    QFuture<Result> result() const { return m_promise->future(); }

private:
    friend class Navigator;
    Route(const RouteTable::Route *entry, RouteSettings settings);
    ~Route() override;

    void finish(Result result);

    const RouteTable::Route *m_entry; // null for the unknown route
    RouteSettings m_settings;
    bool m_leaving = false; // being replaced or closed
    QPointer<QWidget> m_page;
    std::unique_ptr<QPromise<Result>> m_promise;
};

// A stack of named routes shown in a QStackedWidget. The application window
// holds the root navigator; a page with its own stack holds a nested one with
// its own table, which its descendants find with Navigator::of.
//
// No widget is deleted while one of its events, or a child's, is handled: a
// route is often pushed or popped from inside a view's mouse event (a row's
// button), and Qt goes on using the view after the handler returns. So a
// closed route's page goes with the deferred deletions, and a page never
// deletes its content in its hide, show, close or change events, which a push
// or pop sends at once to the page it covers or uncovers: it keeps the content
// (pausing what runs behind it) or lets it go with deleteLater.
class Navigator : public QStackedWidget
{
    Q_OBJECT

public:
    Navigator(const RouteTable &table, Locator &locator, QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator of the application window.
    static Navigator *root();
    void makeRoot();
    // The nearest navigator that holds `widget`.
    static Navigator *of(const QWidget *widget);

    // Opens one route per prefix of `location` ("/home/search" gives /home
    // under /home/search); only the top one is built now.
    void openInitial(const QString &location);

    Route *push(const QString &location, const QVariant &arguments = {});
    // Opens a route in place of the current one.
    Route *replace(const QString &location, const QVariant &arguments = {});
    // Opens a route in place of the whole stack.
    Route *clearAndPush(const QString &location, const QVariant &arguments = {});
    // Closes the current route; the last route of the stack stays.
    bool pop(Route::Result result = std::nullopt);
    // Closes routes until `stop` holds for the current one or one route is left.
    void popUntil(const std::function<bool(const Route &)> &stop);
    void popUntilName(const QString &name);

    int depth() const { return int(m_routes.size()); }
    Route *current() const { return m_routes.empty() ? nullptr : m_routes.back(); }
    // The stack, bottom first.
    const std::vector<Route *> &routes() const { return m_routes; }
    QStringList names() const;

signals:
    void currentRouteChanged(Route *route);

private:
    Route *open(const QString &location, const QVariant &arguments);
    void show(Route *route, bool animate);
    void build(Route *route);
    // Its controllers give way to those of the routes that replace it.
    void markLeaving(Route *route);
    // Whether closing `route` would show another one.
    bool hasRouteUnder(const Route *route) const;
    enum class Removal { now, deferred };
    void removeRoute(Route *route, Route::Result result, Removal removal);

    const RouteTable &m_table;
    Locator &m_locator;
    std::vector<Route *> m_routes;
};
