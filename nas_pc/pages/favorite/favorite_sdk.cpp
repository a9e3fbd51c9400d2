/*
 * Fetches and removes favourites on the device and keeps the observable list in step. Both
 * coroutines watch their own object through a QPointer, since it can be destroyed while a reply is
 * awaited. The list changes only after the device has agreed.
 */
#include "nas_pc/pages/favorite/favorite_sdk.h"

#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/doc_file_download.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/api/misc.h"

#include <QPointer>

SdkFileItem FavoriteSdk::rowOf(const SdkShortcutItem &shortcut)
{
    SdkFileItem row(shortcut.toJson());
    row.set("uname", shortcut.uname().toStdString());
    const bool document = FileTypeUtils::isDocType(shortcut.fileExtName());
    // The type is tested first, so a local copy is looked up for documents only.
    if (document && DocFileDownload::isDocExists({shortcut.uname(), shortcut.absolutePath(), shortcut.fileSize()}))
        row.setDownloadStatus(1);
    return row;
}

QCoro::Task<bool> FavoriteSdk::getFavoriteList()
{
    const QPointer<FavoriteSdk> self(this);
    const auto reply = co_await NasMisc::getAllShortcut();
    if (!self || !reply.status())
        co_return false;
    std::vector<SdkFileItem> rows;
    for (const SdkShortcutItem &shortcut : reply.data().list())
        rows.push_back(rowOf(shortcut));
    favorites.assign(std::move(rows));
    co_return true;
}

QCoro::Task<bool> FavoriteSdk::removeFavorite(SdkFileItem row)
{
    const QPointer<FavoriteSdk> self(this);
    const qint64 id = row.getInt("shortcut_id");
    // Built before the await: GCC cannot keep a braced list across it.
    QList<qint64> ids;
    ids.append(id);
    const auto reply = co_await NasMisc::removeFromShortcut(ids);
    using nas_file_manager::i18n::t;
    if (!reply.status()) {
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return false;
    }
    // The toast comes before the check of `self`: the device has removed the favourite even if the
    // page has gone, and only the list update needs the object.
    showToast(t().poster().removedSuccessfully());
    if (self)
        favorites.removeIf([id](const SdkFileItem &item) { return item.getInt("shortcut_id") == id; });
    co_return true;
}
