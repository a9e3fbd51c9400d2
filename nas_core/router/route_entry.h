#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Locator;
class QWidget;

// What a page is opened with: its name (without query), the arguments given
// by the caller and the query parameters of the name.
struct RouteSettings
{
    QString name;
    QVariant arguments;
    QMap<QString, QString> parameters;
};

// Asked before a route opens; a target name sends the navigation there instead.
class RouteGuard
{
public:
    virtual ~RouteGuard() = default;
    virtual std::optional<QString> redirect(const RouteSettings &route) const = 0;
};

// Registers the controllers of a route before its page is built.
class Binding
{
public:
    virtual ~Binding() = default;
    virtual void dependencies(Locator &locator) = 0;
};

enum class RouteTransition { none, slideFromRight };

// Builds the page of a route; the navigator owns the page.
using PageBuilder = std::function<QWidget *(const RouteSettings &settings)>;

// One entry of a route table, with children whose names are relative to it.
struct RouteEntry
{
    QString name;
    PageBuilder page;
    std::vector<std::shared_ptr<const RouteGuard>> guards;
    std::vector<std::shared_ptr<Binding>> bindings;
    std::vector<RouteEntry> children;
    RouteTransition transition = RouteTransition::none;
};
