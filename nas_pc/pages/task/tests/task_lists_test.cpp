// The transfer page over a seeded task store: the tabs' lists and badges,
// the sub-task lists of folder jobs, the bulk buttons and deleting.
#include "task_test_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/tests/bold_text_support.h"
#include "nas_core/utils/desktop_open.h"
#include "nas_core/widget/list_states.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/task/task_container.h"
#include "nas_pc/pages/task/task_delete.h"
#include "nas_pc/pages/task/task_list.h"
#include "nas_pc/pages/task/task_list_state.h"
#include "nas_pc/pages/task/task_list_model.h"
#include "nas_pc/pages/task/task_navigator.h"
#include "nas_pc/pages/task/task_page.h"
#include "nas_pc/pages/task/task_pager.h"
#include "nas_pc/pages/task/task_row_values.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_task/src/task_sdk.h"
#include "runtime_test_support.h"
#include "testing/test_main/flush_deletes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The tests read both ends: the widgets through list(), names() and press(), and the store through
// statusOf(). Changes pass between the two asynchronously, so a test waits for a state with
// env.waitFor() before it checks or presses what depends on it.
class TransferPage : public ::testing::Test
{
protected:
    // Tab 0 holds unfinished uploads, 1 unfinished downloads and 2 finished jobs of both
    // directions.
    TaskPagedList *list(int tab) { return env.page().container()->list(tab); }
    TaskPagedList *openList()
    {
        return qobject_cast<TaskPagedList *>(env.page().navigator()->currentWidget());
    }

    QStringList names(TaskPagedList *shown)
    {
        // Names in row order, from the rows loaded now: a folder with 65 sub-jobs yields the 30 of
        // its page.
        QStringList names;
        TaskListModel *rows = shown->view()->rows();
        for (int row = 0; row < rows->rowCount(); ++row)
            names.append(rows->job(row).job.name);
        return names;
    }

    // Presses a row's button as the user does.
    void press(TaskPagedList *shown, const QString &name, int button)
    {
        TaskRowsView *view = shown->view();
        for (int row = 0; row < view->rows()->rowCount(); ++row) {
            if (view->rows()->job(row).job.name != name)
                continue;
            // The click goes to the viewport at the centre of the button's rectangle. The index is
            // the one of TaskRowValues::buttons: 0 pauses or starts, 1 cancels or removes, 2
            // opens.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->buttonRectsOf(row)[std::size_t(button)].center());
            return;
        }
        ADD_FAILURE() << "no row " << name.toStdString();
    }

    // Finds a bulk button of the current tab by its object name. The finished tab's "Clear all"
    // also goes by cancel_all. Null when the tab has no such button.
    QPushButton *bulk(const QString &icon)
    {
        for (QPushButton *button : env.page().bulkButtons()) {
            if (button->objectName() == icon)
                return button;
        }
        return nullptr;
    }

    // Reads the store and not the row; the result is used unchecked, so the job must exist.
    TaskletStatus statusOf(qint64 id) { return await(database().taskDao().getJobById(id))->job.mStatus; }

    TaskPageEnvironment env;
};

// The page's title is bold in both languages: the Chinese face has no
// semi-bold, which would show regular.
TEST_F(TransferPage, TheTitleIsBoldInBothLanguages)
{
    TaskPage &page = env.page();
    auto &language = nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager);
    for (const QString &tag : {u"en"_s, u"zh_CN"_s}) {
        SCOPED_TRACE(tag.toStdString());
        language.setLocaleRaw(tag);
        auto *title = page.findChild<QLabel *>(u"pageTitle"_s);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), nas_file_manager::i18n::t().menu().task());
        EXPECT_TRUE(drawsBold(title));
    }
    // The language is set for the whole process and other tests compare English texts, so it is
    // put back.
    language.setLocaleRaw(u"en"_s);
}

