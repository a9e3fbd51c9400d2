#pragma once

// The device's temporary tasks (copy, move, delete, extract): each runs for a
// while on the fixture's clock, reports its progress when asked and does its
// work when its time is up.
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>

namespace fixture {

class HttpServer;

// How the next started tasks end instead of doing their work.
struct TempTaskFaults
{
    std::optional<QString> failWith; // the record turns "status" false with this "msg_label"
    bool cancelled = false;          // the record turns "bNeedCancel" true
    bool neverFinish = false;        // the record stays below 100 percent
    int times = -1;                  // how many tasks it spoils; -1: all
};

class TempTasks
{
public:
    using Json = nlohmann::ordered_json;
    // The task's work; a text that is not empty fails the task with it.
    using Work = std::function<QString()>;

    explicit TempTasks(const HttpServer &server) : m_server(server) {}

    // How long tasks of a type ("COPY", "MOVE", "RM", "UNZIP") run; 0: the
    // work is done within the request that starts the task. Extraction takes
    // 3 s unless told otherwise, the others 0.
    void setDuration(const QString &type, std::chrono::milliseconds duration) { m_durations[type] = duration; }
    std::chrono::milliseconds duration(const QString &type) const;

    // Starts a task on `sources` (its "pathL_sub"), running for `duration`
    // when given, else for its type's; its id.
    QString start(const QString &type, const QString &path, int fileCount, Work work, QStringList sources = {},
                  std::optional<std::chrono::milliseconds> duration = std::nullopt);
    // A task that failed as it started, with this "msg_label"; its id.
    QString startFailed(const QString &type, const QString &path, const QString &label);
    // The task's record at the clock's time; nothing for an unknown id.
    std::optional<Json> detail(const QString &id);
    // The tasks that have not finished, as records.
    QList<Json> running();
    // A running task ends as cancelled, its work not done; false for an unknown id.
    bool cancel(const QString &id);

    void inject(TempTaskFaults faults) { m_faults = std::move(faults); }
    // Forgets the tasks, the durations set and the faults.
    void clear();

private:
    struct Task
    {
        QString type;
        QString path;
        QStringList sources;
        int fileCount = 1;
        std::chrono::milliseconds startedAt{0};
        std::chrono::milliseconds duration{0};
        Work work;
        TempTaskFaults fault; // what spoils this task
        bool done = false;
        QString failure;
    };

    // Does the task's work once its time is up.
    void settle(Task &task);
    Json record(const QString &id, const Task &task) const;
    std::chrono::milliseconds now() const;

    const HttpServer &m_server;
    QMap<QString, std::chrono::milliseconds> m_durations;
    QMap<QString, Task> m_tasks;
    TempTaskFaults m_faults{std::nullopt, false, false, 0};
    qint64 m_lastId = 0;
};

} // namespace fixture
