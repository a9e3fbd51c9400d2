/*
 * Puts a header line above the file list and keeps both in step through the shared FileState. The
 * check box and title are derived from the state's selection and loaded rows, so changes made
 * elsewhere show here too. Refresh and load requests arrive from the state's RefreshController,
 * run as coroutines on the state and end by reporting back to the controller.
 */
#include "nas_pc/pages/file/file_table.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/file/file_items_view.h"
#include "nas_pc/pages/file/file_state.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

} // namespace

QLabel *newFileColumnTitle(int width, Qt::Alignment alignment)
{
    auto *title = new QLabel;
    getBlackStyle(14, 700).applyTo(title);
    title->setFixedWidth(width);
    title->setAlignment(alignment | Qt::AlignVCenter);
    return title;
}

FileFolderBody::FileFolderBody(FileState &state, FileViewMode mode, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_refresh(state.refreshController)
    , m_view(new FileItemsView(state, mode, this))
    , m_mode(mode)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Built before the bindings below, because it creates m_check and m_title, which
    // showSelection() uses without a null check.
    column->addWidget(newHeaderLine(mode));
    column->addWidget(new RefreshList(m_view, *m_refresh, this), 1);

    connect(m_refresh, &RefreshController::refreshRequested, this, &FileFolderBody::refresh);
    connect(m_refresh, &RefreshController::loadRequested, this, &FileFolderBody::loadMore);
    m_state.selection.bind(this, [this](const QStringList &) { showSelection(); });
    // A further page raises the loaded count that the selection is compared with, so a ticked box
    // can fall back to the middle state.
    connect(&m_state.dataList, &ObservableSignals::changed, this, &FileFolderBody::showSelection);
    bindTexts(this, [this] { showSelection(); });
}

QWidget *FileFolderBody::newHeaderLine(FileViewMode mode)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("fileHeaderLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(48);
    line->setStyleSheet(QStringLiteral("#fileHeaderLine{border-top:1px solid %1;border-bottom:1px solid %1;}")
                            .arg(FileItemLook::line().name()));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(mode == FileViewMode::table ? 14 : 10, 0, 0, 0);
    row->setSpacing(mode == FileViewMode::table ? 66 : 10);
    m_check = new QCheckBox;
    m_check->setTristate(true);
    m_check->setCursor(Qt::PointingHandCursor);
    connect(m_check, &QCheckBox::clicked, this, &FileFolderBody::onSelectAllClicked);
    row->addWidget(m_check);
    m_title = new QLabel;
    getBlackStyle(14, 700).applyTo(m_title);
    m_title->setMinimumWidth(40);
    row->addWidget(m_title, 1);
    if (mode == FileViewMode::table) {
        // One gap of 66 between box and title replaces the even spacing, so the fixed-width
        // columns stand flush.
        row->setSpacing(0);
        row->insertSpacing(1, 66);
        auto *time = newFileColumnTitle(FileItemDelegate::kTimeWidth, Qt::AlignHCenter);
        auto *size = newFileColumnTitle(FileItemDelegate::kSizeWidth, Qt::AlignRight);
        row->addWidget(time);
        row->addWidget(size);
        row->addSpacing(FileItemDelegate::kSizeRightMargin);
        bindTexts(line, [time, size] {
            time->setText(t().file().lastModifiedTime());
            size->setText(t().file().sortSize());
        });
    }
    return line;
}

void FileFolderBody::showSelection()
{
    const int selected = int(m_state.selection.value().size());
    const int loaded = m_state.dataList.size();
    Qt::CheckState check = Qt::PartiallyChecked;
    // Zero is tested first, so an empty folder, 0 selected of 0 loaded, shows an unticked box.
    // With 50 rows loaded, 3 selected give the middle state and 50 a tick.
    if (selected == 0)
        check = Qt::Unchecked;
    else if (selected == loaded)
        check = Qt::Checked;
    m_check->setCheckState(check);
    if (selected > 0)
        m_title->setText(t().file().selectedItem(selected));
    else
        m_title->setText(m_mode == FileViewMode::table ? t().file().filename() : t().main().selectAll());
}

// Only an unticked box selects all; from ticked or the middle state a click clears.
void FileFolderBody::onSelectAllClicked()
{
    if (m_state.selection.value().isEmpty())
        m_state.selectAll();
    else
        m_state.unselectAll();
    // Qt has already advanced the box on the click; this sets it to what the selection says, even
    // if the selection did not change.
    showSelection();
}

// The first page again: the list starts over at its top, and loads the
// following pages as it is scrolled.
void FileFolderBody::refresh()
{
    m_view->scrollToTop();
    // The state is a parameter, not a capture: parameters are copied into the coroutine, while
    // captures would go with the temporary lambda. After the wait only the guarded state is used,
    // never the body.
    [](FileState *state) -> QCoro::Task<> {
        const QPointer<FileState> alive = state;
        co_await state->reload(0);
        if (alive)
            alive->refreshController->finishRefresh();
    }(&m_state);
}

void FileFolderBody::loadMore()
{
    // Nothing is fetched past the last page, but the controller's request must still be ended.
    if (m_state.noMore.value()) {
        m_refresh->finishLoad(true, true);
        return;
    }
    [](FileState *state) -> QCoro::Task<> {
        const QPointer<FileState> alive = state;
        // Pages count from 0, so the number held is the next index: with pages 0 and 1 loaded,
        // page 2 is asked for.
        co_await state->reload(int(state->pages.size()));
        if (alive)
            alive->refreshController->finishLoad(true, alive->noMore.value());
    }(&m_state);
}
