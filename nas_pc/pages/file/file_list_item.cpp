#include "nas_pc/pages/file/file_list_item.h"

#include "nas_core/dialog/dialog_util.h"
#include <qcoro/qcorofuture.h>
#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/doc_file_download.h"
#include "nas_core/utils/file_type_utils.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/context_menu_area.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/file/file_copy.h"
#include "nas_pc/pages/file/file_rename_dialog.h"
#include "nas_pc/pages/widgets/file_detail_widget.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_entry_actions.h"
#include "nas_pc/pages/file/file_move.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_remove.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_unzip.h"
#include "nas_sdk/database/local_storage.h"
#include "nas_pc/pages/file/document_fetch.h"
#include "nas_sdk/struct/string_extension.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

using nas_file_manager::i18n::t;

constexpr int kMenuWidth = 269;
constexpr int kMenuPadding = 8;

FileListItem::Previewer &previewer()
{
    static FileListItem::Previewer instance = [](QList<SdkFileItem> items, int index) {
        if (Navigator *navigator = Navigator::root())
            navigator->push(QStringLiteral("/home/preview"),
                            QVariantMap{{QStringLiteral("count"), items.size()}, {QStringLiteral("index"), index}});
    };
    return instance;
}

bool isPictureOrVideo(const SdkFileItem &item, bool filesOnlyByName)
{
    const QString kind = item.getString("file_type");
    if (kind == u"PIC" || kind == u"VIDEO")
        return true;
    if (filesOnlyByName && !item.isFile())
        return false;
    return FileTypeUtils::isVideoByNameWithExt(item.absolutePath().toLower());
}

bool isDocument(const SdkFileItem &item)
{
    return FileTypeUtils::isDocType(item.getString("file_ext_name"));
}

DocFile docFileOf(const SdkFileItem &item)
{
    return {item.uname(), item.absolutePath(), item.getInt("file_size")};
}

// A 40-px row of the context menu; the menu sizes itself by the rows' hints.
class FileMenuEntry : public QPushButton
{
public:
    QSize sizeHint() const override { return {QPushButton::sizeHint().width(), 40}; }
};

} // namespace

bool fileTextsInChinese()
{
    return nas::i18n::LocaleRuntime::instance().settings(nas::i18n::StringModule::fileManager).currentLocale()
           == nas::i18n::AppLocale::zhCn;
}

QWidget *newFileMenuEntry(const QString &label, std::function<void()> onTap, QWidget *trailing)
{
    auto *entry = new FileMenuEntry;
    entry->setObjectName(QStringLiteral("fileMenuEntry"));
    entry->setCursor(Qt::PointingHandCursor);
    entry->setFixedHeight(40);
    entry->setAccessibleName(label);
    entry->setStyleSheet(QStringLiteral("#fileMenuEntry{border:none;background:transparent;text-align:left;"
                                        "padding-left:20px;font-size:14px;}"
                                        "#fileMenuEntry:hover{background:palette(alternate-base);}"));
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(6);
    auto *text = new QLabel(label);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    getBlackStyle(14).applyTo(text);
    row->addWidget(text);
    if (trailing)
        row->addWidget(trailing);
    row->addStretch(1);
    QObject::connect(entry, &QPushButton::clicked, entry, [entry, onTap = std::move(onTap)] {
        closeContextMenu(entry);
        onTap();
    });
    return entry;
}

namespace {

QWidget *newDualHelp()
{
    auto *help = new LoadAssetImage(QStringLiteral("mine/icon_help_tip"), 16, 16);
    help->setToolTip(t().file().dualBackupHelper());
    return help;
}

QCoro::Task<> moveThenUnselect(QPointer<FileState> state, SdkFileItem item)
{
    // Built before the await: GCC cannot keep a braced list across it.
    QStringList paths;
    paths.append(item.absolutePath());
    co_await fileMove(paths);
    if (state)
        state->setSelected(item, false);
}

} // namespace

DownloadItem rowDownloadItem(const SdkFileItem &item)
{
    const QString path = item.livp() ? item.absolutePath() + QStringLiteral(".livp.mov") : item.absolutePath();
    return DownloadItem{path, item.isFile(), item.getInt("file_size"), std::nullopt};
}

