// The signed-in user record and the photo-backup records.
#include "task_store_test_support.h"

#include "nas_sdk/database/dao/backup_dao.h"
#include "nas_sdk/database/dao/user_dao.h"
#include "qstring_printer.h"

using namespace std::chrono_literals;

namespace {

// Overload of the shared one-argument helper that also fills the serial, creation time and session
// id. The session id is derived from uname, as in "sid-A" for "A", so two calls with the same
// arguments give equal values and can be compared whole.
SdkUserInfo account(const char *serial, const char *uname, const char *createTime = "2024-01-01")
{
    SdkUserInfo info;
    info.nasSN = QString::fromLatin1(serial);
    info.uname = QString::fromLatin1(uname);
    info.createTime = QString::fromLatin1(createTime);
    info.sessionId = QStringLiteral("sid-") + info.uname;
    return info;
}

// Counts the announcements of a watch.
template<typename T>
struct Recorder
{
    explicit Recorder(std::unique_ptr<QueryWatch<T>> w) : watch(std::move(w))
    {
        // The lambda captures this, so a Recorder has to stay where it was constructed; a moved or
        // copied one would leave the slot writing to the old object. The watch is also the context
        // object, so the connection ends with it. Each value is copied at the moment of its
        // announcement, which keeps the history that the watch's current value alone would not
        // show.
        QObject::connect(watch.get(), &QueryWatchBase::changed, watch.get(), [this] { values.push_back(*watch->value()); });
    }
    std::unique_ptr<QueryWatch<T>> watch;
    std::vector<T> values;
};

} // namespace

class UserDaoTest : public ::testing::Test
{
protected:
    LocalTaskStore store;
    // Refers into store, so store has to stay declared above it.
    UserDao &users = store.db.userDao();
};

TEST_F(UserDaoTest, SigningInAgainReusesTheRow)
{
    const qint64 id = runTask(users.login(account("SN1", "U1000")));
    // The file is fresh, so the first row has id 1, and the second sign-in has to give that id
    // again rather than 2.
    EXPECT_EQ(runTask(users.login(account("SN1", "U1000"))), 1);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM user"), 1);
    const auto current = runTask(users.getUserInfo());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->id, id);
    EXPECT_TRUE(current->current);
    EXPECT_EQ(current->config, 0);
    EXPECT_EQ(current->uniqNasSnUnameCreateTime, QStringLiteral("SN1*/*U1000*/*2024-01-01"));
    EXPECT_EQ(current->userInfo, account("SN1", "U1000"));
}

TEST_F(UserDaoTest, WatchFollowsSignInSwitchAndSignOut)
{
    Recorder<std::optional<UserData>> recorder(users.watchUserInfo());
    // Draining here lets the watch announce its first, empty result before anyone signs in.
    // Without this step, and the one after each change, several changes could merge into one
    // announcement and the count of four below would not hold.
    drainEvents();
    runTask(users.login(account("SN1", "A")));
    drainEvents();
    runTask(users.login(account("SN1", "B")));
    drainEvents();
    runTask(users.logout());
    drainEvents();

    ASSERT_EQ(recorder.values.size(), 4u);
    EXPECT_FALSE(recorder.values[0]);
    EXPECT_EQ(recorder.values[1]->userInfo.uname, QStringLiteral("A"));
    EXPECT_EQ(recorder.values[2]->userInfo.uname, QStringLiteral("B"));
    EXPECT_FALSE(recorder.values[3]);
    EXPECT_FALSE(runTask(users.getUserInfo()));
    // Signing out clears the current user but keeps both rows. A second sign-out then finds
    // nothing to change and gives 0.
    EXPECT_EQ(store.scalar("SELECT count(*) FROM user"), 2);
    EXPECT_EQ(runTask(users.logout()), 0);
}

TEST_F(UserDaoTest, BurstOfCommitsRerunsAWatchOnce)
{
    Recorder<std::optional<UserData>> recorder(users.watchUserInfo());
    drainEvents();
    std::vector<QCoro::Task<qint64>> burst;
    // The five sign-ins are started without waiting for any of them, so their commits are all
    // pending when the loop is drained once. The watch then announces the empty start and the
    // final state "E", with nothing for A to D.
    for (const char *name : {"A", "B", "C", "D", "E"})
        burst.push_back(users.login(account("SN1", name)));
    drainEvents();
    ASSERT_EQ(recorder.values.size(), 2u);
    EXPECT_EQ(recorder.values[1]->userInfo.uname, QStringLiteral("E"));
}

