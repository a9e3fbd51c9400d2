/*
 * Shows one cloud folder as a spinner, a notice that no account is bound, a list or an empty text.
 * The listing and the ticks live in a BaiduState shared with the controller; the loading
 * coroutines change that state, and its change signals lead to updateView() and updateHeader(),
 * which work out the display from the current values. Table and grid stand on the same model and
 * selection, so switching between them keeps the ticks. The coroutines may outlive the widget and
 * check for that after waiting.
 */
#include "nas_pc/pages/cloud/widget/cloud_body_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/cloud/cloud_events.h"
#include "nas_pc/pages/cloud/cloud_sdk.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_sdk.h"
#include "nas_pc/pages/cloud/widget/cloud_entry_model.h"
#include "nas_pc/pages/cloud/widget/cloud_grid_tile_delegate.h"
#include "nas_pc/pages/cloud/widget/cloud_item_download.h"
#include "nas_pc/pages/cloud/widget/cloud_table_view.h"
#include "nas_pc/pages/cloud/widget/not_bound_account_widget.h"
#include "nas_sdk/log/log.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStackedLayout>
#include <QTableView>

using nas_file_manager::i18n::t;

namespace {

// The values are indexes into m_faces, so their order must match the order in which the
// constructor adds the faces.
enum Face { loadingFace, notBoundFace, listFace, emptyFace };

// A width of 0 leaves the label free to stretch, as the name column does; other widths are fixed.
QWidget *cloudBodyHeaderCell(QWidget *parent, QLabel *label, int width, Qt::Alignment alignment)
{
    label->setParent(parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    get2B2929Style(14, 700).applyTo(label);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

} // namespace

// `sdk` must not be null, since it is used at once. It may be gone later, which is why the methods
// below test m_sdk.
CloudBodyWidget::CloudBodyWidget(CloudSdk *sdk, QString routeName, std::function<void(QString)> openFolder,
                                 QWidget *parent)
    : QWidget(parent)
    , m_sdk(sdk)
    , m_state(std::make_shared<BaiduState>(sdk->panType(), routeName))
    , m_openFolder(std::move(openFolder))
{
    setObjectName(QStringLiteral("cloudBody"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#cloudBody{background:white;}"));
    // Publishes the folder's state under its route name, so that code holding the controller can
    // reach the same listing and ticks.
    sdk->states.update([&](auto &states) { states.insert(routeName, m_state); });

    m_faces = new QStackedLayout(this);
    auto *spinnerFace = new QWidget(this);
    auto *spinnerBox = new QVBoxLayout(spinnerFace);
    spinnerBox->addWidget(new Spinner(36, QColor(AppTheme::kPrimary), spinnerFace), 0, Qt::AlignCenter);
    m_faces->addWidget(spinnerFace);
    m_faces->addWidget(new NotBoundAccountWidget(sdk, this));

    m_listFace = new QWidget(this);
    auto *listColumn = new QVBoxLayout(m_listFace);
    listColumn->setContentsMargins(26, 0, 16, 0);
    listColumn->setSpacing(0);
    auto *header = m_header = new QWidget(m_listFace);
    header->setObjectName(QStringLiteral("cloudTableHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#cloudTableHeader{border-top:1px solid #EBEEF5;border-bottom:1px solid #EBEEF5;}"));
    header->setFixedHeight(48);
    auto *headerRow = new QHBoxLayout(header);
    // The titles stand over the table's columns, which reach its right edge.
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    m_allBox = new QCheckBox(header);
    // A click moves a tristate box to its next state by itself. The handler changes only the
    // selection, and updateHeader() then sets the box to match; setting it from code does not emit
    // clicked, so nothing loops.
    m_allBox->setTristate(true);
    connect(m_allBox, &QCheckBox::clicked, this, [this] {
        // A click on a mixed or full box empties the selection; on an empty one ticks all.
        if (!m_state->selection.value().isEmpty()) {
            m_state->selection.set({});
            return;
        }
        // Ticks the entries loaded so far; those on pages not fetched yet stay out.
        QSet<QString> all;
        for (const SdkPanListData &entry : m_state->dataList.items())
            all.insert(entry.getString("fs_id"));
        Log::i(QStringLiteral("list:") + QString::number(all.size()));
        m_state->selection.set(all);
    });
    headerRow->addWidget(m_allBox);
    headerRow->addSpacing(6);
    m_nameTitle = new QLabel;
    headerRow->addWidget(cloudBodyHeaderCell(header, m_nameTitle, 0, Qt::AlignLeft), 1);
    auto *timeTitle = new QLabel;
    auto *sizeTitle = new QLabel;
    headerRow->addWidget(cloudBodyHeaderCell(header, timeTitle, 200, Qt::AlignHCenter));
    headerRow->addWidget(cloudBodyHeaderCell(header, sizeTitle, 100, Qt::AlignRight));
    listColumn->addWidget(header);

    m_model = new CloudEntryModel(m_state, this);
    auto *viewArea = new QWidget(m_listFace);
    m_views = new QStackedLayout(viewArea);
    // The widths 200 and 100 are those of the time and size titles above and have to change
    // together with them, or the titles no longer stand over their columns.
    m_table = newCloudTable(m_model, 60, {{CloudEntryModel::timeColumn, 200}, {CloudEntryModel::sizeColumn, 100}},
                            viewArea);
    m_table->setStyleSheet(QStringLiteral("QTableView{border:none;}QTableView::item{border-bottom:1px solid #F2F3F5;"
                                          "color:#606266;}QTableView::item:hover{background:#F0F6FF;}"));
    m_grid = new QListView(viewArea);
    m_grid->setModel(m_model);
    m_grid->setModelColumn(CloudEntryModel::nameColumn);
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setMovement(QListView::Static);
    m_grid->setUniformItemSizes(true);
    m_grid->setItemDelegate(new CloudGridTileDelegate(m_state, m_grid));
    // The cell includes the gap, so neighbouring tiles stand kSpacing apart.
    m_grid->setGridSize({CloudGridTileDelegate::kTileWidth + CloudGridTileDelegate::kSpacing,
                         CloudGridTileDelegate::kTileHeight + CloudGridTileDelegate::kSpacing});
    m_grid->setMouseTracking(true);
    m_grid->viewport()->setAttribute(Qt::WA_Hover);
    // Ticks are kept in the state's selection, so the view's own selection is switched off.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setStyleSheet(QStringLiteral("QListView{border:none;}"));
    // The table comes first and the grid second, which gives them the indexes 0 and 1 in m_views
    // that updateView() relies on.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_table), static_cast<QAbstractItemView *>(m_grid)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // A click on a row's box is the box's own: the view has ticked it by the time the click
        // arrives, and the row's tap would tick it back or open the folder.
        connect(view, &QAbstractItemView::pressed, this, [this] { m_selectionAtPress = m_state->selection.value(); });
        // An unchanged set means that the press and release did not touch the box, so the row
        // itself was tapped.
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
            if (m_state->selection.value() == m_selectionAtPress)
                tapItem(index.row());
        });
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &position) { openMenu(view, position); });
        // Both lists share one controller, so a single pair of handlers serves whichever view is
        // on top.
        m_views->addWidget(new RefreshList(view, m_refresh, viewArea));
    }
    listColumn->addWidget(viewArea, 1);
    m_faces->addWidget(m_listFace);

    auto *empty = new QLabel(this);
    empty->setAlignment(Qt::AlignCenter);
    get999999Style(14).applyTo(empty);
    m_faces->addWidget(empty);

    // The returned task is dropped here and below. QCoro starts a coroutine at once and lets it
    // run on without its task object, so each one has to watch for the widget's end itself.
    connect(&m_refresh, &RefreshController::refreshRequested, this, [this] { refreshFolder(); });
    connect(&m_refresh, &RefreshController::loadRequested, this, [this] { loadMoreOfFolder(); });
    connect(&isLoading, &ObservableSignals::changed, this, &CloudBodyWidget::updateView);
    connect(&sdk->isBound, &ObservableSignals::changed, this, &CloudBodyWidget::updateView);
    connect(&sdk->isTableMode, &ObservableSignals::changed, this, &CloudBodyWidget::updateView);
    connect(&m_state->dataList, &ObservableSignals::changed, this, &CloudBodyWidget::updateView);
    connect(&m_state->selection, &ObservableSignals::changed, this, &CloudBodyWidget::updateHeader);
    // The event is not examined, so a binding of whichever drive fetches this folder again.
    m_bindings = NasEventBus::on<CloudBindingSuccessEvent>([this](const CloudBindingSuccessEvent &) {
        Log::i(QStringLiteral("刷新数据"));
        load();
    });
    // The name title depends on the language as well as on the ticks, so updateHeader() belongs to
    // the texts too.
    bindTexts(this, [this, timeTitle, sizeTitle, empty] {
        timeTitle->setText(t().file().lastModifiedTime());
        sizeTitle->setText(t().file().sortSize());
        empty->setText(t().lately().noDataAvailable() + QStringLiteral("~"));
        updateHeader();
    });
    // Picks the first face by hand, since the connections above act only on a change.
    updateView();
    load();
}

