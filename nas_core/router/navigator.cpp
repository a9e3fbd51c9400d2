/*
 * Keeps a stack of routes whose pages are built when first shown. open() resolves a location and
 * stacks the route, show() builds and raises its page, and removeRoute() unstacks it, delivers the
 * result and disposes of page, instances and route in that order. Where one route takes over from
 * another, the old one is marked leaving, the other is shown, and only then is the old one
 * removed.
 */
#include "nas_core/router/navigator.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/route_pages.h"

#include <QPointer>
#include <QPropertyAnimation>

#include <algorithm>

namespace {

// Turns null by itself when the navigator is destroyed, so root() never returns a dangling
// pointer.
QPointer<Navigator> g_root;

constexpr int kSlideMs = 200;

} // namespace

Route::Route(const RouteTable::Route *entry, RouteSettings settings)
    : QObject(nullptr)
    , m_entry(entry)
    , m_settings(std::move(settings))
    , m_promise(std::make_unique<QPromise<Result>>())
{
    m_promise->start();
}

Route::~Route()
{
    // A promise destroyed unfinished would cancel its future; this ends it with an empty result
    // instead.
    finish(std::nullopt);
}

void Route::finish(Result result)
{
    // The first result stands: after removeRoute() has delivered one, the call from the destructor
    // changes nothing.
    if (m_promise->future().isFinished())
        return;
    m_promise->addResult(std::move(result));
    m_promise->finish();
}

Navigator::Navigator(const RouteTable &table, Locator &locator, QWidget *parent)
    : QStackedWidget(parent)
    , m_table(table)
    , m_locator(locator)
{
}

Navigator::~Navigator()
{
    // Removed from the top down and at once, while the members that removeRoute() needs are still
    // alive.
    while (!m_routes.empty())
        removeRoute(m_routes.back(), std::nullopt, Removal::now);
}

Navigator *Navigator::root()
{
    return g_root;
}

void Navigator::makeRoot()
{
    g_root = this;
}

