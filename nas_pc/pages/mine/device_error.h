#pragma once

#include <QString>

// The user's text for the `msg` of a failed device reply, in the current language.
QString deviceErrorText(const QString &msg);
// Shows that text as the application's toast.
void toastDeviceError(const QString &msg);
