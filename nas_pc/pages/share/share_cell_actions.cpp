/*
 * Carries out what a tap or a context menu asks for on a share or on an entry inside one. Taps
 * change the ShareSdk's position and then list the new folder, or open a file by its kind. The
 * menus are built from copies of the tapped item and the work behind them runs in static or free
 * functions, so it does not need the ShareCellActions object. Whatever continues after a wait or
 * from a dialog checks a QPointer to the ShareSdk before touching the lists.
 */
#include "nas_pc/pages/share/share_cell_actions.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/context_menu_area.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_menu_entry.h"
#include "nas_pc/pages/file/file_row_open.h"
#include "nas_pc/pages/share/share_sdk.h"
#include "nas_pc/pages/share/share_view_model.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"
#include "nas_sdk/api/share.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/struct/string_extension.h"

#include <QDesktopServices>
#include <QUrl>
#include <qcoro/qcorofuture.h>

namespace {

using nas_file_manager::i18n::t;

constexpr int kShareMenuPadding = 0;
constexpr int kEntryMenuPadding = 8;

// Adds the entry's owner to the usual row download, as an entry in a share may belong to another
// user.
DownloadItem shareDownloadItem(const SdkFileItem &entry)
{
    DownloadItem item = rowDownloadItem(entry);
    item.uname = entry.uname();
    return item;
}

// The strings are taken by value because the task is not awaited by the menu and must keep them in
// its own frame.
QCoro::Task<> copyToMyAccount(QString path, QString owner)
{
    QStringList paths;
    paths.append(path);
    const FileCopyOptions options{.uname = owner};
    co_await fileCopy(paths, options);
}

} // namespace

// `sdk` is used without a null check, so it must be alive at the call. After the wait only the
// overlay is closed, which does not need it.
QCoro::Task<> listEnteredFolder(QPointer<ShareSdk> sdk)
{
    showLoadingOverlay();
    co_await sdk->getFileList();
    closeLoadingOverlay();
}

ShareCellActions::ShareCellActions(ShareSdk &sdk, ShareViewModel &shares, QWidget *view)
    : m_sdk(&sdk)
    , m_shares(shares)
    , m_view(view)
{
}

// The width depends on the language and on the ownership, which decides the entries: someone
// else's item offers the longer copy text, so in Chinese it gets 145 instead of 100.
int ShareCellActions::menuWidth(bool chinese, bool own)
{
    if (chinese)
        return own ? 100 : 145;
    return own ? 150 : 200;
}

void ShareCellActions::tapShare(const SdkShareListItem &share)
{
    // The position must change first, because getFileList() lists the folder the ShareSdk is in at
    // that moment.
    m_sdk->enterShare(share);
    listEnteredFolder(m_sdk);
}

void ShareCellActions::tapEntry(const SdkFileItem &entry)
{
    if (!entry.isFile()) {
        m_sdk->enterFolder(entry);
        listEnteredFolder(m_sdk);
        return;
    }
    // The callbacks below can run after the page has closed; they then return no rows and write no
    // status.
    const QPointer<ShareSdk> sdk = m_sdk;
    openFileByKind(entry, {.rows = [sdk] { return sdk ? sdk->fileList.items() : std::vector<SdkFileItem>{}; },
                           .selectOnly = [](const SdkFileItem &) {},
                           .unselectAll = [] {},
                           .setStatus =
                               [sdk](const QString &path, qint64 status) {
                                   if (sdk)
                                       setRowStatus(sdk->fileList, path, status);
                               },
                           .owner = entry.uname(),
                           .previewFrom = PreviewFrom::shared});
}

