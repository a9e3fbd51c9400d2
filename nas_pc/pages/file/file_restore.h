#pragma once

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

// Restores recycle-bin entries into a folder (asked when `target` is none);
// fires FileMoveEvent with no sources.
QCoro::Task<> fileRestore(QList<qint64> recycleIds, std::optional<QString> target = std::nullopt);
