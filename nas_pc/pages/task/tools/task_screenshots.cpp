// Renders the transfer page with its tabs full and empty, the sub-task list of
// a folder job, the delete confirmation and the device file-operation tab, in
// both languages and at both window sizes into PNG files, signed in to the fake
// device on loopback. Run it with a throw-away HOME: it stores the signed-in
// user, a test certificate and the task store there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/task/task_container.h"
#include "nas_pc/pages/task/task_delete.h"
#include "nas_pc/pages/task/task_list.h"
#include "nas_pc/pages/task/task_page.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_task/src/task_file_opt_sdk.h"
#include "nas_task/src/task_sdk.h"

#include <QDir>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One row of the sample store. Strings are plain UTF-8 literals, converted when the row is
// written.
struct Seed
{
    JobAction action;
    const char *name;
    bool isFile;
    TaskletStatus status;
    // Needs 64 bits: the largest sample, 6'000'000'000 bytes, does not fit in 32. For a folder the
    // size is ignored and stored as 0.
    qint64 size;
    qint64 done;
    qint64 speed;
    const char *error;
};

// Uploads and downloads in every state, a folder job with its files, finished ones.
qint64 seedStore()
{
    const Seed seeds[] = {
        {JobAction::upload, "Holiday video 2023.mp4", true, TaskletStatus::running, 734'003'200, 250'000'000, 3'400'000, ""},
        {JobAction::upload, "Quarterly figures.xlsx", true, TaskletStatus::waiting, 48'000, 0, 0, ""},
        {JobAction::upload, "Contract.docx", true, TaskletStatus::pause, 1'200'000, 400'000, 0, "targetExists"},
        {JobAction::upload, "a very long file name that does not fit in one row of the transfer list at all.pdf", true,
         TaskletStatus::pause, 9'000'000, 3'000'000, 0, "networkError"},
        {JobAction::download, "Photos 2019", false, TaskletStatus::running, 0, 0, 0, ""},
        {JobAction::download, "Ubuntu 24.04.iso", true, TaskletStatus::running, 6'000'000'000, 1'500'000'000,
         12'000'000, ""},
        {JobAction::download, "Music.zip", true, TaskletStatus::pause, 80'000'000, 20'000'000, 0, ""},
        {JobAction::download, "Scan.pdf", true, TaskletStatus::complete, 2'000'000, 2'000'000, 0, ""},
        {JobAction::upload, "Notes.txt", true, TaskletStatus::complete, 4'000, 4'000, 0, ""},
        {JobAction::download, "Old backup.tar", true, TaskletStatus::cancel, 90'000'000, 12'000'000, 0, ""},
    };
    TaskDao &dao = database().taskDao();
    qint64 folder = 0;
    // Each seed goes in two steps: the DAO creates the job, then an update sets state, progress,
    // speed and error, so that running and failed rows exist without any transfer.
    for (const Seed &seed : seeds) {
        const bool upload = seed.action == JobAction::upload;
        const QString name = QString::fromUtf8(seed.name);
        QCoro::waitFor(dao.createTask({TaskCreate({.action = seed.action,
                                                   .dst = upload ? u"/Backups"_s : QDir::tempPath(),
                                                   .duplication = DuplicateOperation::none, .isFile = seed.isFile,
                                                   .name = name, .size = seed.isFile ? seed.size : 0,
                                                   .src = upload ? QDir::tempPath() : u"/Documents"_s})}));
        // The new job is recognised by the highest id, read before the folder's files are
        // appended.
        qint64 id = 0;
        for (const JobDetail &job : QCoro::waitFor(dao.getTaskList({}, {})))
            id = std::max(id, job.id());
        if (!seed.isFile) {
            // Remembered for the caller, which opens this job's sub-task list and later asks to
            // delete it. There is one folder among the seeds; with several, the last would be
            // returned.
            folder = id;
            QList<JobCompanion> files;
            for (int i = 1; i <= 42; ++i)
                files << JobCompanion::insert(true, name + u"/IMG_%1.jpg"_s.arg(i, 4, 10, QChar(u'0')), 3'500'000);
            QCoro::waitFor(dao.appendTask(id, files));
        }
        const qint64 status = qint64(seed.status);
        const QString error = QString::fromUtf8(seed.error);
        // For a file, ?6 is false and only the job itself changes. For the folder, children whose
        // id divides by 3 take over its state too: 14 of 42 consecutive ids. The others keep the
        // state appendTask gave them, so the sub-task list shows a mixture.
        QCoro::waitFor(database().connection().transaction([=](SqliteDatabase &db) {
            return db.execute("UPDATE job SET i_status = ?1, m_status = ?1, done = ?2, speed = ?3, err_msg = ?4 "
                              "WHERE id = ?5 OR (?6 AND id IN (SELECT child FROM job_reference WHERE parent = ?5 "
                              "AND child % 3 = 0))",
                              status, seed.done, seed.speed, error, id, !seed.isFile);
        }));
    }
    return folder;
}

// Needed before each seeding, because the store outlives a language run and the jobs would
// otherwise pile up.
void clearStore()
{
    QList<qint64> ids;
    for (const JobDetail &job : QCoro::waitFor(database().taskDao().getTaskList({}, {})))
        ids.append(job.id());
    QCoro::waitFor(database().taskDao().deleteJob(ids));
}

struct Stage : ShotStage
{
    // The page member is initialised before this body runs, although it is declared below, so show
    // receives a finished page.
    Stage() { show(page); }

    TaskPage *const page = new TaskPage;
};

} // namespace

// Sign-in, the device clock, the running operations and the controllers are set up once. Each
// language then gets its own seeded store and its own Stage, and walks through the tabs in the
// same order.
int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    sdk.signIn();
    settle();
    // The device's operations move on with the SDK's virtual time.
    SdkTimeForDevice deviceTime;
    sdk.nas().device().server().setClock(&deviceTime);
    // A copy and a move that the device keeps running, and an extraction.
    fixture::FakeDevice &device = sdk.nas().device();
    // Both folders are named by the copy below, as its source and its target.
    device.content().addFolder(u"U1000"_s, u"/Large folder"_s);
    device.content().addFolder(u"U1000"_s, u"/Backups"_s);
    // The extraction is started without a time of its own, unlike the copy and the move. One
    // language run moves virtual time by 19 seconds (3+3+3+3+4+3), so operations have to outlast
    // all runs together to appear unfinished in every picture.
    device.tempTasks().setDuration(u"UNZIP"_s, 1h);
    device.tempTasks().start(u"COPY"_s, u"/Backups"_s, 240, [] { return QString(); }, {u"/Large folder"_s}, 1min);
    device.tempTasks().start(u"MOVE"_s, u"/Backups"_s, 1, [] { return QString(); }, {u"/Documents/Report.pdf"_s}, 2min);
    device.tempTasks().start(u"UNZIP"_s, u"/Archives/Photos.zip"_s, 1, [] { return QString(); });
    TaskSdk &taskSdk = *Locator::instance().put(std::make_unique<TaskSdk>());
    TaskFileOptSdk &operations = *Locator::instance().put(std::make_unique<TaskFileOptSdk>());

    shots.forEachLanguage([&](const QString &) {
        clearStore();
        const qint64 photos = seedStore();
        // The controller outlives each Stage, so the selected tab is put back before the new page
        // is built.
        taskSdk.currentPage.set(0);
        Stage stage;
        const auto shoot = [&](const QString &name) { shots.shoot(stage.window, name); };
        // The SDK runs on virtual time: the lists' one-second pause passes as it moves on.
        const auto pass = [&sdk](std::chrono::milliseconds span) {
            // Small steps with a settle after each let timers and replies follow one another as
            // they would in real time. 3 s makes 12 steps; a span that is no multiple of 250 ms is
            // rounded up.
            for (std::chrono::milliseconds moved{0}; moved < span; moved += 250ms) {
                sdk.clock().advance(250ms);
                settle(40);
            }
        };
        pass(3s);
        shoot(u"task_upload"_s);
        stage.page->selectTab(1);
        pass(3s);
        shoot(u"task_download"_s);
        // The sub-task list gets the status filter of the download tab, where the folder job is
        // listed.
        stage.page->openFolder(photos, taskSdk.pages()[1].statuses);
        pass(3s);
        shoot(u"task_sub_tasks"_s);
        stage.page->selectTab(2);
        pass(3s);
        shoot(u"task_finished"_s);
        deleteTask(photos);
        // Only events are processed here; virtual time stands still while the confirmation opens.
        settle(300);
        shoot(u"task_delete_confirm"_s);
        // The dialog has to close before the next picture, or it would cover the file operations.
        stage.host->dismiss(kTaskDeleteConfirmTag, 0);
        operations.startTask();
        stage.page->selectTab(3);
        pass(4s);
        shoot(u"task_file_operations"_s);

        // Emptied while the page is still open, so the lists have to notice it themselves; the 3
        // seconds leave room for their one-second pause.
        clearStore();
        stage.page->selectTab(0);
        pass(3s);
        shoot(u"task_empty"_s);
    });
    // deviceTime is a local of main, so the server must drop its pointer before the function
    // returns.
    sdk.nas().device().server().setClock(nullptr);
    return shots.finish();
}
