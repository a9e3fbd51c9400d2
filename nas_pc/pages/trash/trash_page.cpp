/*
 * Builds the recycle bin page and keeps its buttons, select-all box and rows in step with a view
 * model that the page puts into the Locator and releases itself. A change of the data and a change
 * of the selection both lead to showSelection, which works everything out again from the model.
 * Loading hangs on m_stale: a removal event sets it, and refreshWhenStale, reached from that event
 * or from showEvent, clears it and starts the load. Widgets and callbacks hold plain pointers to
 * the model, so the order of destruction matters.
 */
#include "nas_pc/pages/trash/trash_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/hover_fill_button.h"
#include "nas_core/widget/list_states.h"
#include "nas_core/widget/refresh_button_widget.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/trash/trash_actions.h"
#include "nas_pc/pages/trash/trash_images.h"
#include "nas_pc/pages/trash/trash_list.h"
#include "nas_pc/pages/trash/trash_row_delegate.h"
#include "nas_pc/pages/trash/trash_view_model.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

// A width of 0 leaves the title free to stretch with the layout; a positive one fixes it. The
// label has no parent until the caller's layout takes it.
QLabel *newTrashColumnTitle(int width)
{
    auto *title = new QLabel;
    getBlackStyle(14, 700).applyTo(title);
    title->setAlignment(Qt::AlignCenter);
    if (width > 0)
        title->setFixedWidth(width);
    return title;
}

} // namespace

