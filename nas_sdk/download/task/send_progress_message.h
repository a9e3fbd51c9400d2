#pragma once

#include <QtGlobal>

// A progress report of one transfer, as the transfer workers hand it to the task store.
struct SendProgressMessage
{
    qint64 id = 0;    // the job's (or photo-backup row's) id
    qint64 bytes = 0; // bytes moved since the previous report of this transfer
    qint64 done = 0;  // bytes done so far, counted from the start of the file
    qint64 size = 0;  // total size in bytes
};
