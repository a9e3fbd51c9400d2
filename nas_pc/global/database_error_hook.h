#pragma once

class SqliteError;

// The task database's error hook: an error that says the disk is full shows
// one notice on the application window, however many such errors arrive
// while it is open; other errors show nothing.
class DatabaseErrorHook
{
public:
    static constexpr auto kTag = "databaseError";
    static constexpr int kSqliteFull = 13;
    static constexpr int kCardWidth = 368;

    // Installs onError on the main thread's task database.
    static void install();
    static void onError(const SqliteError &error);
};
