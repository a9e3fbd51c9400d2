/*
 * Turns a row of a backup query into a BackupData by column position; the text and JSON forms come
 * from RecordForms, which walks forEachField.
 */
#include "nas_sdk/database/table/backup_table.h"

#include "nas_sdk/database/table/record_forms.h"

// The offsets follow the order of NAS_BACKUP_COLUMNS, so a column added there needs its place here
// too. With first = 5, dst is read from column 9.
BackupData BackupData::read(const SqliteRow &row, int first)
{
    BackupData backup;
    backup.id = row.int64(first);
    backup.userId = row.int64(first + 1);
    backup.assetId = row.text(first + 2);
    backup.isLivePhoto = row.int64(first + 3) != 0;
    backup.dst = row.text(first + 4);
    backup.updateTs = row.int64(first + 5);
    backup.status = JobStatusConverter::fromSql(row.int64(first + 6));
    backup.size = row.int64(first + 7);
    backup.done = row.int64(first + 8);
    backup.speed = row.int64(first + 9);
    backup.errMsg = row.text(first + 10);
    backup.progress = row.real(first + 11);
    backup.percent = row.text(first + 12);
    return backup;
}

QString BackupData::toString() const
{
    return RecordForms::toString("BackupData", *this);
}

Json BackupData::toJson() const
{
    return RecordForms::toJson(*this);
}