Navigator *Navigator::of(const QWidget *widget)
{
    // The search starts at the parent, so a navigator passed in gets the one around it, not
    // itself.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}

void Navigator::openInitial(const QString &location)
{
    const QStringList names = RouteTable::initialStack(location);
    for (const QString &name : names) {
        const auto resolution = m_table.resolve(name, QVariant());
        // The routes are only stacked here. The last one is built below, the others when a pop()
        // brings them up.
        m_routes.push_back(new Route(resolution.route, resolution.settings));
    }
    show(m_routes.back(), false);
}

Route *Navigator::push(const QString &location, const QVariant &arguments)
{
    Route *route = open(location, arguments);
    show(route, true);
    return route;
}

Route *Navigator::replace(const QString &location, const QVariant &arguments)
{
    Route *old = current();
    // Marked before show() runs the new route's bindings, so that they can register fresh
    // instances of types only the old route uses.
    if (old)
        markLeaving(old);
    Route *route = open(location, arguments);
    show(route, true);
    if (old)
        removeRoute(old, std::nullopt, Removal::deferred);
    return route;
}

Route *Navigator::clearAndPush(const QString &location, const QVariant &arguments)
{
    // A copy, since open() appends to m_routes and removeRoute() erases from it.
    const std::vector<Route *> old = m_routes;
    for (Route *route : old)
        markLeaving(route);
    Route *route = open(location, arguments);
    show(route, true);
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        removeRoute(*it, std::nullopt, Removal::deferred);
    return route;
}

bool Navigator::pop(Route::Result result)
{
    // The bottom route stays, so a pop never empties the stack.
    if (m_routes.size() < 2)
        return false;
    Route *top = m_routes.back();
    markLeaving(top);
    // The top is still on the stack here, so slots of currentRouteChanged() find it in names().
    show(m_routes[m_routes.size() - 2], false);
    removeRoute(top, std::move(result), Removal::deferred);
    return true;
}

void Navigator::popUntil(const std::function<bool(const Route &)> &stop)
{
    // With a, b, c and no match, c and b are popped; a stays without being asked.
    while (m_routes.size() > 1 && !stop(*m_routes.back()))
        pop();
}

void Navigator::popUntilName(const QString &name)
{
    popUntil([&name](const Route &route) { return route.name() == name; });
}

QStringList Navigator::names() const
{
    QStringList names;
    for (const Route *route : m_routes)
        names.append(route->name());
    return names;
}

Route *Navigator::open(const QString &location, const QVariant &arguments)
{
    auto resolution = m_table.resolve(location, arguments);
    auto *route = new Route(resolution.route, std::move(resolution.settings));
    m_routes.push_back(route);
    return route;
}

void Navigator::show(Route *route, bool animate)
{
    build(route);
    if (!route->m_page)
        return;
    setCurrentWidget(route->m_page);
    emit currentRouteChanged(route);
    const bool slides = route->m_entry && route->m_entry->transition == RouteTransition::slideFromRight;
    if (animate && slides && isVisible()) {
        // The page is the parent, so a page deleted in mid-slide takes its animation along.
        auto *slide = new QPropertyAnimation(route->m_page, "pos", route->m_page);
        slide->setDuration(kSlideMs);
        slide->setStartValue(QPoint(width(), 0));
        slide->setEndValue(QPoint(0, 0));
        slide->setEasingCurve(QEasingCurve::OutCubic);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void Navigator::build(Route *route)
{
    if (route->m_page)
        return;
    QWidget *page = nullptr;
    {
        // The bindings run before the page is made, so that it finds what they register; the scope
        // books both under this route.
        Locator::Scope scope(m_locator, route);
        if (route->m_entry) {
            for (const auto &binding : route->m_entry->bindings)
                binding->dependencies(m_locator);
            page = route->m_entry->page ? route->m_entry->page(route->m_settings) : nullptr;
        }
    }
    if (!page)
        page = newUnknownRoutePage(hasRouteUnder(route));
    route->m_page = page;
    addWidget(page);
}

void Navigator::markLeaving(Route *route)
{
    route->m_leaving = true;
    m_locator.markRemoving(route);
}

bool Navigator::hasRouteUnder(const Route *route) const
{
    const auto top = std::find(m_routes.begin(), m_routes.end(), route);
    // Leaving routes do not count: while clearAndPush() builds its page, the old ones are still
    // stacked but all marked, so the answer is false.
    return std::any_of(m_routes.begin(), top, [](const Route *under) { return !under->m_leaving; });
}

void Navigator::removeRoute(Route *route, Route::Result result, Removal removal)
{
    auto found = std::find(m_routes.begin(), m_routes.end(), route);
    // A route off the stack has already been removed; going on would dispose of it twice.
    if (found == m_routes.end())
        return;
    m_routes.erase(found);
    route->finish(std::move(result));

    // The controllers of the route go after its page and all the page's
    // children, which may use them until they are destroyed (a widget says
    // destroyed() before its children go); the route stays the owner key until then.
    Locator *locator = &m_locator;
    // The page is a child of the navigator and may be deleted with it before the disposal runs;
    // the pointer is then null and the delete does nothing.
    const QPointer<QWidget> page = route->m_page;
    // Captures the locator rather than the navigator, as it may run while the navigator is being
    // destroyed.
    auto dispose = [locator, route, page] {
        delete page.data();
        locator->removeOwner(route);
        delete route;
    };
    if (page)
        removeWidget(page);
    if (!page || removal == Removal::now) {
        dispose();
        return;
    }
    // The page may be running the handler that closed it: it goes with the
    // deferred deletions.
    page->hide();
    // Held by the navigator: it goes, at the latest, with it, while the locator still lives.
    auto *disposal = new QObject(this);
    connect(disposal, &QObject::destroyed, dispose);
    disposal->deleteLater();
}
