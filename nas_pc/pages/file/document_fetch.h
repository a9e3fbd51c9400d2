#pragma once

// Fetches a device file into a local file for opening it with the system.
#include <QString>
#include <qcoro/qcorotask.h>

// Writes the body at `url` to `target` as it arrives; true when it arrived
// whole. A broken transfer leaves no file at `target`.
QCoro::Task<bool> fetchDocument(QString url, QString target);
