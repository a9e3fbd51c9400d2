/*
 * Follows one device task as a coroutine: each pass fetches the record, ends on a failure or a
 * cancellation, hands a good record to the caller and then looks for the finished action. The stop
 * request and the time limit are looked at only after the pause, so even a limit of zero lets one
 * request through.
 */
#include "nas_pc/pages/file/temp_task_poll.h"

#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/api/task.h"
#include "nas_sdk/struct/file_types.h"
#include "nas_sdk/util/clock.h"

using nas_file_manager::i18n::t;

QCoro::Task<TempTaskOutcome> pollTempTask(TempTaskPoll poll)
{
    const auto tell = [quiet = poll.quiet](const QString &message) {
        if (!quiet)
            showToast(message);
    };
    const auto clock = Clock::current();
    const auto started = clock->now();
    while (true) {
        const auto reply = co_await NasTask::getTempTaskDetail(poll.taskId);
        if (!reply.status()) {
            tell(nas_core::ErrorExtension::getErrorCode(reply.msg()));
            co_return TempTaskOutcome::failed;
        }
        const SdkFormattingInfo &record = reply.data();
        if (!record.getBool("status")) {
            tell(record.getString("msg_label"));
            co_return TempTaskOutcome::failed;
        }
        if (record.getBool("bNeedCancel"))
            co_return TempTaskOutcome::cancelled;
        // Failed and cancelled records have returned above, so the callback sees neither; it does
        // see the finished one.
        if (poll.onRecord)
            poll.onRecord(record);
        if (FormatStatus::from(record.getString("action")) == FormatStatus::finished) {
            if (poll.finishedDelay.count() > 0)
                co_await Clock::sleep(poll.finishedDelay);
            co_return TempTaskOutcome::finished;
        }
        co_await Clock::sleep(kTempTaskPollInterval);
        if (poll.stopRequested && poll.stopRequested())
            co_return TempTaskOutcome::stopped;
        // Time spent waiting for replies counts too, but a request under way is not cut short.
        if (poll.timeLimit && clock->now() - started >= *poll.timeLimit) {
            tell(t().file().operationTimedOut());
            co_return TempTaskOutcome::timedOut;
        }
    }
}
