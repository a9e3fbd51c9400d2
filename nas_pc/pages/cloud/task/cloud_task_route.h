#pragma once

// The cloud task page as a route of the main navigator, pushed over the drive
// page that opens it: every way back returns to the drive.
#include "nas_core/router/route_entry.h"

#include <QString>

class CloudSdk;
class QWidget;

inline const QString kCloudTaskRouteName = QStringLiteral("/cloudTask");

// The child entry of each drive route; the drive's controller comes as the
// route's argument.
RouteEntry cloudTaskRoute();
// Pushes the task page of `sdk` over the drive page `from`.
void openCloudTasks(QWidget *from, CloudSdk *sdk);
