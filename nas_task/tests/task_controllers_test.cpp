// The transfer-list controllers, the connection notice and the error texts,
// against the fake device on virtual time.
#include "nas_core/utils/filesize.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_i18n/locale_settings.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/tests/connected_sdk_support.h"
#include "nas_task/src/net_connection_notice.h"
#include "nas_task/src/task_error_description.h"
#include "nas_task/src/task_file_opt_sdk.h"
#include "nas_task/src/task_sdk.h"
#include "testing/http/fault.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each row checks that the stored name parses to the kind and that the kind gives the text.
// Parsing is case-sensitive: "TargetExists" yields none, as do the empty string and "none" itself.
TEST(TaskError, StoredNamesAndTheirTexts)
{
    struct Row
    {
        QString stored;
        TaskError kind;
        QString text;
    };
    const std::vector<Row> rows = {
        {u"unknown"_s, TaskError::unknown, u"Unknown error"_s},
        {u"sourceAccessError"_s, TaskError::sourceAccessError, u"无访问权限"_s},
        {u"sourceNotExists"_s, TaskError::sourceNotExists, u"The source file does not exist."_s},
        {u"serverError"_s, TaskError::serverError, u"Server error, please try again."_s},
        {u"networkError"_s, TaskError::networkError, u"Network error, please try again."_s},
        {u"diskNoSpaceError"_s, TaskError::diskNoSpaceError, u"Disk(s) space is insufficient."_s},
        {u"fileNameTooLongError"_s, TaskError::fileNameTooLongError, u"文件名过长"_s},
        {u"targetExists"_s, TaskError::targetExists, u"Resource already exists"_s},
        {u"taskCancel"_s, TaskError::taskCancel, QString()},
        {u"networkDisconnect"_s, TaskError::networkDisconnect, u"Network error, please check device network."_s},
        {u"needLogin"_s, TaskError::needLogin, u"Login expired, please log in again"_s},
        {u"TargetExists"_s, TaskError::none, QString()},
        {QString(), TaskError::none, QString()},
        {u"none"_s, TaskError::none, QString()},
    };
    for (const Row &row : rows) {
        // Adds the stored name to a failure message, since the rows share the same assertions.
        SCOPED_TRACE(row.stored.toStdString());
        EXPECT_EQ(TaskError::from(row.stored), row.kind);
        EXPECT_EQ(description(row.kind), row.text);
        // Three different stored names parse to none, so it has no single name to convert back to.
        if (row.kind != TaskError::none) {
            EXPECT_EQ(TaskError(row.kind).toString(), row.stored);
        }
    }
    // The two fixed texts do not follow the language.
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::task).setLocale(nas::i18n::AppLocale::zhCn);
    EXPECT_EQ(description(TaskError::fileNameTooLongError), u"文件名过长"_s);
    // Shows that the language switch took effect; without it the check before would prove nothing.
    EXPECT_NE(description(TaskError::unknown), u"Unknown error"_s);
    // The locale runtime is shared by the process, so English is restored for the tests that
    // compare English texts.
    nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::task).setLocale(nas::i18n::AppLocale::en);
}

// The tests share one ConnectedSdk instance, which SetUp() resets, signs in and waits for until it
// is connected over the LAN. The device's request log is cleared last, so poll counts start at 0
// in each test.
class TaskControllers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk.reset();
        sdk.signIn();
        ASSERT_TRUE(sdk.waitForStatus(sdk.wiredUri(), ServerConnectivity::lan));
        sdk.nas().device().server().log().clear();
    }

    // Counts since the log was last cleared, so the expected numbers in a test are running totals
    // and not polls per step.
    int polls() const { return int(sdk.nas().device().server().log().withPath(pollPath).size()); }

    // Moves virtual time; then the polls so far must be `expected`, once the
    // requests that the move started have reached the device.
    void advanceExpecting(std::chrono::seconds step, int expected)
    {
        sdk.clock().advance(step);
        // Waiting for "at least" lets a surplus poll end the wait too, and the equality below then
        // reports it. When the total is already reached, the wait ends at once and drainEvents()
        // gives an unwanted request the chance to show up.
        processEventsUntil([&] { return polls() >= expected; }, 3s);
        drainEvents();
        EXPECT_EQ(polls(), expected) << "after " << step.count() << " s";
    }

    void answerPolls(Json operations)
    {
        // Drops the earlier answer first, so that two answers do not compete for the same path.
        sdk.nas().device().server().faults().clear();
        sdk.nas().device().server().faults().inject(
            pollPath, fixture::Fault::answer(fixture::HttpResponse::success(std::move(operations))));
    }

    const QString pollPath = u"/hollvue/task/getOperationTaskList"_s;
    ConnectedSdk &sdk = ConnectedSdk::instance();
};

