// The device file-operation tab against the fake device's running operations.
#include "task_test_support.h"
#include "qstring_printer.h"

#include "nas_core/tests/tool_tip_support.h"
#include "nas_core/widget/spinner.h"
#include "nas_pc/pages/task/file_opt_row_values.h"
#include "nas_pc/pages/task/task_container.h"
#include "nas_pc/pages/task/task_file_opt.h"
#include "nas_pc/pages/task/task_page.h"
#include "nas_task/src/task_file_opt_sdk.h"
#include "nas_task/src/task_sdk.h"
#include "testing/http/fault.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One operation as the device reports it, in record, and the row values expected from it. The name
// becomes part of the test's name, so it has to stay unique and alphanumeric.
struct OperationCase
{
    const char *name;
    Json record;
    QString shown;
    QString operation;
    QString count;
    QString icon;
    bool speed;
    bool cancellable;
};

class OperationRow : public ::testing::TestWithParam<OperationCase>
{
};

TEST_P(OperationRow, ShowsTheDevicesRecord)
{
    // The expected texts are English, and the locale is shared by the whole process, so it is set
    // here rather than assumed.
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).setLocaleRaw(u"en"_s);
    const OperationCase &c = GetParam();
    const FileOptRowValues values = fileOptRowValues(SdkFormattingInfo(c.record));
    EXPECT_EQ(values.name, c.shown);
    EXPECT_EQ(values.operation, c.operation);
    EXPECT_EQ(values.count, c.count);
    EXPECT_EQ(values.icon, c.icon);
    EXPECT_EQ(values.showsSpeed, c.speed);
    EXPECT_EQ(values.cancellable, c.cancellable);
}

