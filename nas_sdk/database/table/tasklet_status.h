// Job and photo-backup status codes, stored as integers. Their numeric order
// carries meaning: below 8 is work left for a worker, 8 stopped, above 8 finished.
#pragma once

#include <QString>

enum class TaskletStatus {
    waiting = 0,
    prepared = 1,
    sent = 2,
    sendFailed = 3,
    running = 5,
    pause = 8,
    cancel = 10,
    complete = 15,
};

// The converter of every status column.
struct JobStatusConverter
{
    static qint64 toSql(TaskletStatus status) { return qint64(status); }
    // 5, 8, 10 and 15 read as themselves; every other code (1, 2 and 3 included) reads as waiting.
    static TaskletStatus fromSql(qint64 code);
};

// A status shows as its code in decimal.
inline QString toString(TaskletStatus status)
{
    return QString::number(JobStatusConverter::toSql(status));
}
