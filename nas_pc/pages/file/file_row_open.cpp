/*
 * Sorts an entry into one of four ways of opening and carries that way out. The viewer and the
 * music player get the matching rows of the list plus the entry's index among them, while
 * documents and unknown kinds run as coroutines that report by toasts. Such a coroutine reaches
 * the list only through the functions in FileRowList, so it does not depend on the page that
 * started it. Viewer calls pass through one replaceable function shared by the whole program,
 * whose default pushes a route.
 */
#include "nas_pc/pages/file/file_row_open.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/doc_file_download.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/document_fetch.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/string_extension.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <qcoro/qcorofuture.h>

#include <chrono>
#include <utility>

namespace {

using nas_file_manager::i18n::t;

FilePreviewer &previewer()
{
    // Built on first use and shared by every caller, so a replacement set once counts for
    // previewFiles() and openPreview() alike. The default passes on just the count and the index,
    // not the entries.
    static FilePreviewer instance = [](QList<SdkFileItem> items, int index, PreviewFrom) {
        if (Navigator *navigator = Navigator::root())
            navigator->push(QStringLiteral("/home/preview"),
                            QVariantMap{{QStringLiteral("count"), items.size()}, {QStringLiteral("index"), index}});
    };
    return instance;
}

DocFile docFileOf(const SdkFileItem &item)
{
    return {item.uname(), item.absolutePath(), item.getInt("file_size")};
}

bool isAudio(const SdkFileItem &item)
{
    return FileTypeUtils::isAudioByName(item.absolutePath().toLower());
}

void openPreview(const SdkFileItem &item, const std::vector<SdkFileItem> &rows, PreviewFrom from)
{
    QList<SdkFileItem> shown;
    int index = 0;
    for (const SdkFileItem &entry : rows) {
        // Folders are left out even when named like a video, since a row here need not be a file.
        if (!isPreviewable(entry, true))
            continue;
        // The index counts the kept rows, not the list's: with a folder, a picture, a text file
        // and a video, opening the video gives index 1. It stays 0 when the entry is not among the
        // kept rows.
        if (entry.absolutePath() == item.absolutePath())
            index = int(shown.size());
        shown.append(entry);
    }
    previewer()(shown, index, from);
}

void openAudio(const SdkFileItem &item, const std::vector<SdkFileItem> &rows)
{
    QVariantList list;
    int index = 0;
    for (const SdkFileItem &entry : rows) {
        if (!isAudio(entry))
            continue;
        if (entry.absolutePath() == item.absolutePath())
            index = int(list.size());
        list.append(QVariant::fromValue(entry));
    }
    Log::d(QStringLiteral("audio files: %1 index: %2").arg(list.size()).arg(index));
    if (Navigator *navigator = Navigator::root())
        navigator->push(QStringLiteral("/home/musicPlayer"),
                        QVariantMap{{QStringLiteral("list"), list}, {QStringLiteral("index"), index}});
}

// Takes its arguments by value because openFileByKind() does not wait for it: the caller's entry
// may be gone while the download still runs.
QCoro::Task<> openDocument(SdkFileItem item, FileRowList list)
{
    if (item.downloadStatus() == 2) {
        showToast(t().file().waitOpening());
        co_return;
    }
    const QString path = item.absolutePath();
    // Only a document that must be fetched is marked as fetching; one that is already local opens
    // without the row changing first.
    if (!DocFileDownload::isDocExists(docFileOf(item))) {
        list.selectOnly(item);
        list.setStatus(path, 2);
    }
    // Named first: GCC destroys an aggregate built inside a co_await operand twice.
    const QString address = Thumbnail::srt(path, item.uname());
    const DocFile document = docFileOf(item);
    const auto outcome = co_await DocFileDownload::downloadDoc(address, document, fetchDocument, [] {});
    if (outcome == DocFileDownload::Outcome::downloadFailed || outcome == DocFileDownload::Outcome::noDownloadFolder) {
        // Nothing arrived: the row is ready for another try.
        list.setStatus(path, 0);
        showToast(t().file().checkLocalFileExists());
    } else {
        // Reached also when no application opens the document, because the local copy is there all
        // the same.
        list.setStatus(path, 1);
    }
    if (outcome == DocFileDownload::Outcome::noApplication) {
        const QString copy = DocFileDownload::localPath(document, LocalStorage::downloadDirectory());
        // Long enough to read the folder's path.
        showToast(t().file().noApplicationOpensFile(QDir::toNativeSeparators(QFileInfo(copy).absolutePath())),
                  std::chrono::seconds(6));
    }
    list.unselectAll();
}

QCoro::Task<> offerDownload(SdkFileItem item, std::optional<QString> owner)
{
    const auto answer = co_await DialogUtil::showCommonNormalDialog(t().common().download(),
                                                                    t().mine().doNotSupportFormatFileBrowse());
    // A question closed without an answer counts as a no.
    if (!answer.value_or(false))
        co_return;
    DownloadItem request = rowDownloadItem(item);
    request.uname = std::move(owner);
    co_await download(std::move(request));
}

} // namespace

