/*
 * Builds the photo page as one column of header, tab row and timeline, whose parts work on the one
 * repository that the constructor puts in the locator. Clicks change the repository, and the page
 * follows its observables to update the selection row and the state of the timeline. The first
 * show and a click on another tab go through showTab(), which clears the rows and calls refresh();
 * the reload then brings new rows or a failure to showState(). The repository has to exist before
 * the header and the tab row are built, as both use it at once.
 */
#include "nas_pc/pages/photo/photo_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/list_states.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_download_io.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_images.h"
#include "nas_pc/pages/photo/machine_widget.h"
#include "nas_pc/pages/photo/photo_action_button.h"
#include "nas_pc/pages/photo/photo_empty_widget.h"
#include "nas_pc/pages/photo/photo_grid_view.h"
#include "nas_pc/pages/photo/photo_images.h"
#include "nas_pc/pages/photo/photo_more_button.h"
#include "nas_pc/pages/photo/remote_repository.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

QFrame *newDivider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("photoDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("#photoDivider{background:palette(midlight);}"));
    return line;
}

} // namespace

// The locator takes over the repository and the page keeps a plain pointer, so the page does not
// delete it and must be gone before it is removed from there.
Photo::Photo(QWidget *parent)
    : QWidget(parent)
    , m_repository(Locator::instance().put(std::make_unique<RemoteRepository>()))
{
    loadFileImages();
    loadPhotoImages();
    setObjectName(QStringLiteral("photoPage"));
    // White under the header, the tabs and every face, as under the grid.
    QPalette look = palette();
    look.setColor(QPalette::Window, look.color(QPalette::Base));
    setPalette(look);
    // Not awaited: the coroutine goes on by itself, and the phones arrive later through
    // machineList.
    m_repository->loadMachineList();

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(newDivider());
    column->addWidget(buildTabRow());
    column->addWidget(newDivider());
    m_grid = new PhotoGridView(*m_repository);
    connect(m_grid, &PhotoGridView::pulledToRefresh, this, [this] { refresh(); });
    // Its picture and line give way to the page's own empty face, which lies
    // over the timeline so that an empty tab is still pulled.
    m_states = new ListStates(m_grid, {QStringLiteral("photo/icon_empty"), {197, 143}, [] { return QString(); }},
                              [this] { refresh(); });
    m_states->setEmptyPageOver(new PhotoEmptyWidget, [grid = m_grid](QWidget *face) { grid->layOver(face); });
    column->addWidget(m_states, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(page, 720, 680));

    // These three are all that showState() reads, so a change of one recomputes the state. The
    // list spells out the base type because the observables hold different value types.
    for (ObservableSignals *change : std::initializer_list<ObservableSignals *>{&isLoading, &m_repository->groupItems,
                                                                                 &m_repository->lastFailed})
        connect(change, &ObservableSignals::changed, this, &Photo::showState);
    // A removal or a move reloads directly and not through refresh(), so the selection mode stays
    // as it is and the rows remain on screen while the device answers.
    m_subscriptions.push_back(NasEventBus::on<FileRemoveEvent>([this](const FileRemoveEvent &) { m_repository->reloadData(); }));
    m_subscriptions.push_back(NasEventBus::on<FileMoveEvent>([this](const FileMoveEvent &) { m_repository->reloadData(); }));
    showState();
}

Photo::~Photo() = default;

QWidget *Photo::buildHeader()
{
    m_selectionRow = new QWidget;
    auto *actions = new QHBoxLayout(m_selectionRow);
    actions->setContentsMargins(20, 0, 0, 0);
    actions->setSpacing(10);
    auto *download = new PhotoActionButton(QStringLiteral("photoDownload"), QStringLiteral("download/icon_aria2_drawer_download"),
                                           [] { return t().common().download(); }, 100);
    connect(download, &QPushButton::clicked, this, [this] { downloadSelected(); });
    auto *cancel = new PhotoActionButton(QStringLiteral("photoCancel"), QString(), [] { return t().common().cancel(); }, 70);
    // Leaves the mode instead of toggling it, so a click that comes when the mode is already off
    // cannot turn it on.
    connect(cancel, &QPushButton::clicked, this, [this] { m_repository->leaveCreateAlbum(); });
    actions->addWidget(download);
    actions->addWidget(new PhotoMoreButton(*m_repository));
    actions->addWidget(cancel);
    actions->addStretch(1);

    m_selectIcon = new QToolButton;
    m_selectIcon->setObjectName(QStringLiteral("photoSelectIcon"));
    m_selectIcon->setAutoRaise(true);
    m_selectIcon->setCursor(Qt::PointingHandCursor);
    m_selectIcon->setIconSize(QSize(22, 22));
    m_selectIcon->setFixedSize(34, 34);
    connect(m_selectIcon, &QToolButton::clicked, this, [this] { m_repository->setCreateAlbum(); });

    // The row depends on the selection and the tint on the mode, so entering the mode with nothing
    // selected colours the icon but shows no actions.
    const auto follow = [this] {
        m_selectionRow->setVisible(!m_repository->selectSet().isEmpty());
        const QColor tint = m_repository->showSelect() ? QColor(AppTheme::kPrimary) : get999999Style().color;
        m_selectIcon->setIcon(assetIcon(QStringLiteral("photo/icon_photo_bulk_action"), tint));
    };
    connect(&m_repository->selectSet, &ObservableSignals::changed, this, follow);
    connect(&m_repository->showSelect, &ObservableSignals::changed, this, follow);
    // The connections report later changes only; this call sets the first visibility and icon.
    follow();
    bindTexts(m_selectIcon, [this] { m_selectIcon->setAccessibleName(t().photo().selectPhoto()); });
    return new TopHeaderWidget({.title = m_selectionRow, .trailing = m_selectIcon, .padding = QMargins(20, 16, 20, 0)});
}

