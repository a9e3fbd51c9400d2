#pragma once

// The four tabs of the transfer page, without swiping: the lists of uploads,
// downloads and finished jobs, and the device's file operations. Follows the
// controller's current tab.
#include "nas_pc/pages/task/task_list.h"

#include <QStackedWidget>

class TaskFileOpt;
class TaskFileOptSdk;
class TaskSdk;

class TaskContainer : public QStackedWidget
{
    Q_OBJECT

public:
    TaskContainer(TaskSdk &sdk, TaskFileOptSdk &operations, OpenFolderJob openFolder, QWidget *parent = nullptr);

    // The list of tab 0, 1 or 2.
    TaskPagedList *list(int tab) const;
    TaskFileOpt *fileOperations() const;
};
