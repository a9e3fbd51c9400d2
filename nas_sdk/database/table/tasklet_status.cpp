/*
 * Maps stored codes by explicit cases, so a 3 written by toSql comes back as waiting, not as
 * sendFailed.
 */
#include "nas_sdk/database/table/tasklet_status.h"

TaskletStatus JobStatusConverter::fromSql(qint64 code)
{
    switch (code) {
    case 5:
        return TaskletStatus::running;
    case 8:
        return TaskletStatus::pause;
    case 10:
        return TaskletStatus::cancel;
    case 15:
        return TaskletStatus::complete;
    default:
        return TaskletStatus::waiting;
    }
}