TEST_F(TaskControllers, TaskSdkDescribesTheTabsAndFollowsUnfinishedJobs)
{
    TaskSdk controller;
    ASSERT_EQ(controller.pages().size(), 4u);
    EXPECT_EQ(controller.pages()[0].icon, u"task/upload"_s);
    EXPECT_EQ(controller.pages()[0].title(), u"Upload"_s);
    EXPECT_EQ(controller.pages()[1].statuses,
              (QList<TaskletStatus>{TaskletStatus::waiting, TaskletStatus::running, TaskletStatus::pause}));
    EXPECT_EQ(controller.pages()[2].actions, (QList<JobAction>{JobAction::upload, JobAction::download}));
    EXPECT_EQ(controller.pages()[3].title(), u"File handling"_s);
    EXPECT_TRUE(controller.pages()[3].statuses.isEmpty());
    // Three different values, so a counter in the wrong position would be noticed.
    controller.uploadCount.set(3);
    controller.downloadCount.set(2);
    controller.finishedCount.set(7);
    EXPECT_EQ(controller.tasksTotal(), (QList<qint64>{3, 2, 7, 0}));

    // Starts following before the job exists, so `running` has to change through the watch, first
    // to true and later back to false.
    controller.onInit();
    // No worker runs here: the job stays unfinished until the test completes it.
    await(database().taskDao().createTask({TaskCreate({.action = JobAction::download, .dst = u"/tmp"_s,
                                                      .duplication = DuplicateOperation::override, .isFile = true,
                                                      .name = u"x"_s, .size = 1, .src = u"/"_s})}));
    ASSERT_TRUE(processEventsUntil([&] { return controller.running(); }));
    // Takes the first job listed as the one just created, which holds only while the store has no
    // other.
    const qint64 id = await(database().taskDao().getTaskList({}, {})).first().id();
    await(database().taskDao().completeJobs({id}));
    ASSERT_TRUE(processEventsUntil([&] { return !controller.running(); }));
    // The store is shared with other tests, so the job is removed again.
    await(database().taskDao().deleteJob({id}));
}

