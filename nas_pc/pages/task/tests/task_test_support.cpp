/*
 * Gives each transfer page test a fresh window, two controllers and an emptied task store on top
 * of an SDK and fake device that are shared by the whole process. Construction resets that shared
 * state and signs in before it touches the store; destruction undoes the registrations in a fixed
 * order. Jobs are created through the DAO and then forced into the wanted state with SQL, so no
 * transfer has to run. Tests then move virtual time with waitFor until the page has caught up.
 */
#include "task_test_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/tests/toast_test_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/task/task_page.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_task/src/task_file_opt_sdk.h"
#include "nas_task/src/task_sdk.h"

#include <QDir>
#include <QVBoxLayout>

#include <stdexcept>

using namespace std::chrono_literals;

TaskPageEnvironment::TaskPageEnvironment()
{
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(QStringLiteral("en"));
    sdk().reset();
    device().tempTasks().clear();
    m_deviceTime = std::make_unique<SdkTimeForDevice>();
    // The server keeps a bare pointer to this clock, so m_deviceTime has to live until the
    // destructor has detached it.
    device().server().setClock(m_deviceTime.get());
    sdk().signIn();
    if (!sdk().waitForStatus(sdk().wiredUri(), ServerConnectivity::lan))
        throw std::runtime_error("the device was not reached");
    // A clean store: the jobs of earlier tests go.
    QList<qint64> ids;
    for (const JobDetail &job : tasks())
        ids.append(job.id());
    await(database().taskDao().deleteJob(ids));
    // Cleared after the sign-in, so that a test reading the log does not find the requests of this
    // setup.
    device().server().log().clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 800);
    new QVBoxLayout(m_window.get());
    m_window->layout()->setContentsMargins(0, 0, 0, 0);
    // The window owns the host as its child; answer and takeToasts find it again through
    // DialogHost::of.
    new DialogHost(m_window.get());
    m_taskSdk = Locator::instance().put(std::make_unique<TaskSdk>());
    m_operations = Locator::instance().put(std::make_unique<TaskFileOptSdk>());
}

TaskPageEnvironment::~TaskPageEnvironment()
{
    // Toasts are taken first because their host dies with the window. The window, and the page in
    // it, then goes before the controllers leave the Locator.
    takeToasts();
    m_window.reset();
    drainEvents();
    Locator::instance().remove<TaskSdk>();
    Locator::instance().remove<TaskFileOptSdk>();
    // Member objects are destroyed after this body, so the clock is still alive while the server
    // lets go of it.
    device().server().setClock(nullptr);
    drainEvents();
}

TaskPage &TaskPageEnvironment::page()
{
    if (!m_page) {
        m_page = new TaskPage;
        // The layout makes the window the parent of the page, so m_page is a plain pointer and is
        // not deleted separately.
        m_window->layout()->addWidget(m_page);
        m_window->show();
    }
    return *m_page;
}

qint64 TaskPageEnvironment::seed(JobAction action, const QString &name, bool isFile, TaskletStatus status, qint64 size,
                                 qint64 done, const QString &error)
{
    TaskDao &dao = database().taskDao();
    const bool upload = action == JobAction::upload;
    await(dao.createTask({TaskCreate({.action = action, .dst = upload ? QStringLiteral("/Backups") : QDir::tempPath(),
                                      .duplication = DuplicateOperation::none, .isFile = isFile, .name = name,
                                      .size = isFile ? size : 0,
                                      .src = upload ? QDir::tempPath() : QStringLiteral("/Documents")})}));
    // The id is taken to be the highest in the store, which holds as long as ids grow and nothing
    // else adds jobs meanwhile.
    qint64 id = 0;
    for (const JobDetail &job : tasks())
        id = std::max(id, job.id());
    await(database().connection().transaction([id, status, done, error](SqliteDatabase &db) {
        return db.execute("UPDATE job SET i_status = ?1, m_status = ?1, done = ?2, err_msg = ?3 WHERE id = ?4",
                          qint64(status), done, error, id);
    }));
    return id;
}

// The folder job must exist, since the lookup result is dereferenced directly. A count of 3 adds
// "file 0.txt" to "file 2.txt" under the folder's name. The update reaches every child of the
// folder, so a second call also changes the status of files added by the first.
void TaskPageEnvironment::seedChildren(qint64 folderJobId, int count, TaskletStatus status)
{
    const JobDetail folder = *await(database().taskDao().getJobById(folderJobId));
    QList<JobCompanion> children;
    for (int i = 0; i < count; ++i)
        children << JobCompanion::insert(true, folder.job.name + QStringLiteral("/file %1.txt").arg(i), 100);
    await(database().taskDao().appendTask(folderJobId, children));
    await(database().connection().transaction([folderJobId, status](SqliteDatabase &db) {
        return db.execute("UPDATE job SET i_status = ?1, m_status = ?1 WHERE id IN "
                          "(SELECT child FROM job_reference WHERE parent = ?2)",
                          qint64(status), folderJobId);
    }));
}

QList<JobDetail> TaskPageEnvironment::tasks(QList<JobAction> actions, QList<TaskletStatus> statuses)
{
    return await(database().taskDao().getTaskList(actions, statuses));
}

bool TaskPageEnvironment::waitFor(const std::function<bool()> &done)
{
    // At most 200 steps of 250 ms move virtual time by 50 seconds, while the real wait is about 6
    // seconds at 30 ms a step. The check after the loop covers the last advance.
    for (int step = 0; step < 200; ++step) {
        if (processEventsUntil(done, 30ms))
            return true;
        sdk().clock().advance(250ms);
    }
    return done();
}

bool TaskPageEnvironment::answer(const QString &tag, const QVariant &result)
{
    DialogHost *host = DialogHost::of(m_window.get());
    // Waits for the dialog without advancing the SDK clock itself; false tells the test that it
    // never opened.
    if (!processEventsUntil([&] { return host->openCount(tag) > 0; }, 3s))
        return false;
    host->dismiss(tag, result);
    return true;
}

QStringList TaskPageEnvironment::takeToasts()
{
    return takeShownToasts(DialogHost::of(m_window.get())->toasts(), sdk().clock(), 3s);
}
