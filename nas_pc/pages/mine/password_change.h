#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// Sets or changes the signed-in account's password. The texts are taken as
// typed; an empty `current` means the account has no password yet. Checks the
// new password and its confirmation first; every outcome shows its toast.
// True when the device took the new password.
QCoro::Task<bool> changePassword(QString current, QString newPassword, QString confirmation);
