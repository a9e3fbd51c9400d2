// A small RAII layer over the SQLite C API: one connection, cached prepared
// statements, bound parameters only, and errors that carry the extended result
// code. Nothing here builds SQL from values.
#pragma once

#include <sqlite3.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Names of tables, as the reactive queries and the change announcements use them.
using TableSet = std::set<std::string, std::less<>>;

// A failed SQLite call, with the extended result code; the primary code is its low 8 bits.
class SqliteError : public std::runtime_error
{
public:
    SqliteError(int extendedCode, const std::string &message);

    int extendedCode() const { return m_extendedCode; }
    int primaryCode() const { return m_extendedCode & 0xff; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_extendedCode;
};

class SqliteDatabase;

// One row of a running query; columns are read by index.
class SqliteRow
{
public:
    explicit SqliteRow(sqlite3_stmt *stmt) : m_stmt(stmt) {}

    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    std::string utf8(int column) const;
    // Null reads as absent instead of 0.
    std::optional<qint64> optionalInt64(int column) const;

private:
    sqlite3_stmt *m_stmt;
};

// A cached statement leased for one execution: bound, stepped, then reset when released.
class SqliteQuery
{
public:
    // leased is the cache's in-use flag of stmt, or null for a statement owned by this query.
    SqliteQuery(SqliteDatabase &db, sqlite3_stmt *stmt, bool *leased);
    SqliteQuery(SqliteQuery &&other) noexcept;
    SqliteQuery(const SqliteQuery &) = delete;
    SqliteQuery &operator=(const SqliteQuery &) = delete;
    SqliteQuery &operator=(SqliteQuery &&) = delete;
    ~SqliteQuery();

    SqliteQuery &bind(int index, qint64 value);
    SqliteQuery &bind(int index, int value) { return bind(index, qint64(value)); }
    SqliteQuery &bind(int index, bool value) { return bind(index, qint64(value ? 1 : 0)); }
    SqliteQuery &bind(int index, double value);
    SqliteQuery &bind(int index, const QString &value);
    SqliteQuery &bind(int index, std::string_view value);
    SqliteQuery &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    SqliteQuery &bindNull(int index);
    template<typename T>
    SqliteQuery &bind(int index, const std::optional<T> &value)
    {
        return value ? bind(index, *value) : bindNull(index);
    }

    // Steps once; true while a row is available through row().
    bool next();
    SqliteRow row() const { return SqliteRow(m_stmt); }
    // Steps to the end; for statements that return no rows.
    void run();

private:
    SqliteDatabase *m_db;
    sqlite3_stmt *m_stmt;
    bool *m_leased;
};

class SqliteDatabase
{
public:
    using ErrorReporter = std::function<void(const SqliteError &)>;

    // Opens (or creates) the file; throws SqliteError on failure.
    explicit SqliteDatabase(const QString &path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Every failed statement is passed here before it is thrown.
    void setErrorReporter(ErrorReporter reporter) { m_reporter = std::move(reporter); }

    // A prepared statement for this SQL text, reused across calls. The text must be a constant.
    SqliteQuery query(std::string_view sql);
    // Runs one statement with the given parameters bound from 1; returns the rows changed.
    template<typename... Args>
    int execute(std::string_view sql, const Args &...args)
    {
        SqliteQuery q = query(sql);
        int index = 1;
        (q.bind(index++, args), ...);
        q.run();
        return changes();
    }
    // Runs a script of statements without parameters (schema work).
    void executeScript(const char *sql);

    int changes() const;
    qint64 lastInsertRowId() const;
    bool inTransaction() const;
    sqlite3 *handle() const { return m_db; }

    // Tables whose rows changed since the last call (insert, update, delete, cascades included).
    TableSet takeChangedTables();

    // Reports and throws the connection's error for the result code rc.
    [[noreturn]] void fail(int rc);
    // Reports and throws an error of the caller's own.
    [[noreturn]] void raise(const SqliteError &error);
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail(rc);
    }

private:
    friend class SqliteQuery;
    static void onUpdate(void *self, int op, const char *database, const char *table, sqlite3_int64 rowid);

    sqlite3 *m_db = nullptr;
    ErrorReporter m_reporter;
    struct Cached
    {
        sqlite3_stmt *stmt = nullptr;
        bool leased = false;
    };
    struct SqlHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view sql) const { return std::hash<std::string_view>()(sql); }
    };
    std::unordered_map<std::string, Cached, SqlHash, std::equal_to<>> m_cache;
    TableSet m_changedTables;
};

// BEGIN on construction, ROLLBACK on destruction unless commit() succeeded.
class SqliteTransaction
{
public:
    enum class Mode { Deferred, Immediate };
    explicit SqliteTransaction(SqliteDatabase &db, Mode mode = Mode::Deferred);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    void commit();

private:
    SqliteDatabase &m_db;
    bool m_open = true;
};
