#include "nas_pc/pages/file/temp_task_poll.h"

QCoro::Task<TempTaskOutcome> pollTempTask(TempTaskPoll)
{
    co_return TempTaskOutcome::failed;
}