// Being static and taking the share by value, the task depends neither on this object nor on the
// list row, which may go during the request.
QCoro::Task<> ShareCellActions::unshare(ShareSdk *sdk, ShareViewModel *shares, SdkShareListItem share)
{
    const QPointer<ShareSdk> alive = sdk;
    const QString sharedPath = share.absolute_path();
    const auto reply = co_await NasShare::removeFromShare(sharedPath);
    // `shares` is a plain pointer taken to live as long as the ShareSdk, so this check guards the
    // list as well.
    if (!alive)
        co_return;
    if (!reply.status()) {
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return;
    }
    const QString path = share.absolute_path();
    const QString owner = share.uname();
    // The entry is found by path and owner and not by row, since the list may have changed during
    // the request and two users can share the same path.
    shares->data.removeIf([&](const SdkShareListItem &entry) {
        return entry.absolute_path() == path && entry.uname() == owner;
    });
    NasEventBus::fire(FileRemoveShare{});
    showToast(t().common().successfullyCancelSharing());
}

void ShareCellActions::showShareDetails(ShareSdk *sdk, ShareViewModel *shares, const SdkShareListItem &share)
{
    // The dialog may outlive the page; the controller goes with the list.
    const QPointer<ShareSdk> alive = sdk;
    const QString path = share.absolute_path();
    const QString owner = share.uname();
    FileDetailWidget::show(share, [alive, shares, path, owner](const SdkFileItem &changed) {
        if (!alive)
            return;
        // The row is searched again for each change, as its number may have shifted while the
        // dialog was open. The changed item arrives as an SdkFileItem and is turned into a list
        // entry by way of its JSON.
        for (int row = 0; row < shares->data.size(); ++row) {
            const SdkShareListItem &entry = shares->data.at(row);
            if (entry.absolute_path() == path && entry.uname() == owner)
                shares->data.replace(row, SdkShareListItem(changed.toJson()));
        }
    });
}

void ShareCellActions::showShareMenu(const SdkShareListItem &share, QPoint position)
{
    if (!m_view || !m_sdk)
        return;
    // Ownership is settled when the menu opens; it picks between unsharing and copying and also
    // sets the width.
    const bool own = m_sdk->isMine(share.uname());
    ShareSdk *sdk = m_sdk;
    ShareViewModel *shares = &m_shares;
    ::showContextMenu(position, m_view, [own, share, sdk, shares] {
        QList<QWidget *> entries;
        if (own)
            entries.append(newFileMenuEntry(t().common().unshare(), [sdk, shares, share] { unshare(sdk, shares, share); }));
        else
            entries.append(newFileMenuEntry(t().mine().copyMyAccount(),
                                            [share] { copyToMyAccount(share.absolute_path(), share.uname()); }));
        entries.append(newFileMenuEntry(t().mine().download(), [share] {
            download(DownloadItem{share.absolute_path(), false, 0, share.uname()});
        }));
        entries.append(newFileMenuEntry(t().common().details(),
                                        [sdk, shares, share] { showShareDetails(sdk, shares, share); }));
        return entries;
    }, kShareMenuPadding, menuWidth(fileTextsInChinese(), own));
}

void ShareCellActions::showEntryMenu(const SdkFileItem &entry, QPoint position)
{
    if (!m_view || !m_sdk)
        return;
    const bool own = m_sdk->isMine(entry.uname());
    ::showContextMenu(position, m_view, [own, entry] {
        // Entries inside a share have no unshare item: sharing is ended on the share itself, in
        // showShareMenu().
        QList<QWidget *> entries;
        if (!own)
            entries.append(newFileMenuEntry(t().mine().copyMyAccount(),
                                            [entry] { copyToMyAccount(entry.absolutePath(), entry.uname()); }));
        // Offered only for a download status of 1. It opens the general download directory and
        // does not select the file, and a failed openUrl() is toasted.
        if (entry.downloadStatus() == 1)
            entries.append(newFileMenuEntry(t().file().showInFolder(), [] {
                if (!QDesktopServices::openUrl(QUrl::fromLocalFile(LocalStorage::downloadDirectory())))
                    showToast(t().file().checkLocalFileExists());
            }));
        entries.append(newFileMenuEntry(t().common().download(), [entry] { download(shareDownloadItem(entry)); }));
        entries.append(newFileMenuEntry(t().common().details(), [entry] { FileDetailWidget::show(entry); }));
        return entries;
    }, kEntryMenuPadding, menuWidth(fileTextsInChinese(), own));
}