// Fetches the first page and then the account, with the spinner up until both are done. An
// exception from either is logged and still ends the spinner; if the listing throws, the account
// is not asked for.
QCoro::Task<> CloudBodyWidget::load()
{
    const QPointer<CloudBodyWidget> self(this);
    isLoading.set(true);
    try {
        co_await m_state->reload(0);
        // The widget or the controller may have gone while the listing was fetched, so both are
        // checked again.
        if (self && m_sdk)
            co_await m_sdk->getUserInfo();
    } catch (const std::exception &error) {
        Log::e(QString::fromUtf8(error.what()));
    }
    if (self)
        isLoading.set(false);
}

// The order of the tests decides: loading hides everything else, and a drive that is not bound
// shows its notice even if entries are listed. The empty text therefore appears only for a bound
// drive whose listing has finished without entries.
void CloudBodyWidget::updateView()
{
    if (isLoading.value())
        m_faces->setCurrentIndex(loadingFace);
    else if (!m_sdk || !m_sdk->isBound.value())
        m_faces->setCurrentIndex(notBoundFace);
    else if (!m_state->dataList.isEmpty())
        m_faces->setCurrentIndex(listFace);
    else
        m_faces->setCurrentIndex(emptyFace);
    // Without a controller the grid is chosen. The header belongs to the table alone, so the box
    // for all entries is hidden with it in the grid.
    const bool table = m_sdk && m_sdk->isTableMode.value();
    m_views->setCurrentIndex(table ? 0 : 1);
    m_header->setVisible(table);
    updateHeader();
}

