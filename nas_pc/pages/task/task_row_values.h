#pragma once

// What a transfer row shows of its job: the texts under the name and in the
// size column, the progress, the speed, error and completion lines, the icon
// and the faces of its three buttons. Computed once per row object.
#include "nas_sdk/database/dao/job_detail.h"

#include <QString>

#include <array>

enum class TaskRowKind { job, subTask };

// What a row button does when pressed.
enum class TaskRowAction { none, pause, start, override, cancel, remove, open };

struct TaskRowButton
{
    TaskRowAction action = TaskRowAction::none; // none: the button is hidden
    QString icon;                               // an asset, or empty for a text face
    QString text;
};

struct TaskRowValues
{
    QString statusText; // "Downloaded 33.33%"
    qint64 done = 0;
    qint64 size = 0;
    QString sizeText; // "1 B/3 B"
    double progress = 0;
    bool finished = false; // cancelled or complete: the completion line stands for the bar
    QString speedLine;     // empty: hidden
    QString remaining;     // " - Remaining 01:00", after the speed
    QString errorLine;     // empty: hidden
    QString completeIcon;
    QString completeText; // " 2024/5/1 Downloaded"
    QString icon;         // the row icon's asset
    std::array<TaskRowButton, 3> buttons;
};

TaskRowValues taskRowValues(const JobDetail &job, TaskRowKind kind);

// The 40 x 40 row icon: the file-type image of the name for a file, the folder otherwise.
QString taskImage(bool isFile, const QString &name);

// Progress as percent text: "100" when whole, else two decimals.
QString percentText(double progress);
