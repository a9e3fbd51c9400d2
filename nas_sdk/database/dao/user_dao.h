// The signed-in user: which row of the user table is current, the device-user
// information stored in it, and its configuration bits.
#pragma once

#include "nas_sdk/database/query_watch.h"
#include "nas_sdk/database/table/user_table.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class SharedDatabase;

class UserDao
{
public:
    // Bit 2 of config: the last sign-in used a server-mode phone code.
    static constexpr int captchaLoginBit = 2;

    explicit UserDao(SharedDatabase &db) : m_db(db) {}

    // Makes this account's row the only current one and stores its information, in
    // one transaction: the new row's id when one was inserted, else the rows updated (1).
    QCoro::Task<qint64> login(SdkUserInfo info);
    // Clears the current mark; the rows changed.
    QCoro::Task<int> logout();
    // The current row, absent when nobody is signed in.
    QCoro::Task<std::optional<UserData>> getUserInfo();
    // The current row as this worker knows it, for what reads it on every
    // request: asked of the database the first time and again after any write
    // of the user table that this worker has not heard of yet; a watch of the
    // table brings each change, so that the next call need not ask.
    QCoro::Task<std::optional<UserData>> currentUser();
    // The row currentUser() last knew, without asking; null before it knew one.
    const std::optional<UserData> *knownCurrentUser() const;
    // The current row now and after every committed change of the user table.
    std::unique_ptr<QueryWatch<std::optional<UserData>>> watchUserInfo();
    // Replaces the stored information of the row with the same account key, if any;
    // the current mark and config stay.
    QCoro::Task<> updateUserInfo(SdkUserInfo info);
    // Sets or clears bit 2 of config on the current row; the rows changed.
    QCoro::Task<int> setCaptchaLogin(bool usedServerCaptcha);

    // The current row read on the database worker; absent when nobody is signed in
    // or when its stored information cannot be read (logged).
    static std::optional<UserData> readCurrentUser(SqliteDatabase &db);

private:
    QCoro::Task<int> setConfig(bool value, int bit);
    // Runs `change` and reads the current row in one transaction, and keeps that
    // row as known; gives what `change` gave.
    QCoro::Task<qint64> changeUser(std::function<qint64(SqliteDatabase &)> change);

    // The current row as read on the database worker, with the number of user
    // table writes before it.
    struct CurrentRow
    {
        quint64 generation = 0;
        std::optional<UserData> user;
    };
    static CurrentRow readCurrentRow(SqliteDatabase &db);
    // Keeps `row` unless a newer one is known.
    void noteCurrentRow(CurrentRow row);

    SharedDatabase &m_db;
    std::optional<CurrentRow> m_known;
    std::unique_ptr<QueryWatch<CurrentRow>> m_currentWatch;
};
