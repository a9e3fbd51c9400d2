// The device file operations against the fake device on virtual time: the
// temporary-task poll to each of its ends, the duplicate answer re-sent,
// and each operation's change of the device's files and its events.
#include "file_test_support.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_move.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/file/file_rename.h"
#include "nas_pc/pages/file/file_unzip.h"
#include "nas_pc/pages/file/folder_new.h"
#include "nas_pc/pages/file/temp_task_poll.h"
#include "nas_core/widget/my_button.h"
#include "nas_pc/pages/widgets/dialog_file_opt_widget.h"
#include "nas_pc/pages/widgets/file_dialog_views.h"
#include "nas_task/src/task_file_opt_sdk.h"
#include "nas_sdk/api/fs.h"
#include "nas_sdk/api/user.h"
#include "nas_sdk/repository/user_repository.h"
#include "testing/device/zip_archive.h"
#include "testing/http/fault.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct PollCase
{
    const char *name;
    fixture::TempTaskFaults fault;
    TempTaskOutcome outcome;
    // Read when the test runs, so that a table text is the current language's.
    QStringList (*toasts)();
    bool copied;
};

class TempTaskPolling : public ::testing::TestWithParam<PollCase>
{
protected:
    FileBrowserEnvironment env;
};

TEST_P(TempTaskPolling, FollowsTheDeviceTaskToItsEnd)
{
    const PollCase &c = GetParam();
    FileBrowserEnvironment::device().tempTasks().setDuration(u"COPY"_s, 3s);
    FileBrowserEnvironment::device().tempTasks().inject(c.fault);
    const auto reply = env.run(NasFS::copy(u"/Documents"_s, {u"/Photos/a.jpg"_s}));
    ASSERT_TRUE(reply.status());
    QList<int> progress;
    const auto started = FileBrowserEnvironment::clock().now();
    const TempTaskOutcome outcome = env.run(pollTempTask({.taskId = reply.data().taskId(),
                                                          .onRecord = [&](const SdkFormattingInfo &record) {
                                                              progress.append(int(record.getInt("progress")));
                                                          },
                                                          .stopRequested = {},
                                                          .timeLimit = 10s}));
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(env.takeToasts(), c.toasts());
    EXPECT_EQ(FileBrowserEnvironment::files().contains(u"/Documents/a.jpg"_s), c.copied);
    // At most one request a second, and the progress only rises.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(FileBrowserEnvironment::clock().now() - started);
    EXPECT_LE(progress.size(), elapsed.count() + 1);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    if (c.outcome == TempTaskOutcome::finished) {
        EXPECT_EQ(progress.last(), 100);
    }
    if (c.outcome == TempTaskOutcome::timedOut) {
        EXPECT_GE(elapsed, 10s);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TempTaskPolling,
    ::testing::Values(PollCase{"Finished", {}, TempTaskOutcome::finished, [] { return QStringList{}; }, true},
                      PollCase{"Failed", {u"Disk error"_s, false, false, 1}, TempTaskOutcome::failed,
                               [] { return QStringList{u"Disk error"_s}; }, false},
                      PollCase{"Cancelled", {std::nullopt, true, false, 1}, TempTaskOutcome::cancelled,
                               [] { return QStringList{}; }, false},
                      PollCase{"NeverFinishing", {std::nullopt, false, true, 1}, TempTaskOutcome::timedOut,
                               [] { return QStringList{nas_file_manager::i18n::t().file().operationTimedOut()}; }, false}),
    [](const auto &info) { return std::string(info.param.name); });

class FileOperations : public ::testing::Test
{
protected:
    static bool has(const QString &path) { return FileBrowserEnvironment::files().contains(path); }

    // Runs `operation`, pressing its progress dialog's background button once
    // the dialog shows; true when it was pressed.
    bool runSentToTheBackground(QCoro::Task<> operation)
    {
        bool pressed = false;
        env.run(std::move(operation), [&] {
            auto *progress = qobject_cast<DialogFileOptWidget *>(DialogHost::instance()->content(u"copy"_s));
            if (pressed || !progress)
                return false;
            QTest::mouseClick(progress->backgroundButton(), Qt::LeftButton);
            pressed = true;
            return true;
        });
        return pressed;
    }

    FileBrowserEnvironment env;
};

TEST_F(FileOperations, ExistingNamesAreSkippedWhenTheUserSaysSo)
{
    FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Documents/a.jpg"_s, "kept");
    int asked = 0;
    env.run(fileCopy({u"/Photos/a.jpg"_s, u"/Photos/b.jpg"_s}, {.target = u"/Documents"_s}), [&] {
        if (DialogHost::instance()->openCount(u"confirm"_s) == 0)
            return false;
        ++asked;
        DialogHost::instance()->dismiss(u"confirm"_s, int(FileOperation::skip));
        return true;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(env.bodiesOf("fs/cp"),
              QList<QByteArray>({R"({"dst_dir":"/Documents","pathL":["/Photos/a.jpg","/Photos/b.jpg"]})",
                                 R"({"dst_dir":"/Documents","pathL":["/Photos/a.jpg","/Photos/b.jpg"],"duplication_op":"SKIP"})"}));
    EXPECT_EQ(FileBrowserEnvironment::files().value(u"/Documents/a.jpg"_s).content, "kept");
    EXPECT_TRUE(has(u"/Documents/b.jpg"_s));
    EXPECT_EQ(env.takeEvents(), QStringList({u"operation"_s, u"copy /Documents"_s}));
    EXPECT_EQ(env.takeToasts(), QStringList{u"Copy successfully"_s});
}

// An operation of the file page and what its listeners hear when it closes.
struct BackgroundCase
{
    const char *name;
    std::function<QCoro::Task<>()> operation;
    QString closing;
};

// One operation per case: the operations sent to the background before keep their
// polls going, and their requests would let time run on past the connection
// time-out of the next operation's request still on its way on a loaded machine.
class SentToTheBackground : public FileOperations, public ::testing::WithParamInterface<BackgroundCase>
{
};

// The progress dialog's background button: the dialog tells the listeners at
// once, the poll ends after its pass, and the operation still announces its end.
TEST_P(SentToTheBackground, AnOperationStillAnnouncesItsEnd)
{
    const BackgroundCase &c = GetParam();
    // The application's progress dialog, with its background button.
    installFileDialogViews();
    for (const char *type : {"COPY", "MOVE", "RM"})
        FileBrowserEnvironment::device().tempTasks().setDuration(QString::fromLatin1(type), 30s);
    FileBrowserEnvironment::device().server().log().clear();
    EXPECT_TRUE(runSentToTheBackground(c.operation()));
    EXPECT_EQ(env.takeEvents(), (QStringList{u"operation"_s, c.closing}));
    EXPECT_EQ(env.takeToasts(), QStringList{}) << "the task has not finished";
    // The pass under way when the button was pressed is the last.
    EXPECT_LE(FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/task/getTempTaskDetail"_s).size(), 2);
    EXPECT_EQ(DialogHost::instance()->openCount(u"copy"_s), 0);
    env.operations().stop = false;
}

INSTANTIATE_TEST_SUITE_P(
    FileOperations, SentToTheBackground,
    ::testing::Values(
        BackgroundCase{"copy", [] { return fileCopy({u"/Photos/a.jpg"_s}, {.target = u"/Documents"_s}); },
                       u"copy /Documents"_s},
        BackgroundCase{"move", [] { return fileMove({u"/Photos/b.jpg"_s}, {.target = u"/Documents"_s}); },
                       u"move /Photos/b.jpg > /Documents"_s},
        BackgroundCase{"remove", [] { return fileRemove({u"/Movies"_s}); }, u"remove /Movies"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// What happens while a delete sent to the background runs on.
struct MeanwhileCase
{
    const char *name;
    std::function<void(FileBrowserEnvironment &)> happen;
    // How long the following may go on after that.
    std::chrono::seconds lasts;
};

class BackgroundDelete : public FileOperations, public ::testing::WithParamInterface<MeanwhileCase>
{
protected:
    static qsizetype polls()
    {
        return FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/task/getTempTaskDetail"_s).size();
    }

    // Moves time on by a second and lets what the following asks then reach
    // the device; in a second it sends nothing, gives up after `patience`.
    static void aSecondLater(std::chrono::milliseconds patience)
    {
        const qsizetype asked = polls();
        FileBrowserEnvironment::clock().advance(1s);
        processEventsUntil([asked] { return polls() > asked; }, patience);
    }

    // A poll asked before time stood still may reach the device later on a
    // loaded machine: the count is read once nothing more comes.
    static qsizetype settledPolls()
    {
        qsizetype seen = polls();
        while (processEventsUntil([&seen] { return polls() > seen; }, 300ms))
            seen = polls();
        return seen;
    }
};

// A delete sent to the background is followed quietly and not for ever: a
// sign-out ends the following, a request that fails ends it without a word,
// and a task that never ends is let go after the time limit, whatever page
// shows meanwhile.
TEST_P(BackgroundDelete, IsFollowedQuietlyAndNotForEver)
{
    installFileDialogViews();
    FileBrowserEnvironment::device().tempTasks().inject({std::nullopt, false, true, 1});
    ASSERT_TRUE(runSentToTheBackground(fileRemove({u"/Movies"_s}, {.needConfirm = false})));
    env.takeToasts();
    env.takeEvents();

    GetParam().happen(env);
    // A toast lasts a moment: each second's are read before time moves on.
    QStringList toasts;
    for (auto second = 0s; second < GetParam().lasts + 3s; second += 1s) {
        aSecondLater(20ms);
        toasts += env.takeToasts();
    }
    const qsizetype asked = settledPolls();
    for (int second = 0; second < 3; ++second) {
        aSecondLater(300ms);
        toasts += env.takeToasts();
    }
    EXPECT_EQ(polls(), asked) << "the following has ended";
    EXPECT_EQ(toasts, QStringList{});
    EXPECT_EQ(env.takeEvents(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Meanwhile, BackgroundDelete,
    ::testing::Values(
        MeanwhileCase{"SignedOut",
                      [](FileBrowserEnvironment &env) {
                          env.run(ConnectedSdk::instance().repository().logout());
                          ASSERT_TRUE(
                              processEventsUntil([] { return ConnectedSdk::instance().repository().sid().isEmpty(); }));
                      },
                      0s},
        // The user switched to another session, whose polls still succeed:
        // the delete is no longer the current one's to announce.
        MeanwhileCase{"AnotherSession",
                      [](FileBrowserEnvironment &) {
                          UserRepository &users = ConnectedSdk::instance().repository();
                          const QString serial = FileBrowserEnvironment::device().state().serial();
                          const auto moved =
                              await(NasUser::switchLogin(ownerPhone, serial, serial, users.sid(), std::nullopt, serial));
                          ASSERT_TRUE(moved.status() && moved.data().userInfo());
                          ASSERT_TRUE(await(users.switchTo(*moved.data().userInfo())));
                      },
                      0s},
        MeanwhileCase{"NetworkDrop",
                      [](FileBrowserEnvironment &) {
                          FileBrowserEnvironment::device().server().faults().inject(
                              u"/hollvue/task/getTempTaskDetail"_s, fixture::Fault::refuse());
                      },
                      0s},
        MeanwhileCase{"NeverEnds", [](FileBrowserEnvironment &) {}, kBackgroundDeleteFollowLimit}),
    [](const auto &info) { return std::string(info.param.name); });

// A device that accepts a copy but names no task: the progress dialog opens,
// nothing is polled and nothing announced.
TEST_F(FileOperations, AnAcceptedCopyWithoutATaskIdFollowsNothing)
{
    FileBrowserEnvironment::device().server().faults().inject(
        u"/hollvue/fs/cp"_s,
        fixture::Fault::answer(fixture::HttpResponse::success({{"task_id", ""}, {"duplication_num", 0}})).once());
    env.run(fileCopy({u"/Photos/a.jpg"_s}, {.target = u"/Documents"_s}));
    EXPECT_EQ(DialogHost::instance()->openCount(u"copy"_s), 1);
    EXPECT_TRUE(FileBrowserEnvironment::device().server().log().withPath(u"/hollvue/task/getTempTaskDetail"_s).isEmpty());
    EXPECT_EQ(env.takeEvents(), QStringList{});
    EXPECT_EQ(env.takeToasts(), QStringList{});
    DialogHost::instance()->dismiss(u"copy"_s);
}

struct ChangeCase
{
    const char *name;
    std::function<QCoro::Task<>()> operation;
    QStringList appeared;
    QStringList gone;
    QStringList events;
    QStringList toasts;
};

class FileChange : public FileOperations, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(FileChange, ChangesTheDeviceAndTellsTheListeners)
{
    const ChangeCase &c = GetParam();
    FileBrowserEnvironment::content().addFile(
        u"U1000"_s, u"/Documents/pack.zip"_s,
        fixture::writeZip({{u"inner/"_s, {}}, {u"inner/b.txt"_s, "bee"}, {u"a.txt"_s, "ay"}}));
    for (const char *type : {"COPY", "MOVE", "RM"})
        FileBrowserEnvironment::device().tempTasks().setDuration(QString::fromLatin1(type), 2s);
    env.run(c.operation());
    for (const QString &path : c.appeared)
        EXPECT_TRUE(has(path)) << path.toStdString();
    for (const QString &path : c.gone)
        EXPECT_FALSE(has(path)) << path.toStdString();
    EXPECT_EQ(env.takeEvents(), c.events);
    EXPECT_EQ(env.takeToasts(), c.toasts);
}

QCoro::Task<> discard(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

QCoro::Task<> discard(QCoro::Task<std::optional<QString>> task)
{
    co_await std::move(task);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileChange,
    ::testing::Values(
        ChangeCase{"Copy", [] { return fileCopy({u"/Photos"_s}, {.target = u"/Movies"_s}); },
                   {u"/Movies/Photos/a.jpg"_s, u"/Photos/a.jpg"_s}, {}, {u"operation"_s, u"copy /Movies"_s},
                   {u"Copy successfully"_s}},
        ChangeCase{"Move", [] { return fileMove({u"/Photos/a.jpg"_s}, {.target = u"/Movies"_s}); },
                   {u"/Movies/a.jpg"_s}, {u"/Photos/a.jpg"_s}, {u"operation"_s, u"move /Photos/a.jpg > /Movies"_s},
                   {u"Move successful"_s}},
        ChangeCase{"SelectAllMoveLeavesTheUntickedName",
                   [] {
                       return fileMove({}, {.target = u"/Movies"_s,
                                            .scope = {.isAllSelect = true, .excludeList = {u"b.jpg"_s}, .dir = u"/Photos"_s}});
                   },
                   {u"/Movies/a.jpg"_s, u"/Photos/b.jpg"_s}, {u"/Photos/a.jpg"_s}, {u"operation"_s, u"move  > /Movies"_s},
                   {u"Move successful"_s}},
        ChangeCase{"Remove", [] { return fileRemove({u"/Movies"_s}); }, {}, {u"/Movies"_s, u"/Movies/film.mp4"_s},
                   {u"operation"_s, u"remove /Movies"_s}, {u"Delete successful"_s}},
        ChangeCase{"Rename", [] { return discard(fileRename(u"/Photos/a.jpg"_s, u"c.jpg"_s)); }, {u"/Photos/c.jpg"_s},
                   {u"/Photos/a.jpg"_s}, {u"rename /Photos/a.jpg > c.jpg"_s}, {u"Rename successfully"_s}},
        ChangeCase{"NewFolder", [] { return discard(createFolder(u"/Photos"_s, u"Trip"_s)); }, {u"/Photos/Trip"_s}, {},
                   {u"folder"_s}, {}},
        ChangeCase{"Unzip", [] { return fileUnzip(u"/Documents/pack.zip"_s); },
                   {u"/Documents/pack/a.txt"_s, u"/Documents/pack/inner/b.txt"_s}, {}, {u"unzip"_s},
                   {u"Decompression successful"_s}},
        ChangeCase{"UnzipOverAnExistingFolder",
                   [] {
                       FileBrowserEnvironment::content().addFile(u"U1000"_s, u"/Photos.zip"_s, fixture::writeZip({{u"x.txt"_s, "x"}}));
                       return fileUnzip(u"/Photos.zip"_s);
                   },
                   {}, {u"/Photos/x.txt"_s}, {}, {u"The file already exists"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
