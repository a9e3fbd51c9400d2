#include "nas_sdk/database/dao/user_dao.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/table/stored_value_error.h"
#include "nas_sdk/log/log.h"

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
    return m_db.connection().transaction([key, stored](SqliteDatabase &db) -> qint64 {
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
    return m_db.connection().transaction([](SqliteDatabase &db) { return db.execute(clearCurrent); });
}

QCoro::Task<std::optional<UserData>> UserDao::getUserInfo()
{
    return m_db.connection().transaction(&UserDao::readCurrentUser);
}

std::unique_ptr<QueryWatch<std::optional<UserData>>> UserDao::watchUserInfo()
{
    return m_db.connection().watch<std::optional<UserData>>({"user"}, &UserDao::readCurrentUser);
}

QCoro::Task<> UserDao::updateUserInfo(SdkUserInfo info)
{
    const QString key = userAccountKey(info);
    const QString stored = storedInfo(info);
    return m_db.connection().transaction([key, stored](SqliteDatabase &db) {
        if (rowExists(db, key))
            db.execute(replaceInfo, stored, key);
    });
}

QCoro::Task<int> UserDao::setCaptchaLogin(bool usedServerCaptcha)
{
    return setConfig(usedServerCaptcha, captchaLoginBit);
}

QCoro::Task<int> UserDao::setConfig(bool value, int bit)
{
    const qint64 mask = qint64(1) << bit;
    return m_db.connection().transaction([value, mask](SqliteDatabase &db) {
        return value ? db.execute(setConfigBits, mask) : db.execute(clearConfigBits, ~mask);
    });
}
