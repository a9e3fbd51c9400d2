#pragma once

#include "nas_core/router/route_entry.h"

#include <vector>

class HomeController;

// Sends a guarded route to the sign-in page while nobody is signed in.
class RouteAuthMiddleware : public RouteGuard
{
public:
    explicit RouteAuthMiddleware(const HomeController &session) : m_session(session) {}
    std::optional<QString> redirect(const RouteSettings &route) const override;

private:
    const HomeController &m_session;
};

// The application's route table: every page reached by name.
namespace AppPages {

// Built on each call; `session` must outlive the table.
std::vector<RouteEntry> pages(HomeController &session);

} // namespace AppPages
