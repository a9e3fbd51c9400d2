/*
 * Turns a disk-full error of the task database into a notice on the window. install() sets
 * onError() as the database's hook; it filters by SQLite's primary code, then hands a card to the
 * dialog host, or only logs when there is no host.
 */
#include "nas_pc/global/database_error_hook.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_database.h"
#include "nas_sdk/log/log.h"

void DatabaseErrorHook::install()
{
    database().errorHook = &DatabaseErrorHook::onError;
}

void DatabaseErrorHook::onError(const SqliteError &error)
{
    if (error.primaryCode() != kSqliteFull)
        return;
    DialogHost *host = DialogHost::instance();
    if (!host) {
        Log::e(QStringLiteral("Task database full, no window to say so: ") + error.message());
        return;
    }
    const auto &mine = nas_file_manager::i18n::t().mine();
    auto *card = new DialogCard(kCardWidth);
    card->addTitle(mine.databaseReadWriteFailed(), Qt::AlignCenter);
    card->addText(mine.diskSpaceIsLow());
    host->show(card, {.tag = QString::fromLatin1(kTag), .keepSingle = true});
}