// The cases pin down how the row reads a record: a leading slash is dropped, and a total above one
// adds "and other files" for a move or copy. The copy with status false counts what is left, 10 -
// 4 = 6, while the moves count what is done. The delete shows no speed, the unzip offers no
// cancel, and a record without a path gets an empty name and the default icon.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperationRow,
    ::testing::Values(
        OperationCase{"moveOfFive",
                      {{"type", "MOVE"}, {"pathL_sub", {"/a/b.txt"}}, {"action", "Moving"}, {"total_num", 5},
                       {"finish_num", 3}, {"status", true}},
                      u"a/b.txt and other files"_s, u"Moving"_s, u"Completed: 3 files"_s, u"filelogo/icon_t_txt"_s, true,
                      true},
        OperationCase{"finishedMoveOfOne",
                      {{"type", "MOVE"}, {"pathL_sub", {"/b.txt"}}, {"action", "Finished"}, {"total_num", 1},
                       {"finish_num", 1}, {"status", true}},
                      u"b.txt"_s, u"Move successful"_s, u"Completed: 1 file"_s, u"filelogo/icon_t_txt"_s, true, true},
        OperationCase{"unzip",
                      {{"type", "UNZIP"}, {"path", "/x/pack.zip"}, {"action", "Decompressing"}, {"total_num", 9},
                       {"finish_num", 2}, {"status", true}},
                      u"x/pack.zip"_s, u"Extracting..."_s, u"Remaining: 1 file"_s, u"filelogo/icon_t_zip"_s, true, false},
        OperationCase{"deleteOfAFolder",
                      {{"type", "RM"}, {"pathL_sub", {"/Old"}}, {"action", "Deleting"}, {"total_num", 1},
                       {"finish_num", 0}, {"status", true}},
                      u"Old"_s, u"Deleting"_s, u"Deleting: 0 files"_s, u"file/icon_file_normal"_s, false, true},
        OperationCase{"copyRemaining",
                      {{"type", "COPY"}, {"pathL_sub", {"/Large"}}, {"action", "Copying"}, {"total_num", 10},
                       {"finish_num", 4}, {"status", false}},
                      u"Large and other files"_s, u"Copying"_s, u"Remaining: 6 files"_s, u"file/icon_file_normal"_s,
                      true, true},
        OperationCase{"otherKind", {{"type", "SCRUB"}, {"action", "Finished"}, {"status", true}}, QString(),
                      u"Completed"_s, u"Remaining: 0 files"_s, u"filelogo/icon_default_icon"_s, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

class FileOperationTab : public ::testing::Test
{
protected:
    // Counts in the fake device's own request log, so it covers what arrived there and not what
    // the client meant to send.
    int requestsTo(const char *call) const
    {
        return int(env.device().server().log().withPath(u"/hollvue/task/"_s + QString::fromLatin1(call)).size());
    }
    // Looked up at each call instead of kept, so a test does not depend on the row's widgets
    // outliving a poll; null while no bar is there.
    QProgressBar *bar() { return tab()->findChild<QProgressBar *>(); }
    // The texts of the first row's labels, left to right.
    QStringList rowTexts()
    {
        QStringList texts;
        if (QWidget *row = tab()->findChild<QWidget *>(u"fileOptRow"_s)) {
            // Direct children only: labels nested in a child widget would shift the positions that
            // the test indexes.
            for (const QLabel *label : row->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                texts.append(label->text());
        }
        return texts;
    }
    TaskFileOpt *tab() { return env.page().container()->fileOperations(); }

    TaskPageEnvironment env;
};

// Follows one copy from its first poll through a refused cancellation to an accepted one; the
// steps build on one another.
TEST_F(FileOperationTab, FollowsARunningCopyAndCancelsIt)
{
    env.device().content().addFolder(u"U1000"_s, u"/Big"_s);
    env.device().content().addFolder(u"U1000"_s, u"/Target"_s);
    const QString copy = env.device().tempTasks().start(u"COPY"_s, u"/Target"_s, 40, [] { return QString(); },
                                                        {u"/Big"_s}, 60s);
    env.page().selectTab(3);
    env.operations().startTask();
    ASSERT_TRUE(env.waitFor([&] { return bar() != nullptr; }));
    // The copy may have moved before the first bar appears, so progress is measured from this
    // value and not from zero.
    const int first = bar()->value();
    // The device's copy moves on with its clock; the poll follows it every 2 s.
    ASSERT_TRUE(env.waitFor([&] { return bar() && bar()->value() > first + 100; }));
    // The row names the copied folder and what is done to it.
    const QStringList texts = rowTexts();
    ASSERT_EQ(texts.size(), 4) << texts.join(u" | "_s).toStdString();
    EXPECT_EQ(texts[0], u"Big and other files"_s);
    EXPECT_EQ(texts[2], u"Copying"_s);
    EXPECT_TRUE(texts[3].startsWith(u"Remaining: "_s)) << texts[3].toStdString();
    // Resting on the name tells the path above the row.
    auto *name = tab()->findChild<QWidget *>(u"fileOptRow"_s)->findChild<QLabel *>();
    restPointerOn(name);
    const QLabel *tip = shownToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), u"Big"_s);
    // Both sides are screen coordinates: the tip's lower edge may touch the name's top but not
    // cover it.
    EXPECT_LE(tip->geometry().bottom(), name->mapToGlobal(QPoint(0, 0)).y());
    const int polls = requestsTo("getOperationTaskList");
    EXPECT_GE(polls, 3);

    // A refused cancellation keeps the row and says why.
    env.device().server().faults().inject(u"/hollvue/task/cancelTempTask"_s,
                                          fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_NOT_FOUND"_s)).once());
    // The fault is used up by one request, so this cancellation fails and the later one reaches
    // the device.
    tab()->findChild<QToolButton *>(u"fileOptCancel"_s)->click();
    ASSERT_TRUE(env.answer(u"normalDialog"_s, true));
    QStringList toasts;
    // takeToasts() hands over what has come up so far, so the wait collects it across rounds.
    ASSERT_TRUE(env.waitFor([&] {
        toasts += env.takeToasts();
        return !toasts.isEmpty();
    }));
    EXPECT_EQ(requestsTo("cancelTempTask"), 1);
    EXPECT_EQ(env.operations().operations().size(), 1);

    tab()->findChild<QToolButton *>(u"fileOptCancel"_s)->click();
    ASSERT_TRUE(env.answer(u"normalDialog"_s, true));
    ASSERT_TRUE(env.waitFor([&] { return env.operations().operations().isEmpty(); }));
    EXPECT_EQ(bar(), nullptr);
    // An empty list in the client is not enough: the device's own record must show that the
    // cancellation arrived.
    EXPECT_EQ(env.device().tempTasks().detail(copy)->at("bNeedCancel"), true);
}

// An unzip turns a small thin spinner in place of a progress bar, and offers
// no cancel.
TEST_F(FileOperationTab, AnUnzipTurnsAThinSpinner)
{
    env.device().tempTasks().start(u"UNZIP"_s, u"/Archives/Photos.zip"_s, 1, [] { return QString(); }, {}, 60s);
    env.page().selectTab(3);
    env.operations().startTask();
    ASSERT_TRUE(env.waitFor([&] { return tab()->findChild<Spinner *>() != nullptr; }));
    const Spinner *spinner = tab()->findChild<Spinner *>();
    EXPECT_EQ(spinner->size(), QSize(20, 20));
    EXPECT_EQ(spinner->strokeWidth(), 1.5);
    EXPECT_EQ(bar(), nullptr);
    // The button exists in the row but is hidden; isVisibleTo() asks about that without depending
    // on whether the window is shown.
    EXPECT_FALSE(tab()->findChild<QToolButton *>(u"fileOptCancel"_s)->isVisibleTo(tab()));
}

TEST_F(FileOperationTab, APollDoesNotStartWhileOneRunsButFollowsIt)
{
    env.device().server().faults().inject(u"/hollvue/task/getOperationTaskList"_s, fixture::Fault::hold());
    env.operations().startTask();
    // The first request must be held before the clock moves, otherwise there would be no running
    // poll for the later ones to meet.
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("getOperationTaskList") == 1; }, 3s));
    // Polls fall due while the first is held: none starts.
    for (int i = 0; i < 4; ++i) {
        // Moves the test clock by one poll interval, so four rounds make 8 s pass without waiting.
        env.sdk().clock().advance(2s);
        drainEvents();
    }
    env.operations().startTask();
    // The condition is never true, so this just runs the event loop for 100 ms to give an unwanted
    // second request time to arrive.
    processEventsUntil([] { return false; }, 100ms);
    EXPECT_EQ(requestsTo("getOperationTaskList"), 1);
    // Once it is answered, one poll follows for all that were asked meanwhile.
    env.device().server().faults().clear();
    // The fault is cleared before the release; otherwise the follow-up poll would be held as well.
    env.device().server().releaseHeldReplies();
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("getOperationTaskList") == 2; }, 3s));
    processEventsUntil([] { return false; }, 100ms);
    // Two in total: the held poll and one more, although four intervals and a second startTask()
    // asked for one.
    EXPECT_EQ(requestsTo("getOperationTaskList"), 2);
}

} // namespace