TrashPage::TrashPage(QWidget *parent)
    : QWidget(parent)
    , m_model(Locator::instance().put(std::make_unique<TrashViewModel>()))
{
    loadTrashImages();
    setObjectName(QStringLiteral("trashPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header keeps the pages' margins off the window's edges.
    column->addWidget(new TopHeaderWidget({.title = newActionRow(), .padding = QMargins(24, 16, 24, 0)}));

    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(24, 8, 24, 0);
    bodyColumn->setSpacing(8);
    // These labels get their text from the bindTexts callback below, which can run again without
    // rebuilding the rows.
    auto *location = new QLabel;
    auto *locationName = new QLabel;
    getBlackStyle(16).applyTo(location);
    get909399Style(14).applyTo(locationName);
    auto *locationRow = new QHBoxLayout;
    locationRow->setSpacing(0);
    locationRow->addWidget(location);
    locationRow->addWidget(locationName);
    locationRow->addStretch(1);
    bodyColumn->addLayout(locationRow);
    auto *notice = new QLabel;
    auto *noticeEnd = new QLabel;
    getC7C6C6Style(13).applyTo(notice);
    getFC0000Style(13).applyTo(noticeEnd);
    auto *noticeRow = new QHBoxLayout;
    noticeRow->setSpacing(0);
    noticeRow->addWidget(notice);
    noticeRow->addWidget(noticeEnd);
    noticeRow->addStretch(1);
    bodyColumn->addLayout(noticeRow);
    bodyColumn->addWidget(newColumnHeader());

    // The list, like the buttons and the select-all box made above, has to exist before the
    // bindings below, because their callbacks and showSelection use these pointers without a null
    // check.
    m_list = new TrashList(*m_model);
    m_states = new ListStates(new RefreshList(m_list, m_model->refresh),
                              {.text = [] { return t().mine().noDeletedContentAvailable(); }, .boxHeight = 400},
                              [this] { m_model->refresh.refresh(); });
    bodyColumn->addWidget(m_states, 1);
    column->addWidget(body, 1);

    bindTexts(this, [=, this] {
        location->setText(t().mine().currentLocation());
        locationName->setText(t().mine().recycleBin());
        notice->setText(t().mine().recycleBin90Days());
        noticeEnd->setText(t().mine().permanentlyDeleted());
        m_list->viewport()->update();
    });
    followPagedList(m_states, *m_model);
    // A reload can take ticked entries out of the list while the selection stays as it was, so
    // changes of the data have to update the buttons and the box too.
    connect(&m_model->data, &ObservableSignals::changed, this, &TrashPage::showSelection);
    m_model->selection.bind(this, [this](const QSet<qint64> &) { showSelection(); });
    // A deletion elsewhere (a photo, a file) fills the bin on the device.
    m_subscriptions.push_back(NasEventBus::on<FileRemoveEvent>([this](const FileRemoveEvent &) {
        // Set even when the page is visible, since refreshWhenStale does nothing without the flag.
        // A hidden page only keeps the flag, and its next showEvent does the loading.
        m_stale = true;
        if (isVisible())
            refreshWhenStale();
    }));
}

TrashPage::~TrashPage()
{
    // Dropped first, so that no removal event reaches a page that is already being taken apart.
    m_subscriptions.clear();
    // The views read the controllers to the end: they go first.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // Comes after the widgets are deleted. Left to the QWidget destructor, they would outlive the
    // model, because that destructor runs only after this body.
    Locator::instance().release(m_model);
}

QWidget *TrashPage::newActionRow()
{
    m_actionRow = new QWidget;
    QWidget *row = m_actionRow;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(15);
    // The button callbacks copy this plain pointer. It stays valid for them because the destructor
    // deletes the buttons before it releases the model.
    TrashViewModel *model = m_model;
    // The buttons take the width of their labels, which wrap onto a second
    // line and then give way with "…" where the header is narrow, rather than
    // lie over one another.
    const auto newAction = [](const char *name, const QString &icon, std::function<void()> onTap) {
        auto *button = new HoverFillButton(icon, HoverFillButton::outlined(), std::move(onTap));
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedHeight(45);
        return button;
    };
    m_restore = newAction("trashRestore", QStringLiteral("mine/icon_recycle_restore"),
                          [model] { TrashActions::restoreSelection(model); });
    m_delete = newAction("trashDelete", QStringLiteral("mine/icon_recycle_del"),
                         [model] { TrashActions::deleteSelection(model); });
    m_empty = newAction("trashEmpty", QStringLiteral("mine/icon_trash"), [model] { TrashActions::emptyTrash(model); });
    // Created before bindTexts, whose callback runs keepLabelsWhole, and that reads the width of
    // this button.
    m_refresh = new RefreshButtonWidget([model] { model->refresh.refresh(); });
    layout->addWidget(m_restore);
    layout->addWidget(m_delete);
    layout->addWidget(m_empty);
    layout->addWidget(m_refresh);
    layout->addStretch(1);
    bindTexts(row, [this] {
        m_restore->setLabel(t().mine().restore());
        m_delete->setLabel(t().mine().permanentDeletion());
        m_empty->setLabel(t().mine().emptyRecycleBin());
        // Another language gives the labels other widths, so the minimum widths are worked out
        // again after each change of text.
        keepLabelsWhole();
    });
    row->installEventFilter(this);
    return row;
}

bool TrashPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_actionRow && event->type() == QEvent::Resize)
        keepLabelsWhole();
    // The path title stays over the rows' path column, which narrows with the rows.
    if (watched == m_columnHeader && event->type() == QEvent::Resize)
        m_pathTitle->setFixedWidth(TrashRowDelegate::pathWidth(m_columnHeader->width()));
    return QWidget::eventFilter(watched, event);
}

