#pragma once

// Finished and cancelled jobs leave the transfer list through one
// confirmation. Only the job records go (with their descendants, and tasks
// left without jobs): no file on the computer or on the device is touched.
#include "nas_sdk/database/dao/job_detail.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

inline const QString kTaskDeleteConfirmTag = QStringLiteral("TaskDeleteConfirm");

// The confirmation card: "Confirm clear?", a close icon, Cancel (0) and OK (1).
QWidget *newTaskDeleteConfirm();

// Asks, then deletes the record of one job (a job of a list, a sub-job, or
// the folder job open in the page) when the answer is OK.
QCoro::Task<> deleteTask(qint64 jobId);
// Asks, then deletes every entry of the current user with these actions and statuses.
QCoro::Task<> deleteAllTask(QList<JobAction> actions, QList<TaskletStatus> statuses);
