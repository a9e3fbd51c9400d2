// Rows of the user table: every device account signed in on this computer, one of them current.
#pragma once

#include "nas_sdk/database/sqlite_database.h"
#include "nas_sdk/struct/user_info.h"

#define NAS_USER_COLUMNS(u) u ".id, " u ".uniq_nas_sn_uname_create_time, " u ".current, " u ".config, " u ".user_info"

struct UserData
{
    qint64 id = 0;
    QString uniqNasSnUnameCreateTime;
    bool current = false;
    qint64 config = 0;
    SdkUserInfo userInfo;

    static constexpr int columnCount = 5;
    // Reads NAS_USER_COLUMNS; throws StoredValueError when user_info is not a JSON object.
    static UserData read(const SqliteRow &row, int first = 0);

    bool operator==(const UserData &) const = default;
    // These forms carry the session id: for tests and debugging, never for the log.
    QString toString() const;
    Json toJson() const;

    template<typename F>
    void forEachField(F &&f) const
    {
        f("id", id);
        f("uniqNasSnUnameCreateTime", uniqNasSnUnameCreateTime);
        f("current", current);
        f("config", config);
        f("userInfo", userInfo);
    }
};

// The account key of a user row: device serial, user name and creation time joined by "*/*".
QString userAccountKey(const SdkUserInfo &info);