TEST_F(TransferPage, TabsListTheStoreAndBadgesCountIt)
{
    // Six jobs that cover the tabs' filters: three unfinished uploads, one unfinished download,
    // and one finished job of each direction.
    env.seed(JobAction::upload, u"waiting.txt"_s, true, TaskletStatus::waiting);
    env.seed(JobAction::upload, u"resent.txt"_s, true, TaskletStatus::sendFailed);
    env.seed(JobAction::upload, u"paused.txt"_s, true, TaskletStatus::pause);
    env.seed(JobAction::download, u"running.iso"_s, true, TaskletStatus::running);
    env.seed(JobAction::download, u"done.iso"_s, true, TaskletStatus::complete, 10, 10);
    env.seed(JobAction::upload, u"stopped.txt"_s, true, TaskletStatus::cancel);

    TaskPage &page = env.page();
    // The total alone is not enough: the names are read right after, so the load has to be over
    // too.
    ASSERT_TRUE(env.waitFor([&] { return list(0)->state().total() == 3 && !list(0)->state().isLoadRunning(); }));
    // The failed send waits with the other unfinished uploads, as the badge counts it.
    QStringList uploads = names(list(0));
    uploads.sort();
    EXPECT_EQ(uploads, (QStringList{u"paused.txt"_s, u"resent.txt"_s, u"waiting.txt"_s}));
    // Uploads, downloads, finished, file operations. The cancelled upload counts with the finished
    // download, which makes 2.
    EXPECT_EQ(env.taskSdk().tasksTotal(), (QList<qint64>{3, 1, 2, 0}));
    EXPECT_TRUE(page.findChild<QWidget *>(u"taskBadge0"_s)->isVisibleTo(&page));
    EXPECT_FALSE(page.findChild<QWidget *>(u"taskBadge3"_s)->isVisibleTo(&page));

    page.selectTab(1);
    ASSERT_TRUE(env.waitFor([&] { return names(list(1)) == QStringList{u"running.iso"_s}; }));
    page.selectTab(2);
    ASSERT_TRUE(env.waitFor([&] { return list(2)->state().total() == 2; }));
    EXPECT_EQ(page.bulkButtons().size(), 1); // "Clear all" only
    page.selectTab(3);
    EXPECT_TRUE(page.bulkButtons().isEmpty());
    EXPECT_EQ(page.locationText(), u"Current location：File handling"_s);
}

TEST_F(TransferPage, AnEmptyTabShowsItsPictureAndLine)
{
    // The one job is a download, so the upload tab must come out empty although the store is not.
    env.seed(JobAction::download, u"running.iso"_s, true, TaskletStatus::running);
    TaskPage &page = env.page();
    ASSERT_TRUE(env.waitFor([&] {
        return !list(0)->state().isLoadRunning() && list(0)->states()->state() == ListStates::State::empty;
    }));
    EXPECT_EQ(list(0)->states()->emptyText()->text(), nas_file_manager::i18n::t().lately().noDataAvailable());
    page.selectTab(1);
    ASSERT_TRUE(env.waitFor([&] { return names(list(1)) == QStringList{u"running.iso"_s}; }));
    EXPECT_EQ(list(1)->states()->state(), ListStates::State::content);
}

TEST_F(TransferPage, FolderJobOpensItsPagedSubTasks)
{
    const qint64 folder = env.seed(JobAction::download, u"Photos"_s, false, TaskletStatus::waiting);
    // 65 children at 30 a page make two full pages and a third of 5.
    env.seedChildren(folder, 65, TaskletStatus::waiting);
    TaskPage &page = env.page();
    page.selectTab(1);
    ASSERT_TRUE(env.waitFor([&] { return names(list(1)) == QStringList{u"Photos"_s}; }));

    // Presses the row 30 pixels in from its top left corner rather than on one of its buttons; a
    // press there opens the folder.
    QTest::mouseClick(list(1)->view()->viewport(), Qt::LeftButton, {},
                      list(1)->view()->visualRect(list(1)->view()->rows()->index(0)).topLeft() + QPoint(30, 30));
    // The route is the job's id, and it changes within the click, so no wait is needed.
    EXPECT_EQ(page.navigator()->currentName(), u"/%1"_s.arg(folder));
    TaskPagedList *subTasks = openList();
    ASSERT_TRUE(env.waitFor([&] { return subTasks->state().total() == 65; }));
    EXPECT_EQ(subTasks->view()->rows()->rowCount(), 30);
    // The route changes at once, but the job behind it is read from the store later; the location
    // line has its name after that.
    ASSERT_TRUE(env.waitFor([&] { return page.openJob().has_value(); }));
    EXPECT_EQ(page.locationText(), u"Current location：Download / Photos"_s);
    subTasks->state().pick(3);
    ASSERT_TRUE(env.waitFor([&] { return subTasks->view()->rows()->rowCount() == 5; }));

    // Inside the folder the bulk buttons act on it: "Cancel all" without asking.
    bulk(u"cancel_all"_s)->click();
    ASSERT_TRUE(env.waitFor([&] { return statusOf(folder) == TaskletStatus::cancel; }));
    EXPECT_EQ(DialogHost::of(&env.window())->openCount(), 0);

    // The tab buttons go back to the tab list first.
    page.selectTab(2);
    EXPECT_EQ(page.navigator()->currentName(), u"/"_s);
    ASSERT_TRUE(env.waitFor([&] { return page.locationText() == u"Current location：Finished"_s; }));
}

