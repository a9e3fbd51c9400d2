#pragma once

#include <QString>

// Shows the device folder `path` in the file page (route "/file"), also when
// that route is open already.
void openDeviceFolder(const QString &path);