void FileListItem::setPreviewer(Previewer replacement)
{
    previewer() = std::move(replacement);
}

void FileListItem::preview(QList<SdkFileItem> items, int index)
{
    previewer()(std::move(items), index);
}

FileListItem::FileListItem(FileState &state, QWidget *view)
    : m_state(&state)
    , m_view(view)
{
}

FileMenuContext FileListItem::menuContext() const
{
    const DeviceKind device = DeviceKind::current();
    return {m_state && m_state->isUsb, m_state && m_state->hasCorvelM3u8File, device.isK7, device.isRaid1};
}

void FileListItem::click(const SdkFileItem &item)
{
    const QString extension = item.getString("file_ext_name");
    if (extension == u"zip" || extension == u"rar") {
        fileUnzip(item.absolutePath(), true);
        return;
    }
    open(item);
}

void FileListItem::open(const SdkFileItem &item)
{
    if (!item.isFile()) {
        openFolder(item);
        return;
    }
    if (isPictureOrVideo(item, false)) {
        openPreview(item);
        return;
    }
    if (isDocument(item)) {
        openDocument(item);
        return;
    }
    if (FileTypeUtils::isAudioByName(item.absolutePath().toLower())) {
        openAudio(item);
        return;
    }
    offerDownload(item);
}

void FileListItem::openFolder(const SdkFileItem &item)
{
    if (item.is_doveri()) {
        if (Navigator *navigator = Navigator::root())
            navigator->push(QStringLiteral("/home/wxRobot"));
        return;
    }
    const QString path = item.absolutePath();
    const bool capture = path.startsWith(u"/m3u8") || path.startsWith(u"/摄像头收录") || path.startsWith(u"/Camera_Record");
    FolderRouteArgs args;
    if (m_state) {
        m_state->hasCorvelM3u8File = capture;
        args.isUsb = m_state->isUsb || item.isUSB();
    }
    args.hasCorvelM3u8File = capture;
    if (FileNavigator *navigator = FileNavigator::of(m_view))
        navigator->push(path, args);
}

void FileListItem::openPreview(const SdkFileItem &item)
{
    if (!m_state)
        return;
    QList<SdkFileItem> shown;
    int index = 0;
    for (const SdkFileItem &entry : m_state->dataList.items()) {
        if (!isPictureOrVideo(entry, true))
            continue;
        if (entry.absolutePath() == item.absolutePath())
            index = int(shown.size());
        shown.append(entry);
    }
    previewer()(shown, index);
}

void FileListItem::openAudio(const SdkFileItem &item)
{
    if (!m_state)
        return;
    QVariantList list;
    int index = 0;
    for (const SdkFileItem &entry : m_state->dataList.items()) {
        if (!FileTypeUtils::isAudioByName(entry.absolutePath().toLower()))
            continue;
        if (entry.absolutePath() == item.absolutePath())
            index = int(list.size());
        list.append(entry.absolutePath());
    }
    qInfo() << "audio files:" << list.size() << "index:" << index;
    if (Navigator *navigator = Navigator::root())
        navigator->push(QStringLiteral("/home/musicPlayer"),
                        QVariantMap{{QStringLiteral("list"), list}, {QStringLiteral("index"), index}});
}

QCoro::Task<> FileListItem::openDocument(SdkFileItem item)
{
    if (item.downloadStatus() == 2) {
        showToast(t().file().waitOpening());
        co_return;
    }
    const QString path = item.absolutePath();
    if (!DocFileDownload::isDocExists(docFileOf(item))) {
        selectOnly(item);
        setStatus(path, 2);
    }
    const QPointer<FileState> state = m_state;
    const auto outcome = co_await DocFileDownload::downloadDoc(
        Thumbnail::srt(path, item.uname()), docFileOf(item),
        fetchDocument, [] {});
    if (!state)
        co_return;
    if (outcome == DocFileDownload::Outcome::downloadFailed || outcome == DocFileDownload::Outcome::noDownloadFolder) {
        // Nothing arrived: the row is ready for another try.
        setStatus(path, 0);
        showToast(t().file().checkLocalFileExists());
    } else {
        setStatus(path, 1);
    }
    state->unselectAll();
}