// A downloaded folder with an empty sub-folder: in the finished tab, the
// sub-folder's row is finished like the file's, whole, with no pause or cancel button.
TEST_F(TransferPage, AnEmptySubFolderOfAFinishedDownloadShowsFinished)
{
    // The folder itself is never marked complete here: it has to get there through its two
    // children.
    const qint64 folder = env.seed(JobAction::download, u"Large folder"_s, false, TaskletStatus::waiting);
    await(database().taskDao().appendTask(folder, {JobCompanion::insert(false, u"Large folder/Folder 01"_s, 0),
                                                   JobCompanion::insert(true, u"Large folder/Entry.txt"_s, 10)}));
    const QList<JobDetail> children = await(database().taskDao().getSubTasksByJobId(folder, 10, 0));
    // The order of the children is relied on below: index 0 is the empty sub-folder, index 1 the
    // file.
    ASSERT_EQ(children.size(), 2);
    // An empty list tells the store that the sub-folder has nothing below it, which is what
    // finishes it without a transfer.
    await(database().taskDao().appendTask(children[0].id(), {}));
    await(database().taskDao().completeJob(children[1].id()));
    TaskPage &page = env.page();
    page.selectTab(2);
    ASSERT_TRUE(env.waitFor([&] { return names(list(2)) == QStringList{u"Large folder"_s}; }));

    QTest::mouseClick(list(2)->view()->viewport(), Qt::LeftButton, {},
                      list(2)->view()->visualRect(list(2)->view()->rows()->index(0)).topLeft() + QPoint(30, 30));
    TaskPagedList *subTasks = openList();
    ASSERT_TRUE(env.waitFor([&] { return subTasks->view()->rows()->rowCount() == 2; }));
    TaskListModel *rows = subTasks->view()->rows();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const JobDetail &job = rows->job(row);
        SCOPED_TRACE(job.job.name.toStdString());
        const TaskRowValues values = rows->values(row);
        EXPECT_TRUE(values.finished);
        // The sub-folder has 0 of 0 bytes, which gives no ratio; its 100% comes from the complete
        // status.
        EXPECT_EQ(values.statusText, u"Downloaded 100%"_s);
        EXPECT_EQ(values.progress, 1.0);
        EXPECT_EQ(values.sizeText, job.job.isFile ? u"10 B/10 B"_s : u"0 B/0 B"_s);
        EXPECT_EQ(values.speedLine, QString());
        // Finished rows leave the first slot empty and use the second to remove, where an
        // unfinished row has cancel.
        EXPECT_EQ(values.buttons[0].action, TaskRowAction::none);
        EXPECT_EQ(values.buttons[1].action, TaskRowAction::remove);
    }
}