QWidget *Photo::buildTabRow()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("photoTabs"));
    const QColor primary(AppTheme::kPrimary);
    // Both %1 markers take the same colour from the single arg(). The unchecked tab has a
    // transparent border of the same 2 pixels, so its text does not shift when it is checked.
    row->setStyleSheet(QStringLiteral("#photoTabs QPushButton{border:none;border-bottom:2px solid transparent;"
                                      "background:transparent;color:palette(text);font-size:15px;padding:0 4px;}"
                                      "#photoTabs QPushButton:checked{color:%1;border-bottom-color:%1;font-weight:500;}")
                           .arg(primary.name()));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(20, 0, 20, 0);
    line->setSpacing(24);
    // The group is exclusive by default, so checking one tab unchecks the one before. The id of a
    // tab is its position, which also indexes m_tabs and kTabTypeIndex; a new tab needs an entry
    // in each.
    auto *group = new QButtonGroup(row);
    const std::vector<std::function<QString()>> titles{[] { return t().photo().all(); },
                                                       [] { return t().photo().video(); },
                                                       [] { return t().photo().photo(); }};
    for (size_t i = 0; i < titles.size(); ++i) {
        auto *tab = new QPushButton;
        tab->setObjectName(QStringLiteral("photoTab%1").arg(i));
        tab->setCheckable(true);
        tab->setFixedHeight(44);
        tab->setCursor(Qt::PointingHandCursor);
        group->addButton(tab, int(i));
        line->addWidget(tab);
        m_tabs.push_back(tab);
        // The title function is copied into the binding because the titles vector ends with this
        // method.
        bindTexts(tab, [tab, title = titles[i]] { tab->setText(title()); });
    }
    m_tabs.front()->setChecked(true);
    // Emitted for clicks, not for setChecked(), so showTab() can check a tab without being called
    // again. A click on the current tab loads nothing.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != m_currentTab)
            showTab(id);
    });
    line->addStretch(1);
    m_machine = new MachineWidget(*m_repository);
    line->addWidget(m_machine);
    return row;
}

void Photo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // exchange() gives the old value and stores true: the first show gets false and goes on to
    // load, later ones get true and keep the rows they have.
    if (std::exchange(m_shown, true))
        return;
    showTab(m_currentTab);
}

// The index is not checked here and must be 0, 1 or 2.
void Photo::showTab(int index)
{
    m_currentTab = index;
    m_tabs[size_t(index)]->setChecked(true);
    // The rows of the tab before are not shown while this one loads.
    m_repository->clearRows();
    // Runs up to its first wait before returning, so the page is already marked as loading when
    // showTab() ends.
    refresh();
}

QCoro::Task<> Photo::refresh()
{
    // The page can be deleted while the device answers; the pointer is then null and isLoading is
    // left alone.
    QPointer<Photo> self(this);
    isLoading.set(true);
    m_repository->leaveCreateAlbum();
    // Set before the reload, which reads the kind from it. Tab 1, the videos, gives
    // kTabTypeIndex[1] = 2.
    m_repository->typeIndex.set(kTabTypeIndex[m_currentTab]);
    co_await m_repository->reloadData();
    if (self)
        isLoading.set(false);
}

QCoro::Task<> Photo::downloadSelected()
{
    // The list is filled before the wait, so a selection changed during the download does not
    // alter it. Nothing of the page is used afterwards, hence no guard.
    QList<DownloadItem> items;
    // For a live photo the suffix is added to the whole path: /a/b.heic becomes
    // /a/b.heic.livp.mov.
    for (const SdkPhotoRemote &photo : m_repository->getSelect())
        items.append({photo.livp() ? photo.absolutePath() + QStringLiteral(".livp.mov") : photo.absolutePath(), true, 0,
                      std::nullopt});
    co_await downloadBatch(std::move(items));
}

void Photo::showState()
{
    const bool empty = m_repository->groupItems()->isEmpty();
    // The first argument is false only while loading with no rows, as at the start. A pull on a
    // filled timeline gives true, true, false, so the state can tell it from a first load.
    m_states->setState(ListStates::stateOf(!isLoading() || !empty, isLoading(), empty, m_repository->lastFailed()));
}