TEST_F(TaskControllers, OperationListIsPolledSlowlyWhenIdleAndFastWhileBusy)
{
    // Of the two operations only t1 counts as running; t2 is filtered out by its bNeedCancel flag.
    Json busy = Json::array({{{"task_id", "t1"}, {"type", "COPY"}, {"bNeedCancel", false}},
                             {{"task_id", "t2"}, {"type", "MOVE"}, {"bNeedCancel", true}}});
    Json cancelling = Json::array({{{"task_id", "t2"}, {"type", "MOVE"}, {"bNeedCancel", true}}});
    answerPolls(Json::array());
    TaskFileOptSdk controller;
    controller.onInit();
    // onInit() only arms a tick 20 s ahead, so 19 s bring no poll and the next second brings the
    // first.
    advanceExpecting(19s, 0);
    advanceExpecting(1s, 1);

    answerPolls(busy);
    // Polls at once and replaces the pending 20 s tick, so poll 2 arrives without moving the
    // clock.
    controller.startTask();
    ASSERT_TRUE(processEventsUntil([&] { return controller.operations().size() == 1; }));
    EXPECT_EQ(polls(), 2);
    EXPECT_EQ(controller.operations()[0].taskId(), u"t1"_s); // the one being cancelled is not listed
    advanceExpecting(2s, 3);

    // An operation about to be cancelled does not keep the fast interval.
    answerPolls(cancelling);
    // Poll 4 finds only t2, which is filtered out, so the list becomes empty and the interval
    // returns to 20 s.
    advanceExpecting(2s, 4);
    ASSERT_TRUE(processEventsUntil([&] { return controller.operations().isEmpty(); }));
    EXPECT_EQ(controller.refreshInterval(), 20s);
    advanceExpecting(2s, 5); // armed before that reply: one more poll after 2 s
    // Poll 5 armed its successor with the 20 s interval: nothing comes after 19 s, and poll 6
    // follows one second later.
    advanceExpecting(19s, 5);
    advanceExpecting(1s, 6);

    // Signed out: the next tick stops polling until startTask().
    await(database().userDao().logout());
    ASSERT_TRUE(processEventsUntil([&] { return !sdk.repository().isLogin(); }));
    // The tick armed by poll 6 fires here, finds no login and arms no other, so the further 40 s
    // bring nothing either.
    advanceExpecting(20s, 6);
    advanceExpecting(40s, 6);
    sdk.signIn();
    ASSERT_TRUE(processEventsUntil([&] { return sdk.repository().isLogin(); }));
    // Signing in does not restart the chain by itself; this call makes poll 7.
    controller.startTask();
    EXPECT_TRUE(processEventsUntil([&] { return polls() == 7; }));
}

TEST(TaskFileOptSdk, FormatsRatesInKilobytesPerSecond)
{
    EXPECT_EQ(TaskFileOptSdk::formatBytes(0), QString());
    // 1.5 times 1000 is 1500 bytes. Comparing with filesize() keeps the test independent of how
    // sizes are written.
    EXPECT_EQ(TaskFileOptSdk::formatBytes(1.5), filesize(1500) + u"/s"_s);
}

// The device refuses the direct probe in both rows, and only the portal's reaction differs, so
// that reaction alone decides which text is shown.
TEST_F(TaskControllers, ConnectionNoticeFollowsTheDisconnectCause)
{
    NetConnectionNotice notice;
    // SetUp() has already waited for the LAN connection, so the notice reads a connected state
    // when it is built.
    EXPECT_TRUE(notice.connected());

    struct Row
    {
        const char *name;
        std::optional<fixture::Fault> relay;
        QString text;
    };
    const std::vector<Row> rows = {
        {"portal unreachable", fixture::Fault::refuse(), u"The network is not available and is trying to reconnect"_s},
        {"portal cannot reach the device",
         fixture::Fault::answer(fixture::HttpResponse::failure(u"MSG_NAS_CONNECTION_LOST"_s)),
         u"Unable to connect to the device, please check if the device is running properly."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString probe = u"/hollvue/user/isHomeNas"_s;
        sdk.nas().device().server().faults().inject(probe, fixture::Fault::refuse());
        // Both rows fill `relay`; dereferencing an empty optional would be undefined behaviour.
        sdk.nas().portal().server().faults().inject(probe, *row.relay);
        // Leaving and re-entering the active state makes the connection be checked again, now with
        // the faults in place.
        sdk.front().didChangeAppLifecycleState(Qt::ApplicationInactive);
        sdk.front().didChangeAppLifecycleState(Qt::ApplicationActive);
        ASSERT_TRUE(processEventsUntil([&] { return !notice.connected(); }));
        EXPECT_EQ(notice.text(), row.text);
        // Both servers recover and the connection is checked once more, so the next row starts
        // connected. Otherwise its wait for a lost connection would end at once on the old state.
        sdk.nas().device().server().faults().clear();
        sdk.nas().portal().server().faults().clear();
        sdk.front().didChangeAppLifecycleState(Qt::ApplicationInactive);
        sdk.front().didChangeAppLifecycleState(Qt::ApplicationActive);
        ASSERT_TRUE(processEventsUntil([&] { return notice.connected(); }));
    }
}

} // namespace
