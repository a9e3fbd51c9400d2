#include "nas_pc/pages/share/share_cell_actions.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/doc_file_download.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_core/widget/context_menu_area.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/document_fetch.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_list_item.h"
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

DocFile shareDocOf(const SdkFileItem &entry)
{
    return {entry.uname(), entry.absolutePath(), entry.getInt("file_size")};
}

DownloadItem shareDownloadItem(const SdkFileItem &entry)
{
    DownloadItem item = rowDownloadItem(entry);
    item.uname = entry.uname();
    return item;
}

QCoro::Task<> copyToMyAccount(QString path, QString owner)
{
    QStringList paths;
    paths.append(path);
    const FileCopyOptions options{.uname = owner};
    co_await fileCopy(paths, options);
}

} // namespace

QCoro::Task<> listEnteredFolder(QPointer<ShareSdk> sdk)
{
    DialogHost *host = DialogHost::instance();
    if (host)
        host->showLoading();
    co_await sdk->getFileList();
    if (host)
        host->dismiss();
}

ShareCellActions::ShareCellActions(ShareSdk &sdk, ShareViewModel &shares, QWidget *view)
    : m_sdk(&sdk)
    , m_shares(shares)
    , m_view(view)
{
}

int ShareCellActions::menuWidth(bool chinese, bool own)
{
    if (chinese)
        return own ? 100 : 145;
    return own ? 150 : 200;
}

void ShareCellActions::tapShare(const SdkShareListItem &share)
{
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
    const auto &items = m_sdk->fileList.items();
    const QString kind = entry.getString("file_type");
    if (kind == u"PIC" || kind == u"VIDEO") {
        QList<SdkFileItem> shown;
        int index = 0;
        for (const SdkFileItem &item : items) {
            const QString itemKind = item.getString("file_type");
            if (itemKind != u"PIC" && itemKind != u"VIDEO")
                continue;
            if (item.absolutePath() == entry.absolutePath())
                index = int(shown.size());
            shown.append(item);
        }
        FileListItem::preview(shown, index);
        return;
    }
    if (FileTypeUtils::isAudioByName(entry.absolutePath().toLower())) {
        QVariantList list;
        int index = 0;
        for (const SdkFileItem &item : items) {
            if (!FileTypeUtils::isAudioByName(item.absolutePath().toLower()))
                continue;
            if (item.absolutePath() == entry.absolutePath())
                index = int(list.size());
            list.append(item.absolutePath());
        }
        if (Navigator *navigator = Navigator::root())
            navigator->push(QStringLiteral("/home/musicPlayer"),
                            QVariantMap{{QStringLiteral("list"), list}, {QStringLiteral("index"), index}});
        return;
    }
    if (FileTypeUtils::isDocType(entry.getString("file_ext_name"))) {
        openDocument(entry);
        return;
    }
    offerDownload(entry);
}

QCoro::Task<> ShareCellActions::openDocument(SdkFileItem entry)
{
    if (entry.downloadStatus() == 2) {
        showToast(t().file().waitOpening());
        co_return;
    }
    const QString path = entry.absolutePath();
    if (!DocFileDownload::isDocExists(shareDocOf(entry)))
        setStatus(path, 2);
    const QPointer<ShareSdk> sdk = m_sdk;
    const QString url = Thumbnail::srt(path, entry.uname());
    const DocFile document = shareDocOf(entry);
    auto fetch = DocFileDownload::downloadDoc(url, document, fetchDocument, [] {});
    const auto outcome = co_await std::move(fetch);
    if (!sdk)
        co_return;
    const bool arrived = outcome != DocFileDownload::Outcome::downloadFailed
                         && outcome != DocFileDownload::Outcome::noDownloadFolder;
    setStatus(path, arrived ? 1 : 0);
    if (!arrived)
        showToast(t().file().checkLocalFileExists());
}

QCoro::Task<> ShareCellActions::offerDownload(SdkFileItem entry)
{
    const QString title = t().mine().download();
    const QString content = t().mine().doNotSupportFormatFileBrowse();
    const auto answer = co_await DialogUtil::showCommonNormalDialog(title, content);
    if (answer.value_or(false))
        co_await download(shareDownloadItem(entry));
}

void ShareCellActions::setStatus(const QString &path, qint64 status)
{
    if (!m_sdk)
        return;
    const auto &items = m_sdk->fileList.items();
    for (int row = 0; row < int(items.size()); ++row) {
        if (items[std::size_t(row)].absolutePath() != path)
            continue;
        SdkFileItem changed = items[std::size_t(row)];
        changed.setDownloadStatus(status);
        m_sdk->fileList.replace(row, changed);
        return;
    }
}

QCoro::Task<> ShareCellActions::unshare(ShareSdk *sdk, ShareViewModel *shares, SdkShareListItem share)
{
    const QPointer<ShareSdk> alive = sdk;
    const QString sharedPath = share.absolute_path();
    const auto reply = co_await NasShare::removeFromShare(sharedPath);
    if (!alive)
        co_return;
    if (!reply.status()) {
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
        co_return;
    }
    const QString path = share.absolute_path();
    const QString owner = share.uname();
    shares->data.removeIf([&](const SdkShareListItem &entry) {
        return entry.absolute_path() == path && entry.uname() == owner;
    });
    NasEventBus::fire(FileRemoveShare{});
    showToast(t().common().successfullyCancelSharing());
}

void ShareCellActions::showShareMenu(const SdkShareListItem &share, QPoint position)
{
    if (!m_view || !m_sdk)
        return;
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
        entries.append(newFileMenuEntry(t().common().details(), [share] { FileDetailWidget::show(share); }));
        return entries;
    }, kShareMenuPadding, menuWidth(fileTextsInChinese(), own));
}

void ShareCellActions::showEntryMenu(const SdkFileItem &entry, QPoint position)
{
    if (!m_view || !m_sdk)
        return;
    const bool own = m_sdk->isMine(entry.uname());
    ::showContextMenu(position, m_view, [own, entry] {
        QList<QWidget *> entries;
        if (!own)
            entries.append(newFileMenuEntry(t().mine().copyMyAccount(),
                                            [entry] { copyToMyAccount(entry.absolutePath(), entry.uname()); }));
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