QCoro::Task<> FileListItem::offerDownload(SdkFileItem item)
{
    const auto answer = co_await DialogUtil::showCommonNormalDialog(t().common().download(),
                                                                    t().mine().doNotSupportFormatFileBrowse());
    if (answer.value_or(false))
        co_await download(rowDownloadItem(item));
}

void FileListItem::selectOnly(const SdkFileItem &item)
{
    if (!m_state)
        return;
    m_state->unselectAll();
    m_state->setSelected(item, true);
}

void FileListItem::setStatus(const QString &path, qint64 status)
{
    if (!m_state)
        return;
    const auto &items = m_state->dataList.items();
    for (int row = 0; row < int(items.size()); ++row) {
        if (items[std::size_t(row)].absolutePath() != path)
            continue;
        SdkFileItem changed = items[std::size_t(row)];
        changed.setDownloadStatus(status);
        m_state->dataList.replace(row, changed);
        return;
    }
}

void FileListItem::showContextMenu(const SdkFileItem &item, QPoint position, bool secondaryTap)
{
    if (!m_view)
        return;
    const auto actions = fileRowMenuActions(item, menuContext());
    ::showContextMenu(position, m_view, [this, item, actions] {
        QList<QWidget *> entries;
        for (const FileRowAction action : actions) {
            entries.append(newFileMenuEntry(actionLabel(action, item), [this, action, item] { run(action, item); },
                                        action == FileRowAction::dualBackup ? newDualHelp() : nullptr));
        }
        return entries;
    }, kMenuPadding, kMenuWidth);
    if (!secondaryTap || !m_state || !FileState::isSelectable(item))
        return;
    m_state->unselectAll();
    m_state->setSelected(item, true);
}

QString FileListItem::actionLabel(FileRowAction action, const SdkFileItem &item)
{
    switch (action) {
    case FileRowAction::open: return t().file().open();
    case FileRowAction::showInFolder: return t().file().showInFolder();
    case FileRowAction::delete_: return t().common().delete_();
    case FileRowAction::move: return t().common().move();
    case FileRowAction::copy: return t().common().copy();
    case FileRowAction::rename: return t().common().rename();
    case FileRowAction::share: return item.isShared() ? t().common().unshare() : t().main().share();
    case FileRowAction::dualBackup: return item.isDual() ? t().file().cancelingDoubleBackup() : t().file().dualBackup();
    case FileRowAction::download: return t().mine().download();
    case FileRowAction::decompression: return t().mine().decompression();
    case FileRowAction::shortcut: return t().file().shortcut();
    case FileRowAction::details: return t().common().details();
    }
    return {};
}

void FileListItem::run(FileRowAction action, const SdkFileItem &item)
{
    const QString path = item.absolutePath();
    const QPointer<FileState> state = m_state;
    const auto unselect = [state, item] {
        if (state)
            state->setSelected(item, false);
    };
    switch (action) {
    case FileRowAction::open:
        open(item);
        return;
    case FileRowAction::showInFolder:
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(LocalStorage::downloadDirectory())))
            showToast(t().file().checkLocalFileExists());
        return;
    case FileRowAction::delete_:
        fileRemove(QStringList{path}, {.needConfirm = true,
                            .dialogContent = state && state->isUsb ? t().common().fileDeletion() : QString()});
        unselect();
        return;
    case FileRowAction::move:
        moveThenUnselect(state, item);
        return;
    case FileRowAction::copy:
        fileCopy(QStringList{path});
        return;
    case FileRowAction::rename:
        FileRename::show(item);
        unselect();
        return;
    case FileRowAction::share:
        toggleFileShare(state, item);
        return;
    case FileRowAction::dualBackup:
        toggleFileDual(state, item);
        return;
    case FileRowAction::download:
        download(rowDownloadItem(item));
        return;
    case FileRowAction::decompression:
        fileUnzip(path);
        return;
    case FileRowAction::shortcut:
        addFileShortcut(item);
        return;
    case FileRowAction::details:
        FileDetailWidget::show(item);
        return;
    }
}
