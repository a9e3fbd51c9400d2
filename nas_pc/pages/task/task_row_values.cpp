/*
 * Computes what a transfer row displays from one job snapshot, without touching the store or a
 * widget. taskRowValues() settles the progress first, because the status text is built from it,
 * then fills the lines that apply to the status and leaves the others empty. buttonsOf() picks the
 * three button faces from the same status.
 */
#include "nas_pc/pages/task/task_row_values.h"

#include "nas_core/utils/file_type_utils.h"
#include "nas_core/utils/filesize.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_task/src/task_error_description.h"

namespace {

using nas_file_manager::i18n::t;

QString directionWord(const JobDetail &job)
{
    return job.task.action == JobAction::download ? t().mine().downloaded() : t().common().alreadyUploaded();
}

bool isFinished(TaskletStatus status)
{
    return status == TaskletStatus::cancel || status == TaskletStatus::complete;
}

TaskRowButton iconButton(TaskRowAction action, const char *icon)
{
    return {action, QString::fromLatin1(icon), {}};
}

// The slots are fixed: pause or start, then cancel or remove, then open. A default entry has the
// action none and keeps its place as a hidden button.
std::array<TaskRowButton, 3> buttonsOf(const JobDetail &job, TaskRowKind kind)
{
    const TaskletStatus status = job.rStatus();
    if (isFinished(status))
        return {TaskRowButton{}, iconButton(TaskRowAction::remove, "task/down_blue_delete"),
                iconButton(TaskRowAction::open, "task/down_query")};
    const bool active = status == TaskletStatus::waiting || status == TaskletStatus::running;
    TaskRowButton first = active ? iconButton(TaskRowAction::pause, "task/down_blue_start")
                                 : iconButton(TaskRowAction::start, "task/down_blue_pause");
    TaskRowButton second = iconButton(TaskRowAction::cancel, "task/down_blue_delete");
    // A sub-job that needs a decision gets words instead of icons: replace starts it with
    // override, skip cancels it. While it is active, its first button stays pause.
    if (kind == TaskRowKind::subTask && job.needConfirm()) {
        if (!active)
            first = {TaskRowAction::override, {}, t().task().replace()};
        second = {TaskRowAction::cancel, {}, t().task().skip()};
    }
    return {first, second, TaskRowButton{}};
}

} // namespace

// A third gives "33.33" and 0 gives "0.00". The exact comparison holds for a complete job, whose
// progress is set to 1.0 and not calculated.
QString percentText(double progress)
{
    if (progress == 1.0)
        return QStringLiteral("100");
    return QString::number(progress * 100, 'f', 2);
}

QString taskImage(bool isFile, const QString &name)
{
    return isFile ? FileTypeUtils::getFileType(name) : QStringLiteral("file/icon_file_normal");
}

TaskRowValues taskRowValues(const JobDetail &job, TaskRowKind kind)
{
    TaskRowValues values;
    values.done = job.job.done;
    values.size = job.job.size;
    const TaskletStatus status = job.rStatus();
    // A finished job is whole, an empty folder or file too, which has no byte to count.
    if (status == TaskletStatus::complete)
        values.progress = 1.0;
    else if (values.size >= 1 && values.done >= 1)
        values.progress = double(values.done) / double(values.size);
    // A cancelled sub-job keeps the direction word here; its completion line below still says
    // cancelled.
    const QString word = kind == TaskRowKind::job && status == TaskletStatus::cancel ? t().task().cancelled()
                                                                                      : directionWord(job);
    values.statusText = word + u' ' + percentText(values.progress) + u'%';
    values.sizeText = filesize(values.done) + u'/' + filesize(values.size);
    values.finished = isFinished(status);
    // Relies on the numeric order of TaskletStatus: values below pause get a speed line. At a
    // speed of 0 the remaining time stays empty, as there is nothing to divide by.
    if (int(status) < int(TaskletStatus::pause)) {
        values.speedLine = filesize(job.job.speed) + QStringLiteral("/s");
        if (job.job.speed >= 1)
            values.remaining = t().task().remaining(timeLeft(values.size - values.done, double(job.job.speed)));
    }
    if (status == TaskletStatus::pause && job.error() != TaskError::none)
        values.errorLine = description(job.error());
    if (values.finished) {
        values.completeIcon = job.task.action == JobAction::download ? QStringLiteral("task/icon_task_downloaded")
                                                                     : QStringLiteral("task/icon_task_upload");
        // The timestamp is turned to local time first, so that the day matches the user's
        // calendar.
        const QDate day = job.job.updateTs.toLocalTime().date();
        const QString date = QStringLiteral("%1/%2/%3").arg(day.year()).arg(day.month()).arg(day.day());
        const QString state = status == TaskletStatus::cancel ? t().task().cancelled() : directionWord(job);
        values.completeText = u' ' + date + u' ' + state;
    }
    values.icon = taskImage(job.isFile(), job.job.name);
    values.buttons = buttonsOf(job, kind);
    return values;
}