TEST_F(UserDaoTest, CaptchaBitLeavesTheOtherBits)
{
    EXPECT_EQ(runTask(users.setCaptchaLogin(true)), 0); // nobody signed in
    runTask(users.login(account("SN1", "U1000")));
    // Sets a bit other than the captcha one. Switching captcha on gives 1 | 4 = 5, and switching
    // it off again clears just the 4 and leaves 1.
    store.sql([](SqliteDatabase &db) { db.execute("UPDATE user SET config = 1"); });
    EXPECT_EQ(runTask(users.setCaptchaLogin(true)), 1);
    EXPECT_EQ(runTask(users.getUserInfo())->config, 5);
    runTask(users.setCaptchaLogin(false));
    EXPECT_EQ(runTask(users.getUserInfo())->config, 1);
}

TEST_F(UserDaoTest, RefreshReplacesOnlyTheSameAccountsInformation)
{
    runTask(users.login(account("SN1", "A")));
    runTask(users.login(account("SN1", "B")));
    SdkUserInfo refreshedA = account("SN1", "A");
    refreshedA.nickName = QStringLiteral("new");
    // A is stored but B is signed in, so this has to update A's row without making A current. The
    // next call names an account with no row and must not insert one, hence the count of 2 at the
    // end.
    runTask(users.updateUserInfo(refreshedA));
    runTask(users.updateUserInfo(account("SN1", "nobody")));

    const auto current = runTask(users.getUserInfo());
    EXPECT_EQ(current->userInfo.uname, QStringLiteral("B"));
    EXPECT_EQ(store.scalar("SELECT count(*) FROM user WHERE current = 0 AND user_info LIKE '%\"new\"%'"), 1);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM user"), 2);
}

TEST_F(UserDaoTest, MissingCreationTimeLeavesAnEmptyPlaceInTheKey)
{
    runTask(users.login(account("SN1", "U1000", "")));
    // The separator stays even when the last part is empty, so the key still has three places.
    EXPECT_EQ(runTask(users.getUserInfo())->uniqNasSnUnameCreateTime, QStringLiteral("SN1*/*U1000*/*"));
}

TEST_F(UserDaoTest, UnreadableStoredInformationReadsAsSignedOut)
{
    runTask(users.login(account("SN1", "U1000")));
    // Text that cannot be parsed has to come back as an empty result, not as an exception out of
    // getUserInfo.
    store.sql([](SqliteDatabase &db) { db.execute("UPDATE user SET user_info = 'not json'"); });
    EXPECT_FALSE(runTask(users.getUserInfo()));
}

class BackupDaoTest : public ::testing::Test
{
protected:
    // Leaves user 1 (A) stored and user 2 (B) signed in. The tests below rely on these ids: assets
    // of user 2 belong to the current user, those of user 1 to somebody else.
    BackupDaoTest()
    {
        runTask(store.db.userDao().login(account("SN1", "A")));
        runTask(store.db.userDao().login(account("SN1", "B"))); // current, id 2
    }

    // Fills the fields an insert needs and leaves the rest unset, so the tests can check the
    // defaults of a new row.
    static BackupCompanion asset(qint64 userId, QString assetId, qint64 size = 1000)
    {
        BackupCompanion record;
        record.userId = userId;
        record.assetId = std::move(assetId);
        record.isLivePhoto = false;
        record.dst = QStringLiteral("/photos");
        record.size = size;
        return record;
    }

    // Reads the row directly by id, whoever owns it. A missing id throws, so a test cannot go on
    // with a default-constructed record.
    BackupData row(qint64 id)
    {
        return store.sql([id](SqliteDatabase &db) {
            SqliteQuery q = db.query("SELECT " NAS_BACKUP_COLUMNS("backup") " FROM backup WHERE id = ?");
            q.bind(1, id);
            if (!q.next())
                throw std::runtime_error("no such backup row");
            return BackupData::read(q.row());
        });
    }

