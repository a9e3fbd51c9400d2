/*
 * Wraps one SQLite connection and turns failing calls into SqliteError. query() leases a prepared
 * statement from a cache keyed by SQL text; the SqliteQuery binds and steps it, and its destructor
 * gives it back. Failures pass through fail() and raise(), which tell the reporter before
 * throwing. The update hook gathers the names of changed tables until takeChangedTables() empties
 * the set, and a transaction that is not committed discards them.
 */
#include "nas_sdk/database/sqlite_database.h"

#include <utility>

SqliteError::SqliteError(int extendedCode, const std::string &message)
    : std::runtime_error(message), m_extendedCode(extendedCode)
{
}

bool SqliteRow::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteRow::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteRow::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

std::string SqliteRow::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // The text must be fetched before its length: the first call may convert the value to UTF-8,
    // and the byte count then refers to that form. NULL gives an empty string.
    return text ? std::string(text, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

QString SqliteRow::text(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

std::optional<qint64> SqliteRow::optionalInt64(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return int64(column);
}

SqliteQuery::SqliteQuery(SqliteDatabase &db, sqlite3_stmt *stmt, bool *leased)
    : m_db(&db), m_stmt(stmt), m_leased(leased)
{
}

// The source loses its statement, so its destructor does nothing and the lease is released just
// once.
SqliteQuery::SqliteQuery(SqliteQuery &&other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)), m_leased(other.m_leased)
{
}

SqliteQuery::~SqliteQuery()
{
    if (!m_stmt)
        return;
    // Without a lease flag the statement is outside the cache and belongs to this query.
    if (!m_leased) {
        sqlite3_finalize(m_stmt);
        return;
    }
    // The result is ignored because reset repeats the error of the last step, which next() has
    // already thrown. Reset keeps the bindings, so they are cleared separately; otherwise the next
    // lease would start with old values.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    *m_leased = false;
}

SqliteQuery &SqliteQuery::bind(int index, qint64 value)
{
    m_db->check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

SqliteQuery &SqliteQuery::bind(int index, double value)
{
    m_db->check(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

SqliteQuery &SqliteQuery::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when this
    // method returns.
    m_db->check(sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteQuery &SqliteQuery::bind(int index, std::string_view value)
{
    // The length is passed, so the view needs no terminator. A default-constructed view has a null
    // pointer, which SQLite binds as NULL instead of empty text.
    m_db->check(sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteQuery &SqliteQuery::bindNull(int index)
{
    m_db->check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

bool SqliteQuery::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_db->fail(rc);
}

void SqliteQuery::run()
{
    while (next()) {
    }
}

SqliteDatabase::SqliteDatabase(const QString &path, int flags)
{
    // NOMUTEX turns off SQLite's lock on the connection, so two threads must not use it at the
    // same time.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the error and must be closed.
        // Message and code are read before closing, and closing happens here because the
        // destructor does not run when a constructor throws.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        const int code = m_db ? sqlite3_extended_errcode(m_db) : rc;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqliteError(code, message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // The hook keeps the address of this object, which stays valid because the class can be
    // neither copied nor moved.
    sqlite3_update_hook(m_db, &SqliteDatabase::onUpdate, this);
}

SqliteDatabase::~SqliteDatabase()
{
    // Statements go before the connection; one left over would keep it alive after
    // sqlite3_close_v2().
    for (auto &[sql, cached] : m_cache)
        sqlite3_finalize(cached.stmt);
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::fail(int rc)
{
    // The connection's own code is the extended form of rc when it came from this connection.
    int code = sqlite3_extended_errcode(m_db);
    // With rc 19 and a connection code of 2067, both low bytes are 19 and the more precise 2067 is
    // kept. If they differ, the connection's code describes another call and rc is used.
    if ((code & 0xff) != (rc & 0xff))
        code = rc;
    raise(SqliteError(code, sqlite3_errmsg(m_db)));
}

void SqliteDatabase::raise(const SqliteError &error)
{
    if (m_reporter)
        m_reporter(error);
    throw error;
}

SqliteQuery SqliteDatabase::query(std::string_view sql)
{
    auto found = m_cache.find(sql);
    if (found != m_cache.end() && !found->second.leased) {
        found->second.leased = true;
        return SqliteQuery(*this, found->second.stmt, &found->second.leased);
    }
    sqlite3_stmt *stmt = nullptr;
    // Only the first statement in the text is compiled, as no tail pointer is passed.
    const int rc = sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    if (found != m_cache.end())
        return SqliteQuery(*this, stmt, nullptr); // the cached one is in use by an enclosing query
    // References to elements of an unordered_map survive rehashing, so the query's pointer to the
    // flag stays valid while nested queries add entries.
    Cached &cached = m_cache[std::string(sql)];
    cached = Cached{stmt, true};
    return SqliteQuery(*this, stmt, &cached.leased);
}

void SqliteDatabase::executeScript(const char *sql)
{
    char *message = nullptr;
    // Execution stops at the first failing statement, and earlier ones keep their effect unless a
    // transaction surrounds them. The message copy is freed at once because fail() reads the text
    // from the connection.
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        fail(rc);
}

int SqliteDatabase::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool SqliteDatabase::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

TableSet SqliteDatabase::takeChangedTables()
{
    return std::exchange(m_changedTables, {});
}

void SqliteDatabase::onUpdate(void *self, int, const char *, const char *table, sqlite3_int64)
{
    // Called for every row written: look before allocating.
    auto &tables = static_cast<SqliteDatabase *>(self)->m_changedTables;
    if (tables.find(std::string_view(table)) == tables.end())
        tables.emplace(table);
}

SqliteTransaction::SqliteTransaction(SqliteDatabase &db, Mode mode) : m_db(db)
{
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not at the first
    // write. If BEGIN fails, the constructor throws and no rollback follows.
    m_db.executeScript(mode == Mode::Immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqliteTransaction::~SqliteTransaction()
{
    if (!m_open)
        return;
    // A failed statement may already have rolled the transaction back.
    if (m_db.inTransaction())
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    // The rolled-back rows did not change, so their tables must not be announced. This empties the
    // whole set, including names gathered before the transaction began.
    m_db.takeChangedTables();
}

void SqliteTransaction::commit()
{
    // When COMMIT throws, m_open stays true and the destructor rolls back whatever is still open.
    m_db.executeScript("COMMIT");
    m_open = false;
}
