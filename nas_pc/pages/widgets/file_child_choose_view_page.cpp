/*
 * Lists one device folder and shows those of its entries that can be chosen. A private FileState
 * fetches the pages; its change signal leads to showFolders, which filters the entries into the
 * model and picks the visible page of the stack. Scrolling, and a check after each load, ask for
 * further pages until enough rows lie below the view or the listing ends. The loading and
 * m_fetching flags keep these requests from overlapping.
 */
#include "nas_pc/pages/widgets/file_child_choose_view_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/spinner.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_sdk.h"
#include "nas_pc/pages/file/file_state.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/widgets/dialog_file_item.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// Rows left below the view when the next page is asked for.
constexpr int kChooserRowsBeforeEnd = 5;

// A listing of its own, outside the file page's map of open folders, with
// the file browser's filters, order and USB labels.
std::unique_ptr<FileState> newChooserState(const QString &path)
{
    // The state is handed a pointer to the usbModel inside the shared FileSdk, so that FileSdk
    // must outlive the page.
    Locator &locator = Locator::instance();
    FileSdk &fileSdk = FileSdk::put(locator);
    return std::make_unique<FileState>(path, fileSdk, locator.find<StrategyModel>(), &fileSdk.usbModel);
}

} // namespace

// Members are initialised in the order of their declaration: m_folder has to stay ahead of
// m_state, which is built from its path after the parameter has been moved from.
FileChildChooseViewPage::FileChildChooseViewPage(SdkFileItem folder, QWidget *parent)
    : QWidget(parent)
    , m_folder(std::move(folder))
    , m_state(newChooserState(m_folder.absolutePath()))
    , m_model(new DialogFileListModel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    // The stack's pages are added in the order showState counts on: 0 is the spinner, 1 the list
    // and 2 the empty notice.
    auto *waiting = new QWidget(m_stack);
    auto *centre = new QVBoxLayout(waiting);
    centre->addWidget(new Spinner(50, QColor(AppTheme::kPrimary), waiting), 0, Qt::AlignCenter);
    m_stack->addWidget(waiting);

    m_list = new QListView(m_stack);
    m_list->setObjectName(QStringLiteral("folderChooserList"));
    // A thin bar inside the rounded border.
    m_list->setStyleSheet(QStringLiteral(
        "#folderChooserList{border:1px solid palette(mid);border-radius:12px;background:palette(base);padding:4px 0;}"
        "QScrollBar:vertical{width:10px;background:transparent;margin:8px 4px 8px 0;}"
        "QScrollBar::handle:vertical{background:palette(dark);border-radius:3px;min-height:24px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new DialogFileItem(m_list));
    // Holds because the delegate's size hint does not depend on the row; loadWhenNearEnd also
    // multiplies by that one height.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With scrolling per pixel the scroll bar's value is in pixels, as the sum in loadWhenNearEnd
    // needs.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_stack->addWidget(m_list);

    // A folder without sub-folders says so instead of showing a blank box.
    auto *empty = new QLabel(m_stack);
    empty->setAlignment(Qt::AlignCenter);
    get999999Style(14).applyTo(empty);
    bindTexts(empty, [empty] { empty->setText(t().lately().noDataAvailable()); });
    m_stack->addWidget(empty);

    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The signal carries a reference into the model's vector, good only until the next
        // setFolders; a receiver that keeps the folder must copy it.
        if (index.isValid())
            emit folderTapped(m_model->folders()[std::size_t(index.row())]);
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &FileChildChooseViewPage::loadWhenNearEnd);
    connect(&m_state->dataList, &ObservableSignals::changed, this, &FileChildChooseViewPage::showFolders);
    loading.bind(this, [this](bool) { showState(); });
    m_folderCreated = NasEventBus::on<FolderCreateEvent>([this](const FolderCreateEvent &) { reloadLoaded(); });
    // Comes last, so the connections are in place before the first entries arrive.
    load();
}

// Defined here because the header only declares FileState, and deleting it through the unique_ptr
// needs the full type.
FileChildChooseViewPage::~FileChildChooseViewPage() = default;

bool FileChildChooseViewPage::isChoosable(const SdkFileItem &entry)
{
    if (entry.isFile() || entry.is_doveri())
        return false;
    const QString path = entry.absolutePath();
    // The match is on the start of the whole path: /Camera_Record/x is left out along with its
    // parent, while /a/m3u8 stays choosable.
    for (const QString &hidden : {QStringLiteral("/m3u8"), QStringLiteral("/摄像头收录"), QStringLiteral("/Camera_Record")}) {
        if (path.startsWith(hidden))
            return false;
    }
    return true;
}

QCoro::Task<> FileChildChooseViewPage::load()
{
    QPointer<FileChildChooseViewPage> self(this);
    loading.set(true);
    m_fetching = true;
    co_await m_state->reload(0);
    if (!self)
        co_return;
    m_fetching = false;
    // The rows go in before loading turns false; otherwise showState could briefly show the empty
    // notice for a folder that has entries.
    showFolders();
    loading.set(false);
    checkAfterLayout();
}

QCoro::Task<> FileChildChooseViewPage::loadMore()
{
    QPointer<FileChildChooseViewPage> self(this);
    // Set before the await, so that scrolling during the request does not ask for another page.
    m_fetching = true;
    co_await m_state->loadNextPage();
    if (!self)
        co_return;
    m_fetching = false;
    // A page of files only adds no row: the list may still end in view.
    checkAfterLayout();
}

// Leaves loading alone, so the current rows stay visible instead of the spinner. The new entries
// arrive through the dataList signal.
QCoro::Task<> FileChildChooseViewPage::reloadLoaded()
{
    co_await m_state->reloadAll();
}

// Repeated calls cost little: with the same paths and names, setFolders returns without telling
// the view anything.
void FileChildChooseViewPage::showFolders()
{
    std::vector<SdkFileItem> folders;
    for (const SdkFileItem &entry : m_state->dataList.items()) {
        if (isChoosable(entry))
            folders.push_back(entry);
    }
    m_model->setFolders(std::move(folders));
    showState();
}

void FileChildChooseViewPage::showState()
{
    m_stack->setCurrentIndex(loading() ? 0 : (m_model->rowCount() == 0 ? 2 : 1));
}

void FileChildChooseViewPage::loadWhenNearEnd()
{
    if (m_fetching || loading() || m_state->noMore())
        return;
    // With 20 rows, a scroll value of 300 and a view 400 high, 900 - 300 - 400 leaves 200 pixels,
    // within the limit of 225, so a page is read. With 30 rows 650 remain and nothing happens. A
    // list shorter than the view gives a negative number and reads on.
    const int below = m_model->rowCount() * DialogFileItem::kHeight - m_list->verticalScrollBar()->value()
                      - m_list->viewport()->height();
    if (below <= kChooserRowsBeforeEnd * DialogFileItem::kHeight)
        loadMore();
}

void FileChildChooseViewPage::checkAfterLayout()
{
    // The list shows the new rows and gets its height on a later turn.
    QTimer::singleShot(0, this, &FileChildChooseViewPage::loadWhenNearEnd);
}