void CloudBodyWidget::updateHeader()
{
    const qsizetype ticked = m_state->selection.value().size();
    // With 5 entries, no tick leaves the box empty, 5 fill it and 2 give the mixed state. Zero is
    // tested first, so an empty folder, where both counts are 0, does not show a full box.
    m_allBox->setCheckState(ticked == 0                              ? Qt::Unchecked
                            : ticked == m_state->dataList.size() ? Qt::Checked
                                                                  : Qt::PartiallyChecked);
    m_nameTitle->setText(ticked > 0 ? t().file().selectedItem(QString::number(ticked)) : t().file().filename());
}

// A tap on a file turns its tick over, while a tap on a folder opens it. Rows outside the model
// are ignored.
void CloudBodyWidget::tapItem(int row)
{
    if (row < 0 || row >= m_model->rowCount() || !m_sdk)
        return;
    const SdkPanListData item = m_model->entry(row);
    if (!item.isFolder()) {
        m_state->toggle(item.getString("fs_id"));
        return;
    }
    // Folders of this drive are addressed by "fs_id", which says nothing readable, so the
    // controller gets the name along with the id before the route opens. Other drives are
    // addressed by path.
    if (auto *mobile = qobject_cast<MobileCloudSdk *>(m_sdk.data())) {
        mobile->openFolder(item.getString("file_name"), item.getString("fs_id"));
        m_openFolder(item.getString("fs_id"));
    } else {
        m_openFolder(item.getString("path"));
    }
}

void CloudBodyWidget::openMenu(QAbstractItemView *view, const QPoint &position)
{
    const QModelIndex index = view->indexAt(position);
    if (!index.isValid() || !m_sdk)
        return;
    const SdkPanListData item = m_model->entry(index.row());
    // The entry under the pointer replaces earlier ticks, so the marked row is the one the menu
    // acts on. It stays ticked when the menu is closed without a choice.
    m_state->selection.set({item.getString("fs_id")});
    QMenu menu(this);
    menu.setMinimumWidth(269);
    QAction *download = menu.addAction(t().cloud().downloadTo());
    // exec() waits for the choice and returns null when the menu is dismissed, which matches no
    // action. The position is relative to the viewport and so is mapped from there, not from the
    // view.
    if (menu.exec(view->viewport()->mapToGlobal(position)) == download)
        downloadToDevice(m_sdk, m_state, {item}, AfterImport::keepPolls);
}

// Reloads from the first page without setting isLoading, so the list stays visible under the
// refresh indicator instead of giving way to the spinner.
QCoro::Task<> CloudBodyWidget::refreshFolder()
{
    const QPointer<CloudBodyWidget> self(this);
    // Holds the state through the wait even if the widget, and its own reference with it, goes
    // away.
    const std::shared_ptr<BaiduState> state = m_state;
    co_await state->reload(0);
    if (self)
        m_refresh.finishRefresh();
}

QCoro::Task<> CloudBodyWidget::loadMoreOfFolder()
{
    const QPointer<CloudBodyWidget> self(this);
    const std::shared_ptr<BaiduState> state = m_state;
    // Pages count from 0, so the number already loaded is the index of the next: with pages 0 and
    // 1 present, page 2 is fetched.
    co_await state->reload(int(state->pages.size()));
    // Ends the loading indicator and passes on whether the listing has reached its end.
    if (self)
        m_refresh.finishLoad(true, state->noMore.value());
}