TEST_F(TransferPage, BulkButtonsChangeTheTabsJobs)
{
    // Two uploads in different states, and a download that the upload tab's buttons must leave
    // alone.
    const qint64 a = env.seed(JobAction::upload, u"a.txt"_s, true, TaskletStatus::waiting);
    const qint64 b = env.seed(JobAction::upload, u"b.txt"_s, true, TaskletStatus::pause);
    const qint64 download = env.seed(JobAction::download, u"c.iso"_s, true, TaskletStatus::waiting);
    env.page();

    bulk(u"stop_all"_s)->click();
    ASSERT_TRUE(env.waitFor([&] { return statusOf(a) == TaskletStatus::pause; }));
    EXPECT_EQ(statusOf(download), TaskletStatus::waiting); // another tab's jobs stay
    bulk(u"start_all"_s)->click();
    ASSERT_TRUE(env.waitFor([&] { return statusOf(a) == TaskletStatus::waiting && statusOf(b) == TaskletStatus::waiting; }));

    // "Cancel all" asks; Cancel leaves the jobs, OK cancels them.
    bulk(u"cancel_all"_s)->click();
    ASSERT_TRUE(env.answer(u"normalDialog"_s, false));
    // Gives a cancellation that went ahead despite the answer the chance to show before the check.
    drainEvents();
    EXPECT_EQ(statusOf(a), TaskletStatus::waiting);
    bulk(u"cancel_all"_s)->click();
    ASSERT_TRUE(env.answer(u"normalDialog"_s, true));
    ASSERT_TRUE(env.waitFor([&] { return statusOf(a) == TaskletStatus::cancel && statusOf(b) == TaskletStatus::cancel; }));
    EXPECT_EQ(statusOf(download), TaskletStatus::waiting);

    // "Clear all" deletes the finished entries of both directions once confirmed.
    env.seed(JobAction::download, u"d.iso"_s, true, TaskletStatus::complete, 5, 5);
    env.page().selectTab(2);
    bulk(u"cancel_all"_s)->click();
    // Here 0 means no and 1 means delete; this dialog answers with a number, unlike the one above.
    ASSERT_TRUE(env.answer(kTaskDeleteConfirmTag, 0));
    drainEvents();
    EXPECT_EQ(env.tasks({}, {TaskletStatus::cancel, TaskletStatus::complete}).size(), 3);
    bulk(u"cancel_all"_s)->click();
    ASSERT_TRUE(env.answer(kTaskDeleteConfirmTag, 1));
    ASSERT_TRUE(env.waitFor([&] { return env.tasks({}, {TaskletStatus::cancel, TaskletStatus::complete}).isEmpty(); }));
    EXPECT_EQ(env.tasks().size(), 1); // the waiting download
}

TEST_F(TransferPage, DeletingAJobTouchesNoFile)
{
    // A finished download whose file is on the computer, a finished upload whose file is on the device.
    const QString local = QDir::temp().filePath(u"kept download.bin"_s);
    {
        // The inner scope closes the file, so its bytes are written before the test goes on.
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
    }
    env.device().content().addFile(u"U1000"_s, u"/Backups/kept upload.txt"_s, "bytes");
    env.seed(JobAction::download, u"kept download.bin"_s, true, TaskletStatus::complete, 5, 5);
    env.seed(JobAction::upload, u"kept upload.txt"_s, true, TaskletStatus::complete, 5, 5);
    env.page().selectTab(2);
    ASSERT_TRUE(env.waitFor([&] { return list(2)->view()->rows()->rowCount() == 2; }));

    press(list(2), u"kept download.bin"_s, 1);
    ASSERT_TRUE(env.answer(kTaskDeleteConfirmTag, QVariant())); // closed without an answer
    drainEvents();
    EXPECT_EQ(env.tasks().size(), 2);
    for (const QString &name : {u"kept download.bin"_s, u"kept upload.txt"_s}) {
        // The list follows the store, so the row has to be listed again before press() can look
        // for it.
        ASSERT_TRUE(env.waitFor([&] { return names(list(2)).contains(name); }));
        press(list(2), name, 1);
        ASSERT_TRUE(env.answer(kTaskDeleteConfirmTag, 1));
        ASSERT_TRUE(env.waitFor([&] { return !names(list(2)).contains(name); }));
    }
    EXPECT_TRUE(env.tasks().isEmpty());
    EXPECT_TRUE(QFile::exists(local));
    EXPECT_TRUE(env.device().content().space(u"U1000"_s).contains(u"/Backups/kept upload.txt"_s));
    // A file that is still there could also mean a refused delete, so the log must show that no
    // request was made.
    EXPECT_TRUE(env.device().server().log().withPath(u"/hollvue/fs/rm"_s).isEmpty());
    QFile::remove(local);
}

