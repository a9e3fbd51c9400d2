/*
 * Carries out a press on a transfer row's button. pressRowButton() turns the action into a change
 * in the task store or into opening a location, and returns a task to await in either case.
 * Opening changes no job: an upload leads to the app's file page, a download to the desktop.
 */
#include "nas_pc/pages/task/task_row_actions.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/desktop_open.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/task/task_delete.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

#include <qcoro/qcorofuture.h>

namespace {

using nas_file_manager::i18n::t;

// The id is taken by value because the row's job may be gone by the time the dialog is answered.
// An empty answer counts as a no.
QCoro::Task<> cancelAfterAsking(qint64 jobId)
{
    QFuture<std::optional<bool>> asked =
        DialogUtil::showCommonNormalDialog(t().task().stopTask(), t().task().confirmStopTask());
    const std::optional<bool> answer = co_await asked;
    if (!answer.value_or(false))
        co_return;
    QCoro::Task<int> cancelling = database().taskDao().cancelJob(jobId);
    co_await cancelling;
}

// Drops the count so that pressRowButton() has one return type. The write is a parameter by value,
// so this coroutine owns it until it ends.
QCoro::Task<> discardCount(QCoro::Task<int> write)
{
    co_await write;
}

QCoro::Task<> done()
{
    co_return;
}

} // namespace

QString jobLocation(const JobDetail &job)
{
    const QString dst = job.dst();
    if (!job.isFile())
        return dst;
    // "/Backups/a.txt" gives "/Backups" and "/a.txt" gives "/", where cutting at index 0 would
    // leave an empty string. A name without a slash is returned as it is.
    const qsizetype slash = dst.lastIndexOf(u'/');
    if (slash < 0)
        return dst;
    return slash == 0 ? QStringLiteral("/") : dst.left(slash);
}

void openJobLocation(const JobDetail &job)
{
    const QString location = jobLocation(job);
    if (job.task.action == JobAction::upload) {
        if (Navigator *navigator = Navigator::root()) {
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("path"), location);
            navigator->push(QStringLiteral("/file?") + query.toString(QUrl::FullyEncoded));
        }
        return;
    }
    if (!QFileInfo::exists(location)) {
        showToast(t().file().checkLocalFileExists());
        return;
    }
    openOnDesktop(QUrl::fromLocalFile(location), QCoreApplication::instance(),
                  [] { showToast(t().file().checkLocalFileExists()); });
}

// Not a coroutine itself: job is read before the return and just its id goes into the tasks, so
// the reference need not outlive the call.
QCoro::Task<> pressRowButton(const JobDetail &job, TaskRowAction action, TaskRowKind kind)
{
    TaskDao &dao = database().taskDao();
    switch (action) {
    case TaskRowAction::pause:
        return discardCount(dao.pauseJob(job.id()));
    case TaskRowAction::start:
        return discardCount(dao.startJob(job.id()));
    case TaskRowAction::override:
        return discardCount(dao.startJob(job.id(), DuplicateOperation::override));
    case TaskRowAction::cancel:
        return kind == TaskRowKind::job ? cancelAfterAsking(job.id()) : discardCount(dao.cancelJob(job.id()));
    case TaskRowAction::remove:
        return deleteTask(job.id());
    case TaskRowAction::open:
        openJobLocation(job);
        break;
    case TaskRowAction::none:
        break;
    }
    return done();
}
