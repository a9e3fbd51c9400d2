/*
 * Stacks the transfer tabs so that a page's index equals the controller's tab number: 0 to 2 are
 * the job lists, 3 the device operations. The order of the addWidget calls therefore matters.
 */
#include "nas_pc/pages/task/task_container.h"

#include "nas_pc/pages/task/task_file_opt.h"
#include "nas_task/src/task_sdk.h"

TaskContainer::TaskContainer(TaskSdk &sdk, TaskFileOptSdk &operations, OpenFolderJob openFolder, QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("taskContainer"));
    for (int tab = 0; tab < 3; ++tab)
        addWidget(newTaskList(sdk, sdk.pages()[std::size_t(tab)], openFolder));
    addWidget(new TaskFileOpt(operations));
    sdk.currentPage.bind(this, [this](int index) { setCurrentIndex(index); });
}

// Null for tab 3, which is no TaskPagedList.
TaskPagedList *TaskContainer::list(int tab) const
{
    return qobject_cast<TaskPagedList *>(widget(tab));
}

TaskFileOpt *TaskContainer::fileOperations() const
{
    return qobject_cast<TaskFileOpt *>(widget(3));
}
