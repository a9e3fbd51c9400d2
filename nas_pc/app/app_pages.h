#pragma once

#include "nas_core/router/route_entry.h"

#include <vector>

class UserRepository;

// Sends a guarded route to the sign-in page while nobody is signed in.
class RouteAuthMiddleware : public RouteGuard
{
public:
    explicit RouteAuthMiddleware(const UserRepository &users) : m_users(users) {}
    std::optional<QString> redirect(const RouteSettings &route) const override;

private:
    const UserRepository &m_users;
};

// The application's route table: every page reached by name.
namespace AppPages {

// Built on each call; `users` must outlive the table.
std::vector<RouteEntry> pages(UserRepository &users);

} // namespace AppPages
