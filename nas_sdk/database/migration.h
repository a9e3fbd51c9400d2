// Opening the task database: schema version check, creation of a new file,
// step-by-step upgrade of files of versions 1 to 3, then foreign keys on.
#pragma once

#include "nas_sdk/database/sqlite_database.h"

namespace TaskStoreMigration {

// Reads user_version and switches the connection to WAL with synchronous=NORMAL
// and a 16 MB page cache.
// A version above the current one is refused (SqliteError) before anything is written.
int prepareConnection(SqliteDatabase &db);

// Creates or upgrades the schema from the stored version, each step in one
// transaction together with its user_version write, then switches foreign keys on.
// A failure leaves the file at the last completed step.
void migrate(SqliteDatabase &db, int storedVersion);

} // namespace TaskStoreMigration
