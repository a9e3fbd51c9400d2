/*
 * Fills the task store with running uploads, opens the transfer list over it and drives both from
 * one loop for ten seconds. Each turn feeds progress for every job, then handles events and
 * repaints under a timer. A listener on the list's job state counts reloads meanwhile, and one
 * line on standard output gives the longest frame and the reload rate.
 */
#include "transfer_list_figures.h"

#include "nas_pc/pages/task/task_list.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_task/src/task_sdk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <iostream>

namespace {

constexpr int kSeconds = 10;
constexpr qint64 kJobSize = 1'000'000'000;

// The signed-in user and `jobs` running uploads of one file each.
QList<qint64> seedRunningUploads(int jobs)
{
    SdkUserInfo user;
    user.nasSN = QStringLiteral("QV0001");
    user.uname = QStringLiteral("U1000");
    user.createTime = QStringLiteral("2024-01-01");
    QCoro::waitFor(database().userDao().login(user));
    TaskDao &tasks = database().taskDao();
    QList<TaskCreate> requests;
    for (int i = 0; i < jobs; ++i)
        requests << TaskCreate({.action = JobAction::upload, .dst = QStringLiteral("/Backups"),
                                .duplication = DuplicateOperation::none, .isFile = true,
                                .name = QStringLiteral("video %1.mp4").arg(i), .size = kJobSize,
                                .src = QStringLiteral("/home/user/Videos")});
    QCoro::waitFor(tasks.createTask(requests));
    QList<qint64> ids;
    for (const JobDetail &job : QCoro::waitFor(tasks.getTaskList({}, {})))
        ids.append(job.id());
    for (const qint64 id : ids)
        QCoro::waitFor(tasks.runJob(id));
    return ids;
}

} // namespace

int reportTransferListFigures(int argc, char **argv, int jobs)
{
    QApplication app(argc, argv);
    const QList<qint64> ids = seedRunningUploads(jobs);
    TaskSdk sdk;
    TaskPagedList *list = newTaskList(sdk, sdk.pages()[0], {});
    list->resize(1080, 600);
    list->show();
    int reloads = -1; // the first page is not a reload
    QObject::connect(&list->state().jobs, &ObservableSignals::changed, list, [&reloads] { ++reloads; });
    QApplication::processEvents();

    // Every transfer reports progress each frame; the store merges and writes
    // them about once a second, and the list follows.
    QWidget *viewport = list->view()->viewport();
    QElapsedTimer run;
    run.start();
    double longestFrame = 0;
    qint64 done = 0;
    while (run.elapsed() < kSeconds * 1000) {
        // At 16 ms or more a turn there are at most about 625 turns, so a job gets to some 41 MB,
        // far below kJobSize, and no upload reaches its full size during the run.
        done += 64 * 1024;
        for (const qint64 id : ids)
            database().taskDao().updateJobProgress({id, 64 * 1024, done, kJobSize});
        // Started after the updates, so the figure covers event handling and painting but not the
        // calls that feed progress.
        QElapsedTimer frame;
        frame.start();
        QApplication::processEvents();
        viewport->repaint();
        // The first frames load the page and build the rows once.
        if (run.elapsed() > 1500)
            longestFrame = std::max(longestFrame, frame.nsecsElapsed() / 1e6);
        // Tops the turn up to 16 ms: 5 ms of work leaves an 11 ms sleep, while 20 ms gives -4 and
        // no sleep.
        const qint64 rest = 16 - frame.elapsed();
        if (rest > 0)
            QThread::msleep(quint64(rest));
    }
    // With no change signal at all the count stays at -1 and the rate prints as -0.1; 11 signals
    // make 10 reloads, printed as 1.0.
    std::cout << "transfer_list jobs=" << jobs << " max_frame_ms=" << qRound(longestFrame)
              << " reloads_per_s=" << QString::number(double(reloads) / kSeconds, 'f', 1).toStdString() << std::endl;
    delete list;
    std::fflush(stdout);
    std::_Exit(0); // the database worker is not stopped
}
