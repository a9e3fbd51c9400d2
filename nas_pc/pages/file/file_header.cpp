/*
 * Shows the top row of the file page, whose main area changes with the folder and its selection.
 * setFolder moves the header to another folder state: it drops the old selection link, sets the
 * folder flags, links the new selection and rebuilds. rebuild then empties the area and puts in
 * the toolbar when nothing is selected, otherwise the selection bar. The flags must be set before
 * rebuilding, because both kinds of bar read them to choose their buttons.
 */
#include "nas_pc/pages/file/file_header.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/router/navigator.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/refresh_button_widget.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/folder_new_dialog.h"
#include "nas_pc/pages/file/file_function_bars.h"
#include "nas_pc/pages/file/file_navigator.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_pc/pages/file/file_upload.h"

#include <qcoro/qcorofuture.h>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

// Narrower than the phone app's 30 px, so that the smallest window holds the whole bar.
constexpr int kToolbarGap = 16;

QToolButton *newSearchButton()
{
    auto *search = new QToolButton;
    search->setObjectName(QStringLiteral("fileSearch"));
    search->setAutoRaise(true);
    search->setCursor(Qt::PointingHandCursor);
    search->setIcon(assetIcon(QStringLiteral("file/icon_search_file")));
    search->setIconSize(QSize(20, 20));
    bindTexts(search, [search] {
        search->setAccessibleName(t().file().search());
        search->setToolTip(t().file().search());
    });
    // The root navigator is looked up at each click, so the button holds no pointer that could go
    // stale.
    QObject::connect(search, &QToolButton::clicked, search, [] {
        if (Navigator *navigator = Navigator::root())
            navigator->push(QStringLiteral("/home/search"));
    });
    return search;
}

} // namespace

void FileHeader::updateFolderFlags(FileState &state)
{
    const QString &path = state.path;
    if (path == u"/")
        state.hasCorvelM3u8File = false;
    else if (path.startsWith(u"/m3u8"))
        state.hasCorvelM3u8File = true;
    else
        state.hasCameraRecordFolder = path.startsWith(u"/Camera_Record") || path.startsWith(u"/摄像头收录");
}

FileHeader::FileHeader(FileSdk &fileSdk, QWidget *parent)
    : QWidget(parent)
    , m_fileSdk(fileSdk)
{
    setObjectName(QStringLiteral("fileHeader"));
    // A container of its own, so that rebuild can replace its contents while the search button
    // beside it stays.
    m_main = new QWidget;
    m_main->setObjectName(QStringLiteral("fileHeaderMain"));
    m_mainRow = new QHBoxLayout(m_main);
    m_mainRow->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new TopHeaderWidget({.title = m_main, .trailing = newSearchButton()}));
}

void FileHeader::setFolder(FileState *state)
{
    // Without this, selection changes in the folder left behind would still rebuild the header.
    disconnect(m_selectionLink);
    m_state = state;
    if (m_state) {
        updateFolderFlags(*m_state);
        m_selectionLink = connect(&m_state->selection, &ObservableSignals::changed, this, &FileHeader::rebuild);
    }
    // Runs for a null state as well, which leaves the area empty.
    rebuild();
}

void FileHeader::rebuild()
{
    // takeAt hands over only the layout item, so widget and item are released separately. The
    // widget goes through deleteLater because a rebuild can be set off from a button of the very
    // bar being removed.
    while (QLayoutItem *item = m_mainRow->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (!m_state)
        return;
    QWidget *area = m_state->selection.value().isEmpty() ? newToolbar(*m_state) : newFunctionWidget(*m_state);
    m_mainRow->addWidget(area);
    m_mainRow->addStretch(1);
}

QWidget *FileHeader::newToolbar(FileState &state)
{
    auto *toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("fileToolbar"));
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Capture and camera folders are left with the refresh button alone.
    const bool creates = !state.hasCorvelM3u8File && !state.hasCameraRecordFolder;
    // Copied, because the button callbacks use it after this function has returned.
    const QString path = state.path;
    if (creates) {
        row->addWidget(new FileUpload(m_fileSdk, path));
        row->addSpacing(kToolbarGap);
        MyButton::Style style = MyButton::outlined(QColor(0x4887F8), 14);
        style.width = 85;
        style.height = 45;
        auto *newFolder = new MyButton(QString(), {}, style);
        newFolder->setObjectName(QStringLiteral("fileNewFolder"));
        newFolder->setIcon(assetIcon(QStringLiteral("file/icon_add"), QColor(0x4887F8)));
        newFolder->setIconSize(QSize(15, 15));
        const QPointer<QWidget> self(this);
        newFolder->setOnPressed([self, path] {
            // Guard and path are passed as parameters, so they live in the coroutine's frame while
            // the dialog is open.
            [](QPointer<QWidget> self, QString path) -> QCoro::Task<> {
                const auto created = co_await folderNew(path);
                if (!created || !self)
                    co_return;
                // The header is not inside the navigator, so the search goes down from their
                // common parent; if none is found, the folder is created but not opened.
                if (auto *page = self->parentWidget()) {
                    if (auto *folders = page->findChild<FileNavigator *>())
                        folders->push(*created);
                }
            }(self, path);
        });
        bindTexts(newFolder, [newFolder] {
            newFolder->setText(t().mine().newFolder());
            // The whole label with its icon, in the style sheet's font.
            newFolder->ensurePolished();
            // 85 is the least width: a label needing 110 gets 110, one needing 60 still gets 85.
            newFolder->setMinimumWidth(std::max(85, newFolder->sizeHint().width()));
        });
        row->addWidget(newFolder);
        row->addSpacing(kToolbarGap);
    }
    const QPointer<FileState> folder = &state;
    // As a pull on the list does: the first page again, not every page loaded.
    row->addWidget(new RefreshButtonWidget([folder] {
        if (!folder)
            return;
        // An empty list is loaded from the start; otherwise the refresh controller does the work.
        if (folder->dataList.isEmpty())
            folder->reloadAll();
        else
            folder->refreshController->refresh();
    }));
    // Must come after the last button is added, as it fixes only what is already in the row.
    keepWholeLabels(row);
    // Keeps the layout from squeezing the toolbar below the width its buttons need.
    toolbar->setMinimumWidth(toolbar->sizeHint().width());
    return toolbar;
}
