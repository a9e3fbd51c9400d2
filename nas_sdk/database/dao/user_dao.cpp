/*
 * Maintains which row of the user table is current and answers most reads of that row from memory.
 * Each change made here goes through changeUser, which raises a generation number shared by all
 * instances, applies the change and reads the current row back in the same transaction.
 * currentUser() compares that number with the one kept beside its known row and asks the database
 * only when they differ. Rows reach the known one from the watch, from direct reads and from the
 * instance's own changes, and noteCurrentRow settles which of them stays.
 */
#include "nas_sdk/database/dao/user_dao.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/table/stored_value_error.h"
#include "nas_sdk/log/log.h"

#include <atomic>

namespace {

constexpr const char *selectCurrentUser =
    "SELECT " NAS_USER_COLUMNS("user") " FROM user WHERE user.current = 1 LIMIT 1";
constexpr const char *clearCurrent = "UPDATE user SET current = 0 WHERE current = 1";
constexpr const char *selectIdByKey = "SELECT id FROM user WHERE uniq_nas_sn_uname_create_time = ? LIMIT 1";
constexpr const char *insertUser =
    "INSERT INTO user (uniq_nas_sn_uname_create_time, current, user_info) VALUES (?, 1, ?)";
constexpr const char *markCurrent =
    "UPDATE user SET current = 1, user_info = ? WHERE uniq_nas_sn_uname_create_time = ?";
// A row that already holds the information is not written: every write announces
// the user table, and its watchers (the server manager's probes among them) run.
constexpr const char *replaceInfo =
    "UPDATE user SET user_info = ?1 WHERE uniq_nas_sn_uname_create_time = ?2 AND user_info IS NOT ?1";
constexpr const char *setConfigBits = "UPDATE user SET config = config | ? WHERE current = 1";
constexpr const char *clearConfigBits = "UPDATE user SET config = config & ? WHERE current = 1";

// Writes of the user table so far; read and changed on the database worker only.
std::atomic<quint64> userTableGeneration{0};

// login and updateUserInfo call this inside their own transaction, so the answer still holds for
// the write that follows.
bool rowExists(SqliteDatabase &db, const QString &key)
{
    SqliteQuery q = db.query(selectIdByKey);
    q.bind(1, key);
    return q.next();
}

QString storedInfo(const SdkUserInfo &info)
{
    return jsonDump(info.toJson());
}

} // namespace

std::optional<UserData> UserDao::readCurrentUser(SqliteDatabase &db)
{
    SqliteQuery q = db.query(selectCurrentUser);
    if (!q.next())
        return std::nullopt;
    try {
        return UserData::read(q.row());
    } catch (const StoredValueError &error) {
        Log::e(QStringLiteral("UserDao: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

QCoro::Task<qint64> UserDao::login(SdkUserInfo info)
{
    const QString key = userAccountKey(info);
    const QString stored = storedInfo(info);
    return changeUser([key, stored](SqliteDatabase &db) -> qint64 {
        // The old mark goes first, so that exactly one row is marked when the transaction ends,
        // even if the same account signs in again.
        db.execute(clearCurrent);
        if (!rowExists(db, key)) {
            db.execute(insertUser, key, stored);
            return db.lastInsertRowId();
        }
        return db.execute(markCurrent, stored, key);
    });
}

QCoro::Task<int> UserDao::logout()
{
    std::function<qint64(SqliteDatabase &)> change = [](SqliteDatabase &db) -> qint64 { return db.execute(clearCurrent); };
    co_return int(co_await changeUser(std::move(change)));
}

QCoro::Task<std::optional<UserData>> UserDao::getUserInfo()
{
    // Reads the database each time and leaves the known row untouched, unlike currentUser().
    return m_db.connection().transaction(&UserDao::readCurrentUser);
}

QCoro::Task<std::optional<UserData>> UserDao::currentUser()
{
    // Created on the first call and kept, so an instance that never asks has no watch running.
    if (!m_currentWatch) {
        m_currentWatch = m_db.connection().watch<CurrentRow>({"user"}, &UserDao::readCurrentRow);
        m_currentWatch->onValue(m_currentWatch.get(), [this](const CurrentRow &row) { noteCurrentRow(row); });
    }
    // Equal numbers mean that no change has begun since the known row was read.
    if (m_known && m_known->generation == userTableGeneration.load()) {
        // A copy: co_return moves from what it is given.
        std::optional<UserData> known = m_known->user;
        co_return known;
    }
    CurrentRow row = co_await m_db.connection().transaction(&UserDao::readCurrentRow);
    noteCurrentRow(row);
    co_return row.user;
}

const std::optional<UserData> *UserDao::knownCurrentUser() const
{
    // Points into m_known, so the next noteCurrentRow can change what it shows; copy what must
    // last beyond that. The row may already be out of date, as the generation is not checked here.
    return m_known ? &m_known->user : nullptr;
}

UserDao::CurrentRow UserDao::readCurrentRow(SqliteDatabase &db)
{
    // The braces evaluate from left to right: the number is taken before the row is read, on the
    // worker where changes raise it.
    return {userTableGeneration.load(), readCurrentUser(db)};
}

void UserDao::noteCurrentRow(CurrentRow row)
{
    // Watch results can arrive late: with generation 5 known, a row of 4 is dropped, while one of
    // 5 or 6 replaces it.
    if (!m_known || row.generation >= m_known->generation)
        m_known = std::move(row);
}

QCoro::Task<qint64> UserDao::changeUser(std::function<qint64(SqliteDatabase &)> change)
{
    auto body = [change = std::move(change)](SqliteDatabase &db) {
        // Before the commit, so that no worker takes its known row for current
        // once this change can be read.
        ++userTableGeneration;
        // If the change throws, the number stays raised and no row is noted, so the next
        // currentUser() asks the database again.
        const qint64 result = change(db);
        return std::pair(result, readCurrentRow(db));
    };
    auto [result, current] = co_await m_db.connection().transaction(std::move(body));
    noteCurrentRow(std::move(current));
    co_return result;
}

std::unique_ptr<QueryWatch<std::optional<UserData>>> UserDao::watchUserInfo()
{
    return m_db.connection().watch<std::optional<UserData>>({"user"}, &UserDao::readCurrentUser);
}

QCoro::Task<> UserDao::updateUserInfo(SdkUserInfo info)
{
    const QString key = userAccountKey(info);
    const QString stored = storedInfo(info);
    std::function<qint64(SqliteDatabase &)> change = [key, stored](SqliteDatabase &db) -> qint64 {
        // An unknown account is not inserted, and information equal to the stored one writes no
        // row.
        return rowExists(db, key) ? db.execute(replaceInfo, stored, key) : 0;
    };
    co_await changeUser(std::move(change));
}

QCoro::Task<int> UserDao::setCaptchaLogin(bool usedServerCaptcha)
{
    return setConfig(usedServerCaptcha, captchaLoginBit);
}

QCoro::Task<int> UserDao::setConfig(bool value, int bit)
{
    // Bit 2 gives the mask 4. Setting it turns a config of 3 into 7, and clearing it with the
    // inverted mask turns 7 back into 3, so the other bits survive.
    const qint64 mask = qint64(1) << bit;
    std::function<qint64(SqliteDatabase &)> change = [value, mask](SqliteDatabase &db) -> qint64 {
        return value ? db.execute(setConfigBits, mask) : db.execute(clearConfigBits, ~mask);
    };
    co_return int(co_await changeUser(std::move(change)));
}
