/*
 * Builds the shares page and ties it to its two controllers: ShareSdk holds the place inside a
 * share and that folder's entries, ShareViewModel holds the share list. Taps and crumbs change the
 * controllers, and the grids follow through list models on their data. The observables and the
 * refresh controller call showState, which picks the grid and the state view. The first load waits
 * until the page is shown, and the destructor takes things down in a fixed order.
 */
#include "nas_pc/pages/share/share_page.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/observable/observable_list_model.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/widget/list_states.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/share/dialog_add_share_widget.h"
#include "nas_pc/pages/share/share_breadcrumb.h"
#include "nas_pc/pages/share/share_cell_actions.h"
#include "nas_pc/pages/share/share_cell_delegate.h"
#include "nas_pc/pages/share/share_grid.h"
#include "nas_pc/pages/share/share_images.h"
#include "nas_pc/pages/share/share_sdk.h"
#include "nas_pc/pages/share/share_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

// Runs while a cell is painted or asked for its tooltip, so the label follows the language of that
// moment.
QString ownerLabel(const ShareSdk &sdk, const QString &owner, const QString &nickName)
{
    return sdk.isMine(owner) ? t().file().iShare() : t().file().otherShared(nickName);
}

} // namespace

Share::Share(QWidget *parent)
    : QWidget(parent)
    , m_sdk(new ShareSdk(this))
    , m_shares(Locator::instance().put(std::make_unique<ShareViewModel>()))
{
    // Has to come ahead of the add button's icon below, which is one of these images.
    loadShareImages();
    setObjectName(QStringLiteral("sharePage"));
    m_sdk->onInit();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_add = new MyButton(QString(), [this] { openAddShare(); }, MyButton::filled(14));
    m_add->setObjectName(QStringLiteral("shareAdd"));
    m_add->setIcon(assetIcon(QStringLiteral("share/icon_add_share"), Qt::white));
    m_add->setIconSize({18, 18});
    m_add->setFixedSize(132, 45);
    auto *titleArea = new QWidget;
    auto *titleRow = new QHBoxLayout(titleArea);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_add);
    titleRow->addStretch(1);
    // The header keeps the pages' margins off the window's edges.
    column->addWidget(new TopHeaderWidget({.title = titleArea, .padding = QMargins(24, 16, 24, 0)}));

    auto *location = new QWidget;
    auto *locationRow = new QHBoxLayout(location);
    locationRow->setContentsMargins(24, 12, 24, 12);
    locationRow->setSpacing(0);
    auto *locationTitle = new QLabel;
    getBlackStyle(14).applyTo(locationTitle);
    locationRow->addWidget(locationTitle);
    QPointer<ShareSdk> sdk = m_sdk;
    // The first callback leaves the share and reloads the share list. The second moves to a
    // crumb's folder and lists it, in two steps because goToCrumb changes the place without
    // fetching anything.
    locationRow->addWidget(new ShareBreadcrumb(
                               *m_sdk,
                               [this] {
                                   m_sdk->backToShareList();
                                   m_shares->refresh.refresh();
                               },
                               [sdk](int index) {
                                   sdk->goToCrumb(index);
                                   listEnteredFolder(sdk);
                               }),
                           1);
    column->addWidget(location);

    m_actions = new ShareCellActions(*m_sdk, *m_shares, this);
    auto *shareModel = new ObservableListModel<SdkShareListItem>(m_shares->data, this);
    m_shareGrid = new ShareGrid(shareModel, {.tap = [this](int row) { m_actions->tapShare(m_shares->data.at(row)); },
                                             .menu = [this](int row, QPoint at) {
                                                 m_actions->showShareMenu(m_shares->data.at(row), at);
                                             }});
    m_shareGrid->setItemDelegate(new ShareCellDelegate(
        [this](const QModelIndex &index) {
            // The cell points into the list itself, so it holds good just until the list changes.
            // The delegate asks for a new one at each paint and tooltip and keeps none.
            const SdkShareListItem &share = m_shares->data.at(index.row());
            return ShareCellDelegate::Cell{&share, true, ownerLabel(*m_sdk, share.uname(), share.nick_name())};
        },
        m_shareGrid->thumbnails(), m_shareGrid));

    auto *modes = new QWidget;
    m_modes = new QStackedLayout(modes);
    auto *shareList = new RefreshList(m_shareGrid, m_shares->refresh);
    // The order of these two calls sets the indexes that showState uses: 0 is the share list, 1
    // the folder.
    m_modes->addWidget(shareList);
    m_modes->addWidget(newFolderBody());
    // The share list stays under its empty view, to be pulled and to take F5.
    m_states = new ListStates(modes, shareList,
                              {QStringLiteral("file/icon_not_file_sharing"), {275, 167}, [] { return t().file().noSharedFile(); }},
                              [this] { m_shares->refresh.refresh(); });
    column->addWidget(m_states, 1);

    // The owner labels are not stored anywhere, so after a change of language the grids need a
    // repaint to show the new words.
    bindTexts(this, [this, locationTitle] {
        locationTitle->setText(t().mine().currentLocation());
        m_add->setText(t().main().addShare());
        m_shareGrid->viewport()->update();
        m_folderGrid->viewport()->update();
    });
    // An empty path list means the share list, the one place where shares can be added.
    m_sdk->pathList.bind(this, [this](const QStringList &names) { m_add->setVisible(names.isEmpty()); });
    m_sdk->isShareList.bind(this, [this](bool) { showState(); });
    connect(&m_shares->data, &ObservableSignals::changed, this, &Share::showState);
    connect(&m_shares->loaded, &ObservableSignals::changed, this, &Share::showState);
    connect(&m_shares->refresh, &RefreshController::refreshingChanged, this, &Share::showState);
}

