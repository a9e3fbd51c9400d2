#pragma once

#include <qcoro/qcorotask.h>

class QString;

// Loads the signed-in device's feature switches, when the application keeps them.
QCoro::Task<> loadDeviceStrategy();
// Shows the main page in place of the whole route stack.
void openHome();

// Opens the device list (`route`: "/login/nasList" or "/nasList") for `phone`.
// `from`: "login", "switch" or "resetPwd".
void openDeviceList(const QString &route, const QString &phone, const QString &captcha, const QString &from);
