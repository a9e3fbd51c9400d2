#pragma once

#include "nas_core/router/route_entry.h"

class QWidget;

// The pages of the sign-in routes. Each registers its controller in the
// service locator, so that it lives as long as its route.
QWidget *newLoginPage(const RouteSettings &settings);
// The device list of "/login/nasList" and "/nasList"; its arguments are the
// text map phoneNo, captcha, pwd, from.
QWidget *newNasListPage(const RouteSettings &settings);
