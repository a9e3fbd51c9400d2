/*
 * Assembles the page and ties its parts to the folder on top of the FileNavigator. Navigation ends
 * in currentPathChanged, on which followFolder() hands the folder's state to the header and its
 * path to the breadcrumb. Drags over the folders come through eventFilter(), and a drop goes on to
 * dropLocalPaths(), which checks folder, route and page before it calls upload(). Separately, the
 * watched counts of active uploads are compared with their last values to tell which folders to
 * announce.
 */
#include "nas_pc/pages/file/file_page.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/min_size.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_breadcrumb.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_header.h"
#include "nas_pc/pages/file/file_images.h"
#include "nas_pc/pages/file/file_list.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_sdk/database/dao/task_dao.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

// Narrower than this the page scrolls sideways; the smallest window with the
// side menu open still leaves it more.
constexpr int kMinWidth = 760;

// URLs that are not local files are left out, so a mixed drop yields its local part and a drop
// without local files gives an empty list.
QStringList localPathsOf(const QMimeData *mime)
{
    QStringList paths;
    if (!mime)
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// Empty when there is no root navigator or no current route, which does not stop an upload in
// dropLocalPaths().
QString mainRouteName()
{
    Navigator *navigator = Navigator::root();
    return navigator && navigator->current() ? navigator->current()->name() : QString();
}

} // namespace

FilePage::FilePage(QString initialPath, std::function<bool()> isShown, QWidget *parent)
    : QWidget(parent)
    , m_fileSdk(FileSdk::put(Locator::instance()))
    , m_isShown(std::move(isShown))
{
    loadFileImages();
    setObjectName(QStringLiteral("filePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#filePage{background:white;}"));
    // Without a callback, the widget's own visibility decides whether drops are taken.
    if (!m_isShown)
        m_isShown = [this] { return isVisible(); };

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("filePageContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#filePageContent{background:palette(base);}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 0);
    column->setSpacing(0);
    m_header = new FileHeader(m_fileSdk);
    column->addWidget(m_header);
    m_breadcrumb = new FileBreadcrumb(m_fileSdk);
    column->addWidget(m_breadcrumb);
    m_folders = new FileNavigator([this](const QString &path, FolderRouteArgs args) {
        Log::i(QStringLiteral("isUsb :%1  hasCorvelM3u8File:%2").arg(args.isUsb).arg(args.hasCorvelM3u8File));
        return new FileList(m_fileSdk, path, args);
    });
    m_folders->setAcceptDrops(true);
    // Drops are delivered to m_folders, so the page filters that widget's events to handle them
    // itself.
    m_folders->installEventFilter(this);
    column->addWidget(m_folders, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, kMinWidth));

    connect(m_breadcrumb, &FileBreadcrumb::folderChosen, this, [this](const QString &path) {
        // This lookup and popUntilPath() both find the entry nearest the top, so the state reset
        // here belongs to the folder that ends up shown.
        if (FileList *list = listOf(path))
            list->state().resetExclude();
        m_folders->popUntilPath(path);
    });
    // Connected before openInitial(), whose closing signal fills m_currentPath, the header and the
    // breadcrumb for the first time.
    connect(m_folders, &FileNavigator::currentPathChanged, this, &FilePage::followFolder);
    m_folders->openInitial(initialPath.isEmpty() ? QStringLiteral("/") : initialPath);
    // A file uploaded shows in its folder once its upload ended, as a copy does.
    m_uploads = database().taskDao().watchActiveUploads();
    m_uploads->onValue(this, [this](const QMap<QString, qint64> &active) { noteActiveUploads(active); });
}

// Defined here because the header only forward-declares QueryWatch, and destroying the unique_ptr
// needs the complete type.
FilePage::~FilePage() = default;

void FilePage::noteActiveUploads(const QMap<QString, qint64> &active)
{
    // The new map is stored before any event fires, so a handler that leads back here compares
    // with the latest counts.
    const QMap<QString, qint64> before = std::exchange(m_activeUploads, active);
    for (auto folder = before.cbegin(); folder != before.cend(); ++folder) {
        // With {"/a": 3, "/b": 1} before and {"/a": 2} now, both folders fire: 2 < 3, and the
        // missing "/b" counts as 0 < 1. A folder that is new or whose count grew fires nothing.
        if (active.value(folder.key()) < folder.value())
            NasEventBus::fire(FileUploadEvent(folder.key()));
    }
}

void FilePage::followFolder(const QString &path)
{
    m_currentPath = path;
    FileList *list = listOf(path);
    m_header->setFolder(list ? &list->state() : nullptr);
    m_breadcrumb->setCurrentPath(path);
}

FileList *FilePage::listOf(const QString &path) const
{
    return qobject_cast<FileList *>(m_folders->view(path));
}

bool FilePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_folders)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The drag enter and drag move events derive from QDropEvent, so one cast serves both.
        auto *drag = static_cast<QDropEvent *>(event);
        // Returning false leaves the event to m_folders itself.
        if (localPathsOf(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localPathsOf(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        dropLocalPaths(paths);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void FilePage::dropLocalPaths(const QStringList &paths)
{
    const bool shown = m_isShown();
    const QString route = mainRouteName();
    // The last arg() call fills %2 and %3 in one pass, so a percent sign in the route is not taken
    // for a place marker.
    Log::i(QStringLiteral("isFilePage :%1 route:%2 currentPath:%3").arg(shown).arg(route, m_currentPath));
    // Tested before `shown`, so this toast appears even when the page is not the section shown;
    // the refusal below is just logged.
    if (m_currentPath.startsWith(u"/m3u8") || m_currentPath.startsWith(u"/微信备份机器人") || route.contains(u"wxRobot")) {
        showToast(t().file().folderDoesNotSupportUpload(), std::chrono::seconds(2));
        return;
    }
    if (!shown) {
        Log::i(QStringLiteral("不是文件模块，禁止上传拖拽"));
        return;
    }
    upload(paths, m_currentPath);
}
