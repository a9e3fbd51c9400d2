#pragma once

// The fake device's aria2 tasks: records in aria2's own form whose progress
// moves on the device's clock while they are active.
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>

namespace fixture {

struct Aria2Seed
{
    QString gid;
    QString status = QStringLiteral("active"); // "active", "waiting", "paused", "complete", "error", "removed"
    QString dir;                               // "/data/U1000/下载"
    QStringList files;                         // absolute paths
    QString torrentName;                       // empty: not a torrent
    QString torrentMode = QStringLiteral("multi");
    qint64 totalLength = 0;
    qint64 completedLength = 0;
    qint64 speed = 0; // bytes a second while active
    QString source;   // the link or torrent name it was created from
};

// A new task record; `now` is the device's clock reading.
nlohmann::ordered_json aria2TaskRecord(const Aria2Seed &seed, std::chrono::milliseconds now);

// The record as the device lists it at `now`: an active task has moved on
// (and is complete once all is in); the stored record follows.
nlohmann::ordered_json advanceAria2Task(nlohmann::ordered_json &task, std::chrono::milliseconds now);

// Changes the task's status at `now`, keeping what it has downloaded so far.
void setAria2TaskStatus(nlohmann::ordered_json &task, const std::string &status, std::chrono::milliseconds now);

} // namespace fixture