// Tries one line for every shown button, then two lines, and sets the first set of minimum widths
// whose sum fits. It has to run again whenever the row's width, the labels or the set of shown
// buttons changes.
void TrashPage::keepLabelsWhole()
{
    QList<HoverFillButton *> shown;
    // isHidden tells whether a button itself was hidden. isVisible would also be false for each
    // button while the page is not on screen, and nothing would be measured.
    for (HoverFillButton *button : {m_restore, m_delete, m_empty}) {
        if (!button->isHidden())
            shown.append(button);
    }
    // One gap follows each shown button, the last one standing before the refresh button: three
    // buttons take 3 * 15 = 45 pixels, and the empty-bin button alone takes 15.
    const int gaps = m_actionRow->layout()->spacing() * int(shown.size());
    const int room = m_actionRow->width() - gaps - m_refresh->minimumWidth();
    for (const int lines : {1, 2}) {
        int needed = 0;
        for (const HoverFillButton *button : shown)
            needed += button->wholeLabelWidth(lines);
        if (needed <= room) {
            for (HoverFillButton *button : shown)
                button->setMinimumWidth(button->wholeLabelWidth(lines));
            return;
        }
    }
    // No room for whole labels: the layout shares out what there is.
    for (HoverFillButton *button : shown)
        button->setMinimumWidth(0);
}

QWidget *TrashPage::newColumnHeader()
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("trashHeaderLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(45);
    // The id selector keeps the borders on the line itself and off the titles inside it. The
    // single arg call fills both %1 marks.
    line->setStyleSheet(QStringLiteral("#trashHeaderLine{border-top:1px solid %1;border-bottom:1px solid %1;}")
                            .arg(FileItemLook::line().name()));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(16, 0, 10, 0);
    row->setSpacing(0);
    m_all = new QCheckBox;
    m_all->setTristate(true);
    m_all->setCursor(Qt::PointingHandCursor);
    // The clicked signal comes from the user's clicks and not from setCheckState, so showSelection
    // can set the box without toggling the selection again.
    connect(m_all, &QCheckBox::clicked, this, [this] { m_model->toggleAll(); });
    row->addWidget(m_all);
    // Fills up the check column: 16 pixels of margin, the box and this gap add up to 48, so the
    // name title starts where the rows draw their icons.
    row->addSpacing(TrashRowDelegate::kCheckColumn - 16 - m_all->sizeHint().width());
    auto *name = newTrashColumnTitle(0);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(name, 1);
    row->addSpacing(10);
    auto *path = newTrashColumnTitle(TrashRowDelegate::kPathWidth);
    path->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pathTitle = path;
    m_columnHeader = line;
    line->installEventFilter(this);
    auto *size = newTrashColumnTitle(TrashRowDelegate::kSizeWidth);
    auto *date = newTrashColumnTitle(TrashRowDelegate::kDateWidth);
    auto *days = newTrashColumnTitle(TrashRowDelegate::kDaysWidth);
    // The title has a fixed 120 pixels and may need a second line in them.
    days->setWordWrap(true);
    for (QLabel *title : {path, size, date, days})
        row->addWidget(title);
    bindTexts(line, [=] {
        name->setText(t().file().filename());
        path->setText(t().file().originalPath());
        size->setText(t().file().sortSize());
        date->setText(t().file().deleteDate());
        days->setText(t().file().remainingRetentionDays());
    });
    return line;
}

// Asks for the visible selection, so ticked ids that have left the list do not keep the restore
// and delete buttons on screen.
void TrashPage::showSelection()
{
    const bool any = !m_model->visibleSelection().isEmpty();
    m_restore->setVisible(any);
    m_delete->setVisible(any);
    // Follows the visibility changes, because only shown buttons share the room.
    keepLabelsWhole();
    m_all->setCheckState(m_model->allState());
    // The ticks are painted from the model and are not stored in the list's items, so the rows
    // need an explicit repaint.
    m_list->viewport()->update();
}

void TrashPage::refreshWhenStale()
{
    if (!m_stale)
        return;
    // Cleared before the load starts, so a removal that arrives while it runs marks the page stale
    // again.
    m_stale = false;
    // A refresh under way may have been answered before the change: a newer one replaces it.
    if (m_model->refresh.busy())
        m_model->loadData(0);
    else
        m_model->refresh.refresh();
}

// The flag starts out true, so the first show loads the list; later shows load only after a
// removal event.
void TrashPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshWhenStale();
}
