#pragma once

// What the buttons of a transfer row do: every change goes to the task store,
// which the transfer workers and the lists follow.
#include "nas_pc/pages/task/task_row_values.h"

#include <qcoro/qcorotask.h>

// Runs `action` on the row's job. Cancelling a job of a tab's list asks first;
// a sub-job cancels at once.
QCoro::Task<> pressRowButton(const JobDetail &job, TaskRowAction action, TaskRowKind kind);

// Opens where a finished job put its data: the device folder of an upload in
// the file page, the local folder (or the file's folder) of a download with the system.
void openJobLocation(const JobDetail &job);

// The folder that the open action shows: the destination itself for a
// folder job, its parent for a file.
QString jobLocation(const JobDetail &job);
