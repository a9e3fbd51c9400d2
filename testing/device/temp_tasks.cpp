/*
 * Runs tasks without a timer: a task moves on only when a call looks at it. Starting, asking for
 * details and listing all settle a task against the server's clock first, and its work then runs
 * inside that call. The fault is copied into the task as it starts, so faults injected later leave
 * it alone. The JSON record is built from the settled state and changes nothing.
 */
#include "testing/device/temp_tasks.h"

#include "testing/http/http_server.h"

#include <algorithm>

namespace fixture {

namespace {

// What a running task of a type reports as its "action".
const char *runningAction(const QString &type)
{
    if (type == u"COPY")
        return "Copying";
    if (type == u"MOVE")
        return "Moving";
    if (type == u"RM")
        return "Deleting";
    return "Decompressing";
}

bool spoils(const TempTaskFaults &fault)
{
    // The count in "times" is not looked at here: a fault with none of these three set spoils
    // nothing and uses up no count.
    return fault.failWith || fault.cancelled || fault.neverFinish;
}

} // namespace

std::chrono::milliseconds TempTasks::duration(const QString &type) const
{
    // Unpacking takes a while even on a small archive; the others are quick.
    const auto usual = type == u"UNZIP" ? std::chrono::milliseconds{3000} : std::chrono::milliseconds{0};
    return m_durations.value(type, usual);
}

std::chrono::milliseconds TempTasks::now() const
{
    return m_server.clock().now();
}

QString TempTasks::start(const QString &type, const QString &path, int fileCount, Work work, QStringList sources,
                         std::optional<std::chrono::milliseconds> runFor)
{
    const QString id = QStringLiteral("temp-%1").arg(++m_lastId);
    // The duration is fixed now, so a later setDuration leaves this task as it is.
    Task task{type,  path, std::move(sources), std::max(fileCount, 1), now(), runFor.value_or(duration(type)),
              std::move(work), {}, false, {}};
    // A count of 2 spoils the next two tasks and then rests at 0; a negative count is never
    // lowered and goes on spoiling.
    if (m_faults.times != 0 && spoils(m_faults)) {
        task.fault = m_faults;
        if (m_faults.times > 0)
            --m_faults.times;
    }
    // With a duration of 0 the work runs here, before the task is listed and its id returned.
    settle(task);
    m_tasks.insert(id, std::move(task));
    return id;
}

QString TempTasks::startFailed(const QString &type, const QString &path, const QString &label)
{
    const QString id = QStringLiteral("temp-%1").arg(++m_lastId);
    m_tasks.insert(id, Task{type, path, {}, 1, now(), {}, {}, {}, true, label});
    return id;
}

void TempTasks::settle(Task &task)
{
    if (task.done || task.fault.neverFinish || now() - task.startedAt < task.duration)
        return;
    // Set before the work runs, so settling the task again cannot do the work twice.
    task.done = true;
    if (task.fault.failWith)
        task.failure = *task.fault.failWith;
    else if (!task.fault.cancelled && task.work)
        task.failure = task.work();
}

std::optional<TempTasks::Json> TempTasks::detail(const QString &id)
{
    const auto task = m_tasks.find(id);
    if (task == m_tasks.end())
        return std::nullopt;
    settle(*task);
    return record(id, *task);
}

TempTasks::Json TempTasks::record(const QString &id, const Task &task) const
{
    const bool cancelled = task.done && task.fault.cancelled;
    const bool finished = task.done && !cancelled && task.failure.isEmpty();
    int progress = 100;
    if (!task.done) {
        const auto elapsed = now() - task.startedAt;
        // 1000 of 3000 ms gives 33. The cap of 99 leaves 100 to tasks that are done; a task
        // without a duration gets here only when it never finishes, and shows 50.
        progress = task.duration.count() > 0 ? int(std::min<qint64>(99, elapsed.count() * 100 / task.duration.count()))
                                             : 50;
    }
    const int finishedFiles = task.fileCount * progress / 100;
    const auto rate = task.duration.count() > 0 ? 2048.0 : 0.0;
    Json sources = Json::array();
    for (const QString &source : task.sources)
        sources.push_back(source.toStdString());
    return Json{{"task_id", id.toStdString()},
                {"type", task.type.toStdString()},
                {"path", task.path.toStdString()},
                {"pathL_sub", std::move(sources)},
                {"status", task.failure.isEmpty()},
                {"msg_label", task.failure.toStdString()},
                {"bNeedCancel", cancelled},
                {"action", finished ? "Finished" : runningAction(task.type)},
                {"progress", progress},
                {"total_num", task.fileCount},
                {"finish_num", finishedFiles},
                {"byteRateKilo", finished ? 0.0 : rate},
                {"finished", finished ? 1 : 0},
                {"msg", ""}};
}

QList<TempTasks::Json> TempTasks::running()
{
    QList<Json> records;
    // Ids sort as text, so "temp-10" comes before "temp-2".
    for (auto task = m_tasks.begin(); task != m_tasks.end(); ++task) {
        settle(*task);
        if (!task->done)
            records.append(record(task.key(), *task));
    }
    return records;
}

bool TempTasks::cancel(const QString &id)
{
    const auto task = m_tasks.find(id);
    if (task == m_tasks.end())
        return false;
    // The task is not settled first: one whose time is up but which nobody has asked about still
    // ends as cancelled. A task already done keeps its result, and the answer is true all the
    // same.
    if (!task->done) {
        task->done = true;
        task->fault.cancelled = true;
    }
    return true;
}

void TempTasks::clear()
{
    m_tasks.clear();
    m_durations.clear();
    // A count of 0 switches faults off. The id counter runs on, so old ids are not given out
    // again.
    m_faults = {std::nullopt, false, false, 0};
}

} // namespace fixture
