/*
 * Simulates downloads without a timer. A task stores its speed, a start time and the bytes done at
 * that time, and progress is worked out from these when asked. aria2TaskRecord creates the task,
 * advanceAria2Task brings it up to date and returns the listed form, and setAria2TaskStatus
 * changes the state and starts a new baseline.
 */
#include "testing/device/aria2_tasks.h"

namespace fixture {

namespace {

using Json = nlohmann::ordered_json;

// Bookkeeping that the device keeps beside aria2's own fields and never lists.
constexpr const char *kSpeed = "x-speed";
constexpr const char *kSince = "x-since";
constexpr const char *kDoneAtSince = "x-done";

// Reads a number stored as an integer or as decimal text, as aria2 writes them. A missing key,
// another type or unreadable text gives 0.
qint64 textNumber(const Json &task, const char *key)
{
    const Json &value = task.contains(key) ? task[key] : Json();
    if (value.is_number_integer())
        return value.get<qint64>();
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).toLongLong() : 0;
}

std::string numberText(qint64 value)
{
    return std::to_string(value);
}

// Bytes done at now. With 1000 done at the baseline, a speed of 500 and 3000 ms elapsed, it is
// 1000 + 3000 * 500 / 1000 = 2500, kept between 0 and the total. Tasks that are not active stay at
// their stored length.
qint64 doneAt(const Json &task, std::chrono::milliseconds now)
{
    const qint64 total = textNumber(task, "totalLength");
    if (task.value("status", "") != "active" || !task.contains(kSince))
        return textNumber(task, "completedLength");
    const qint64 elapsedMs = now.count() - task[kSince].get<qint64>();
    const qint64 done = task.value(kDoneAtSince, qint64(0)) + elapsedMs * task.value(kSpeed, qint64(0)) / 1000;
    return std::min(total, std::max<qint64>(done, 0));
}

} // namespace

Json aria2TaskRecord(const Aria2Seed &seed, std::chrono::milliseconds now)
{
    Json files = Json::array();
    for (const QString &path : seed.files)
        files.push_back(Json{{"path", path.toStdString()}, {"length", numberText(seed.totalLength)}});
    Json task{{"gid", seed.gid.toStdString()},
              {"status", seed.status.toStdString()},
              {"dir", seed.dir.toStdString()},
              {"totalLength", numberText(seed.totalLength)},
              {"completedLength", numberText(seed.completedLength)},
              {"downloadSpeed", "0"},
              {"files", std::move(files)}};
    if (!seed.torrentName.isEmpty())
        task["bittorrent"] = Json{{"mode", seed.torrentMode.toStdString()},
                                  {"info", Json{{"name", seed.torrentName.toStdString()}}}};
    if (!seed.source.isEmpty())
        task["source"] = seed.source.toStdString();
    task[kSpeed] = seed.speed;
    task[kSince] = now.count();
    task[kDoneAtSince] = seed.completedLength;
    return task;
}

Json advanceAria2Task(Json &task, std::chrono::milliseconds now)
{
    const qint64 done = doneAt(task, now);
    const bool active = task.value("status", "") == "active";
    // The baseline is left alone here, so frequent calls do not add up rounding losses.
    task["completedLength"] = numberText(done);
    if (active && done >= textNumber(task, "totalLength") && task.contains(kSince))
        setAria2TaskStatus(task, "complete", now);
    // Read again because the task may just have completed, and then its speed must be 0.
    const bool moving = task.value("status", "") == "active";
    task["downloadSpeed"] = numberText(moving ? task.value(kSpeed, qint64(0)) : 0);
    Json listed = Json::object();
    for (auto it = task.begin(); it != task.end(); ++it) {
        if (it.key().rfind("x-", 0) != 0)
            listed[it.key()] = it.value();
    }
    return listed;
}

void setAria2TaskStatus(Json &task, const std::string &status, std::chrono::milliseconds now)
{
    // Must come before the status and baseline change, as doneAt depends on both. Time spent
    // paused is not counted, because resuming sets a new start time.
    task["completedLength"] = numberText(doneAt(task, now));
    task[kDoneAtSince] = textNumber(task, "completedLength");
    task[kSince] = now.count();
    task["status"] = status;
}

} // namespace fixture