FilePreviewer setFilePreviewer(FilePreviewer replacement)
{
    // Handing back the previous function lets a caller put it back later; the first call gets the
    // default.
    return std::exchange(previewer(), std::move(replacement));
}

void previewFiles(QList<SdkFileItem> items, int index, PreviewFrom from)
{
    previewer()(std::move(items), index, from);
}

bool isPreviewable(const SdkFileItem &item, bool filesOnlyByName)
{
    const QString kind = item.getString("file_type");
    if (kind == u"PIC" || kind == u"VIDEO")
        return true;
    if (filesOnlyByName && !item.isFile())
        return false;
    // Catches videos whose "file_type" does not say so, by the extension alone. This is why a
    // folder must be ruled out above when asked.
    return FileTypeUtils::isVideoByNameWithExt(item.absolutePath().toLower());
}

void openFileByKind(const SdkFileItem &item, FileRowList list)
{
    // The order decides for an entry that fits several kinds: the viewer comes before the
    // document, the document before the player, and the download question takes what is left.
    if (isPreviewable(item, false)) {
        openPreview(item, list.rows(), list.previewFrom);
        return;
    }
    if (FileTypeUtils::isDocType(item.getString("file_ext_name"))) {
        openDocument(item, std::move(list));
        return;
    }
    if (isAudio(item)) {
        openAudio(item, list.rows());
        return;
    }
    offerDownload(item, list.owner);
}

DownloadItem rowDownloadItem(const SdkFileItem &item)
{
    // A live photo at "/a/x.heic" is asked for as "/a/x.heic.livp.mov".
    const QString path = item.livp() ? item.absolutePath() + QStringLiteral(".livp.mov") : item.absolutePath();
    return DownloadItem{path, item.isFile(), item.getInt("file_size"), std::nullopt};
}

void setRowStatus(ObservableList<SdkFileItem> &rows, const QString &path, qint64 status)
{
    const auto &items = rows.items();
    for (int row = 0; row < int(items.size()); ++row) {
        if (items[std::size_t(row)].absolutePath() != path)
            continue;
        // The row is changed as a copy and put back through replace(), so the change passes
        // through the observable list. Only the first row with the path is changed, and a path
        // that is not listed changes nothing.
        SdkFileItem changed = items[std::size_t(row)];
        changed.setDownloadStatus(status);
        rows.replace(row, changed);
        return;
    }
}

void openFolderPage(const QString &path)
{
    // Encoding the whole path keeps characters such as "&" or "#" in a folder name from ending the
    // query value: "/a b" becomes "%2Fa%20b".
    if (Navigator *navigator = Navigator::root())
        navigator->push(QStringLiteral("/file?path=") + QString::fromLatin1(QUrl::toPercentEncoding(path)));
}
