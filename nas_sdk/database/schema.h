// The task database's schema: the statements of version 5 (the live schema) and the
// fixed descriptions of versions 2 to 5 that the upgrade steps work against.
#pragma once

#include <vector>

namespace TaskStoreSchema {

constexpr int version = 5;

struct Entity
{
    const char *name;
    const char *createSql;
};

// Tables, indexes, then the trigger of version 5, in creation order.
const std::vector<Entity> &liveEntities();

// Indexes on the foreign-key columns, without which a cascade from one task or
// folder scans whole tables per deleted row, and the index by which a task's
// aggregated status is found without reading its jobs. Created with IF NOT
// EXISTS on every opening, so files written without them get them too.
const std::vector<Entity> &extraIndexes();

// Snapshot statements used by the upgrade steps.
namespace Schema2 {
extern const char *const task;
extern const char *const job;
extern const char *const jobReference;
extern const char *const isFileIndex;
extern const char *const actionIndex;
} // namespace Schema2

namespace Schema3 {
extern const char *const statusIndex;
} // namespace Schema3

namespace Schema4 {
extern const char *const madeFile;
extern const char *const pickedFolder;
extern const char *const madeFileForgotten;
} // namespace Schema4

// The columns that version 5 adds to made_file and picked_folder.
namespace Schema5 {
extern const char *const madeFileColumns[3];
extern const char *const pickedFolderColumns[1];
} // namespace Schema5

} // namespace TaskStoreSchema