// The actions go first, then the child widgets, then the share list that those widgets read. The
// ShareSdk and the list models are plain child objects, which QObject deletes after this body has
// run, so they outlive the views too.
Share::~Share()
{
    delete m_actions;
    // The views read the controllers to the end: they go first.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    Locator::instance().release(m_shares);
}

// Builds the grid for a folder inside a share, with a refresh controller of its own whose two
// signals run the listing coroutines of ShareSdk.
QWidget *Share::newFolderBody()
{
    auto *refresh = new RefreshController(this);
    auto *folderModel = new ObservableListModel<SdkFileItem>(m_sdk->fileList, this);
    m_folderGrid = new ShareGrid(folderModel, {.tap = [this](int row) { m_actions->tapEntry(m_sdk->fileList.at(row)); },
                                               .menu = [this](int row, QPoint at) {
                                                   m_actions->showEntryMenu(m_sdk->fileList.at(row), at);
                                               }});
    m_folderGrid->setItemDelegate(new ShareCellDelegate(
        [this](const QModelIndex &index) {
            // The owner's nick name comes from the share that was entered, while the entry itself
            // supplies the user name that decides whether it is the user's own.
            const SdkFileItem &entry = m_sdk->fileList.at(index.row());
            return ShareCellDelegate::Cell{&entry, false, ownerLabel(*m_sdk, entry.uname(), m_sdk->nickName)};
        },
        m_folderGrid->thumbnails(), m_folderGrid));
    const QPointer<ShareSdk> sdk = m_sdk;
    // The inner lambda captures nothing and takes its pointers as parameters. Parameters are
    // copied into the coroutine's frame, while captures would die with the lambda at the first
    // suspension. The guarded pointer is checked again after the wait, since the page may have
    // gone by then.
    connect(refresh, &RefreshController::refreshRequested, this, [sdk, refresh] {
        [](QPointer<ShareSdk> sdk, QPointer<RefreshController> refresh) -> QCoro::Task<> {
            co_await sdk->getFileList();
            if (refresh)
                refresh->finishRefresh();
        }(sdk, refresh);
    });
    connect(refresh, &RefreshController::loadRequested, this, [sdk, refresh] {
        [](QPointer<ShareSdk> sdk, QPointer<RefreshController> refresh) -> QCoro::Task<> {
            co_await sdk->loadMoreFiles();
            // Both pointers are needed here, because whether more pages follow is read from the
            // controller after the wait.
            if (refresh && sdk)
                refresh->finishLoad(true, !sdk->hasMoreFiles());
        }(sdk, refresh);
    });
    return new RefreshList(m_folderGrid, *refresh);
}

void Share::showState()
{
    const bool shareList = m_sdk->isShareList.value();
    m_modes->setCurrentIndex(shareList ? 0 : 1);
    // A folder counts as content even when it has no entries, so the "no shared file" view stays
    // reserved for the share list.
    if (!shareList) {
        m_states->setState(ListStates::State::content);
        return;
    }
    m_states->setState(ListStates::stateOf(m_shares->loaded.value(), m_shares->refresh.isRefreshing(),
                                           m_shares->data.isEmpty(), m_shares->lastFailed.value()));
}

void Share::refreshOnce()
{
    // Qt sends a show event each time the page appears again. Without the flag, coming back to the
    // page would reset the user's place inside a share.
    if (m_refreshed)
        return;
    m_refreshed = true;
    m_sdk->currentPath.set(QStringLiteral("/"));
    m_sdk->uname.clear();
    m_shares->refresh.refresh();
}

void Share::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshOnce();
}

// The dialog's callback may run after the page has been destroyed. The toast is shown in either
// case, but the model is touched only while the page lives, because the page's destructor releases
// it.
void Share::openAddShare()
{
    ShareViewModel *model = m_shares;
    const QPointer<Share> self(this);
    DialogAddShareWidget::show(*m_sdk, [self, model] {
        showToast(t().common().successfullyAddSharing());
        if (self)
            model->loadData(model->page);
    });
}
