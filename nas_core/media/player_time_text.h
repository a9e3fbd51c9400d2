#pragma once

#include <QString>

// The players' time text: "mm:ss" below one hour, "h:mm:ss" from one hour on
// (65 s reads 01:05, 3725 s reads 1:02:05); truncated to whole seconds.
QString playerTimeText(qint64 microseconds);