    // Declared before store, so the virtual time exists before the store is built and outlives it.
    // The tests here call runTask without a clock, so time stands at this start value until a test
    // advances it.
    VirtualTime time{Clock::TimePoint(std::chrono::seconds(1'700'000'000))};
    LocalTaskStore store;
    BackupDao &backups = store.db.backupDao();
};

TEST_F(BackupDaoTest, AnAssetIsStoredOncePerUser)
{
    runTask(backups.appendTask({asset(2, QStringLiteral("a"))}));
    runTask(backups.taskReady(1, 10));
    // User 2's "a" already exists and has moved on to status 1. Appending it again must neither
    // add a row nor reset that status, while the same asset id under user 1 is a new row.
    runTask(backups.appendTask({asset(2, QStringLiteral("a")), asset(1, QStringLiteral("a"))}));
    EXPECT_EQ(store.scalar("SELECT count(*) FROM backup"), 2);
    const BackupData first = row(1);
    EXPECT_EQ(int(first.status), int(TaskletStatus::waiting)); // prepared reads as waiting
    EXPECT_EQ(store.scalar("SELECT status FROM backup WHERE id = 1"), 1);
    const BackupData fresh = row(store.scalar("SELECT id FROM backup WHERE user_id = 1"));
    EXPECT_EQ(fresh.done, 0);
    EXPECT_EQ(fresh.speed, 0);
    EXPECT_EQ(fresh.errMsg, QString());
    EXPECT_EQ(fresh.progress, 0.0);
    EXPECT_EQ(fresh.percent, QStringLiteral("0.00"));
    // The start time of 1'700'000'000 s, stored in microseconds.
    EXPECT_EQ(fresh.updateTs, 1'700'000'000'000'000);
}

TEST_F(BackupDaoTest, RecordWithoutRequiredFieldsWritesNothing)
{
    BackupCompanion incomplete = asset(2, QStringLiteral("a"));
    incomplete.size.reset();
    // The complete record comes first in the list, so the count of 0 shows that one bad record
    // keeps the whole batch out.
    EXPECT_THROW(runTask(backups.appendTask({asset(2, QStringLiteral("b")), incomplete})), std::invalid_argument);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM backup"), 0);
}

TEST_F(BackupDaoTest, QueriesSeeOnlyTheSignedInUsersRows)
{
    QList<BackupCompanion> records;
    for (int i = 0; i < 150; ++i)
        records << asset(2, QString::number(i));
    records << asset(1, QStringLiteral("other"));
    runTask(backups.appendTask(records));

    const QList<BackupData> waiting = runTask(backups.getTaskWaiting());
    // The waiting list is capped at 100 rows, lowest ids first. The count below has no such cap:
    // it gives all 150 of user 2's rows and leaves out the one of user 1.
    ASSERT_EQ(waiting.size(), 100);
    EXPECT_EQ(waiting.first().id, 1);
    EXPECT_EQ(waiting.last().id, 100);
    EXPECT_EQ(runTask(backups.getRunningCount({0})), 150);
    EXPECT_FALSE(runTask(backups.getTaskReady()));
    // Row 7 is made ready before row 5, yet 5 is handed out first: the id decides, not the order
    // of becoming ready.
    runTask(backups.taskReady(7, 0));
    runTask(backups.taskReady(5, 0));
    EXPECT_EQ(runTask(backups.getTaskReady())->id, 5);
}

TEST_F(BackupDaoTest, StatusWritesFollowTheirConditions)
{
    runTask(backups.appendTask({asset(2, QStringLiteral("a")), asset(2, QStringLiteral("b")),
                                asset(2, QStringLiteral("c")), asset(1, QStringLiteral("d"))}));
    EXPECT_EQ(runTask(backups.cancelTask({1})), 1);
    EXPECT_EQ(runTask(backups.taskSent(1)), 0); // cancelled meanwhile
    runTask(backups.modifyBackupStatus(2));
    EXPECT_EQ(runTask(backups.taskSendFailed(2)), 1);
    runTask(backups.errorTask(3, TaskError::fileNameTooLongError));
    // Reaches row 4 although its owner is not signed in. Row 3 has already failed, so it keeps its
    // own message, and row 2 is no longer waiting, so it is passed over.
    runTask(backups.errorAllWaitingTask());
    EXPECT_EQ(store.scalar("SELECT count(*) FROM backup WHERE id = 4 AND status = 8 AND err_msg = 'diskNoSpaceError'"), 1);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM backup WHERE id = 3 AND err_msg = 'fileNameTooLongError'"), 1);
    runTask(backups.runningStatusReset());
    EXPECT_EQ(store.sql([](SqliteDatabase &db) {
        // The inner query sorts by id, so the list reads as rows 1 to 4: cancelled 10, row 2 put
        // back to 0 by the reset, and the two failures still at 8.
        SqliteQuery q = db.query("SELECT group_concat(status, ',') FROM (SELECT status FROM backup ORDER BY id)");
        q.next();
        return q.row().text(0);
    }), QStringLiteral("10,0,8,8"));
}

TEST_F(BackupDaoTest, ProgressIsWrittenAtMostTwiceASecondExceptTheLastReport)
{
    runTask(backups.appendTask({asset(2, QStringLiteral("a"))}));
    // Within 0.5 s of the insert: nothing, except the final report.
    for (qint64 done : {100, 200, 300})
        runTask(backups.updateTaskProgress({1, 100, done, 1000}));
    EXPECT_EQ(row(1).done, 0);
    // No time has passed since the insert, but done equals size, which marks the last report and
    // gets it written.
    runTask(backups.updateTaskProgress({1, 700, 1000, 1000}));
    EXPECT_EQ(row(1).progress, 1.0);
    EXPECT_EQ(row(1).percent, QStringLiteral("100.00"));

    struct Case
    {
        qint64 before, done, size, speed;
        double progress;
        const char *percent;
    };
    // Speed is the gain in done over the elapsed time: (250 - 50) / 2 s = 100. In the second case
    // done falls from 500 to 300, which has to give 0 rather than -100. In the third the size is
    // 0, and progress has to be 0 rather than the result of a division by zero.
    for (const Case &c : {Case{50, 250, 1000, 100, 0.25, "25.00"}, Case{500, 300, 1000, 0, 0.3, "30.00"},
                          Case{0, 0, 0, 0, 0.0, "0.00"}}) {
        const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                               time.clock->now().time_since_epoch())
                               .count();
        // Sets the starting point of the speed calculation by hand, so the elapsed time is exactly
        // the 2 s added next, which is also past the half-second limit.
        store.sql([c, now](SqliteDatabase &db) { db.execute("UPDATE backup SET done = ?, update_ts = ?", c.before, now); });
        time.clock->advance(2s);
        runTask(backups.updateTaskProgress({1, 0, c.done, c.size}));
        const BackupData written = row(1);
        EXPECT_EQ(written.speed, c.speed) << c.done;
        EXPECT_DOUBLE_EQ(written.progress, c.progress);
        EXPECT_EQ(written.percent, QString::fromLatin1(c.percent));
        EXPECT_EQ(written.size, c.size);
    }
}

TEST_F(BackupDaoTest, CompletionsDuringADrainEndTogether)
{
    runTask(backups.appendTask({asset(2, QStringLiteral("a")), asset(2, QStringLiteral("b")),
                                asset(2, QStringLiteral("c"))}));
    bool first = false, second = false, third = false;
    // The task is taken by value and so lives in the coroutine's own frame, while flag is a
    // reference and must outlive the coroutine. The lambda captures nothing, so the coroutine does
    // not depend on the lambda object.
    auto finish = [](QCoro::Task<> task, bool &flag) -> QCoro::Task<> {
        co_await std::move(task);
        flag = true;
    };
    auto a = finish(backups.completeTask({1}), first);
    auto b = finish(backups.completeTask({2}), second);
    auto c = finish(backups.completeTask({3}), third);
    // The coroutines have already started, so this shows that a completion does not finish before
    // the event loop runs. One drain then ends all three, with no virtual time passing.
    EXPECT_FALSE(first || second || third);
    drainEvents();
    EXPECT_TRUE(first && second && third);
    EXPECT_EQ(store.scalar("SELECT count(*) FROM backup WHERE status = 15"), 3);
}

TEST_F(BackupDaoTest, RunningCountIsAnnouncedWhenItChanges)
{
    Recorder<qint64> recorder(backups.watchRunning({1, 5}));
    drainEvents();
    // New rows have status 0, outside {1, 5}, so the count stays 0 and nothing is announced.
    runTask(backups.appendTask({asset(2, QStringLiteral("a")), asset(2, QStringLiteral("b"))}));
    drainEvents();
    runTask(backups.taskReady(1, 0));
    drainEvents();
    runTask(backups.modifyBackupStatus(1)); // still one row in {1, 5}
    drainEvents();
    // With nobody signed in the count falls to 0, although row 1 keeps its status.
    runTask(store.db.userDao().logout());
    drainEvents();
    EXPECT_EQ(recorder.values, (std::vector<qint64>{0, 1, 0}));
}