// A finished download's open button hands its folder to the desktop; when the
// desktop has no program for it, or the folder is gone, the user is told.
TEST_F(TransferPage, OpeningADownloadsFolderThatNothingOpensSaysSo)
{
    QTemporaryDir folder;
    // opens is what the desktop replies, exists whether the folder is on disk. Both failures lead
    // to the same message, but at different points: a missing folder is noticed before the desktop
    // is asked.
    const struct
    {
        const char *name;
        bool opens;
        bool exists;
        QStringList toasts;
    } cases[] = {
        {"opened", true, true, {}},
        {"no file manager", false, true, {u"Check if the local file exists"_s}},
        {"folder gone", true, false, {u"Check if the local file exists"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QUrl> asked;
        // Stands in for the real desktop and notes the addresses. It holds a reference to asked,
        // which belongs to this round, so it is taken out again before the round ends.
        setDesktopOpener([&asked, opens = c.opens](const QUrl &address) {
            asked.append(address);
            return opens;
        });
        const qint64 id = env.seed(JobAction::download, u"report.pdf"_s, true, TaskletStatus::complete, 5, 5);
        const QString location = c.exists ? folder.path() : folder.filePath(u"gone"_s);
        // The destination belongs to the task row, so the update goes from the job's id to its
        // task. It holds the folder alone, and the address expected below is this same folder.
        await(database().connection().transaction([id, location](SqliteDatabase &db) {
            return db.execute("UPDATE task SET dst = ?1 WHERE id = (SELECT task_id FROM job WHERE id = ?2)", location, id);
        }));
        env.page().selectTab(2);
        ASSERT_TRUE(env.waitFor([&] { return names(list(2)).contains(u"report.pdf"_s); }));
        // Throws away toasts from before the press, so the comparison covers this press alone.
        env.takeToasts();
        press(list(2), u"report.pdf"_s, 2);
        drainEvents();
        setDesktopOpener({});
        EXPECT_EQ(env.takeToasts(), c.toasts);
        if (c.exists) {
            EXPECT_EQ(asked, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
        }
        // The next round seeds a job with the same name, and press() takes the first match, so the
        // old one must go.
        await(database().taskDao().deleteJob({id}));
        ASSERT_TRUE(env.waitFor([&] { return !names(list(2)).contains(u"report.pdf"_s); }));
    }
}

TEST_F(TransferPage, UnfinishedRowsPauseResumeAndCancelAfterAsking)
{
    const qint64 id = env.seed(JobAction::download, u"movie.mkv"_s, true, TaskletStatus::running, 100, 10);
    env.page().selectTab(1);
    ASSERT_TRUE(env.waitFor([&] { return names(list(1)) == QStringList{u"movie.mkv"_s}; }));
    press(list(1), u"movie.mkv"_s, 0);
    ASSERT_TRUE(env.waitFor([&] { return statusOf(id) == TaskletStatus::pause; }));
    // The store changes first and the row after it. Pressing slot 0 before its action has become
    // start would send a second pause.
    ASSERT_TRUE(env.waitFor([&] { return list(1)->view()->rows()->values(0).buttons[0].action == TaskRowAction::start; }));
    press(list(1), u"movie.mkv"_s, 0);
    ASSERT_TRUE(env.waitFor([&] { return statusOf(id) == TaskletStatus::waiting; }));
    press(list(1), u"movie.mkv"_s, 1);
    ASSERT_TRUE(env.answer(u"normalDialog"_s, true));
    ASSERT_TRUE(env.waitFor([&] { return statusOf(id) == TaskletStatus::cancel; }));
}

// A state whose load waits for the test, then fails.
class FailingLoad final : public TaskPagedState
{
public:
    // The load hangs on this gate, so the test decides when it ends: start() here, finish() in
    // release().
    FailingLoad() { m_gate.start(); }
    void release() { m_gate.finish(); }

protected:
    QCoro::Task<> load() override
    {
        QFuture<void> opened = m_gate.future();
        co_await opened;
        // Thrown after the wait, so the failure comes while the state counts as loading and not
        // within reload().
        throw std::runtime_error("the store is gone");
    }
    std::unique_ptr<QueryWatchBase> watch() override { return nullptr; }

private:
    QPromise<void> m_gate;
};

TEST(TaskPagedStateTest, ADisposedStateGoesWhenItsLoadInProgressFails)
{
    // Nothing owns this object: after dispose() the state has to delete itself, which the QPointer
    // reveals by turning null.
    auto *state = new FailingLoad;
    const QPointer<TaskPagedState> alive(state);
    state->reload();
    ASSERT_TRUE(state->isLoadRunning());
    state->dispose();
    // The suspended load still uses the object, so dispose() has to put off the deletion until it
    // is over.
    ASSERT_TRUE(alive);

    state->release();
    ASSERT_TRUE(processEventsUntil([&] { return !state->isLoadRunning(); }));
    // Runs the pending deferred deletions, which the event processing above may leave undone.
    flushDeletes();
    EXPECT_FALSE(alive);
}

} // namespace
