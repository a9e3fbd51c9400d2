/*
 * Lets the user walk through folders, tick one and send its path to be shared. The folder, the
 * rows and the tick live in the ShareSdk passed in; the dialog itself keeps only the ticked path
 * and a loading flag. Entering a folder or going back sets currentPath, starts a listing and drops
 * the tick, while changes of the list or the flag select the page on view. As the ShareSdk belongs
 * to the shares page, the destructor puts its tick, path and uname back.
 */
#include "nas_pc/pages/share/dialog_add_share_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/loading_overlay.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/notification/eventbus.h"
#include "nas_core/observable/observable_list_model.h"
#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_core/utils/error_code.h"
#include "nas_core/widget/form_keys.h"
#include "nas_core/widget/list_row_size.h"
#include "nas_core/widget/spinner.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/file/entry_list_view.h"
#include "nas_pc/pages/file/file_events.h"
#include "nas_pc/pages/file/file_item_painter.h"
#include "nas_pc/pages/file/file_thumbnails.h"
#include "nas_pc/pages/share/share_sdk.h"
#include "nas_pc/pages/widgets/file_dialog_parts.h"
#include "nas_sdk/api/share.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;

constexpr int kAddShareRowHeight = 56;
constexpr int kAddShareTimeWidth = 200;

// The delegate paints this square and AddShareRows hit-tests it, so both must go on using the same
// function. In a row 56 high starting at y 0, center().y() is 27 and the square covers y 15 to 38.
QRect addShareCheckRect(const QRect &row)
{
    return {row.left() + 8, row.center().y() - 12, 24, 24};
}

// Where a folder row `row` paints its picture, name and creation time.
struct AddShareRowPlaces
{
    QRect icon, name, time;
};

// The icon and the time have fixed widths and the name gets what is left between them. A row 700
// wide starting at x 0 puts the icon at 48 to 87, the time at 499 to 698 and the name at 99 to
// 486. Painting and tooltips both rely on these places.
AddShareRowPlaces addShareRowPlaces(const QRect &row)
{
    const QRect icon(row.left() + 48, row.center().y() - 20, 40, 40);
    const QRect time(row.right() - kAddShareTimeWidth, row.top(), kAddShareTimeWidth, row.height());
    const QRect name(icon.right() + 12, row.top(), time.left() - icon.right() - 24, row.height());
    return {icon, name, time};
}

// A folder row: check button, picture, name (whole as a tooltip), creation time.
class AddShareRowDelegate : public QStyledItemDelegate
{
public:
    // Both references are kept, not copied, because each paint reads the current list and tick
    // from them.
    AddShareRowDelegate(ShareSdk &sdk, FileThumbnails &thumbnails, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_sdk(sdk)
        , m_thumbnails(thumbnails)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return listRowSize(kAddShareRowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The entry is read from fileList rather than through the model index, so the row is
        // checked against the list's present size first.
        if (index.row() >= m_sdk.fileList.size())
            return;
        const SdkFileItem &entry = m_sdk.fileList.at(index.row());
        const QRect rect = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(rect, FileItemLook::hoverRow());
        // A selectIndex of -1 equals no row number, which is how "nothing ticked" is painted.
        const bool chosen = index.row() == m_sdk.selectIndex.value();
        FileItemLook::drawAsset(*painter, addShareCheckRect(rect),
                                chosen ? QStringLiteral("file/icon_file_check_select")
                                       : QStringLiteral("file/icon_file_check_normal"),
                                chosen ? QColor() : QColor(0xB0, 0xB3, 0xB8));
        const auto [icon, name, time] = addShareRowPlaces(rect);
        FileItemLook::drawEntryIcon(*painter, icon, entry, m_thumbnails);
        QFont font = painter->font();
        font.setPixelSize(14);
        painter->setFont(font);
        painter->setPen(option.palette.color(QPalette::Text));
        // The text is measured with the same 14 px font that was just set on the painter; another
        // font would cut the name too early or let it run into the time.
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(entry.fileName(), Qt::ElideRight, name.width()));
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(time, Qt::AlignCenter, entry.createTime());
        // bottom() is the last pixel line inside the row, so the separator is not painted over by
        // the next row.
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), FileItemLook::line());
        // The view uses one painter for its rows, so the font, pen and render hint set here must
        // not carry over.
        painter->restore();
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || index.row() >= m_sdk.fileList.size())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // Only the name has a tooltip. Over the rest of the row an open one is hidden, and the
        // event still counts as handled.
        if (addShareRowPlaces(option.rect).name.contains(event->pos()))
            QToolTip::showText(event->globalPos(), m_sdk.fileList.at(index.row()).fileName(), view->viewport());
        else
            QToolTip::hideText();
        return true;
    }

private:
    ShareSdk &m_sdk;
    FileThumbnails &m_thumbnails;
};

// The rows: a click on the check button ticks, elsewhere it enters the folder.
class AddShareRows : public EntryListView
{
public:
    AddShareRows(DialogAddShareWidget &dialog, ShareSdk &sdk)
        : m_dialog(dialog)
    {
        setObjectName(QStringLiteral("addShareRows"));
        setModel(new ObservableListModel<SdkFileItem>(sdk.fileList, this));
        setItemDelegate(new AddShareRowDelegate(sdk, thumbnails(), this));
        setUniformItemSizes(true);
        // The tick is not part of the list model, so changing it sends no model signal. Repainting
        // the whole viewport refreshes both the row that lost the tick and the one that got it.
        connect(&sdk.selectIndex, &ObservableSignals::changed, viewport(), qOverload<>(&QWidget::update));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The base class finishes its own handling before the click is acted on, because enter()
        // starts a new listing that can change the rows.
        EntryListView::mouseReleaseEvent(event);
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (event->button() != Qt::LeftButton || !index.isValid())
            return;
        // The clickable area reaches 6 px beyond the painted square on each side, 36 by 36 instead
        // of 24 by 24, so a near miss does not enter the folder.
        if (addShareCheckRect(visualRect(index)).adjusted(-6, -6, 6, 6).contains(at))
            m_dialog.toggle(index.row());
        else
            m_dialog.enter(index.row());
    }

private:
    DialogAddShareWidget &m_dialog;
};

} // namespace

// Builds the widgets first, then connects the ShareSdk and starts the first listing; the handlers
// use m_back, m_body and m_rows, so this order matters.
DialogAddShareWidget::DialogAddShareWidget(ShareSdk &sdk, std::function<void()> onSuccess, QWidget *parent)
    : QFrame(parent)
    , m_sdk(&sdk)
    , m_onSuccess(std::move(onSuccess))
{
    setObjectName(QStringLiteral("addShareDialog"));
    setStyleSheet(QStringLiteral("#addShareDialog{background:palette(base);border-radius:12px;}"));
    setFixedSize(760, 600);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    m_back = new QToolButton;
    m_back->setObjectName(QStringLiteral("addShareBack"));
    m_back->setFixedSize(50, 30);
    m_back->setArrowType(Qt::LeftArrow);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, [this] { back(); });
    QLabel *title = nullptr;
    QHBoxLayout *header = dialogHeader(this, 16, 22, [] { closeFileDialog(kTag); }, &title);
    title->setAlignment(Qt::AlignCenter);
    header->insertWidget(0, m_back);
    column->addLayout(header);

    auto *body = new QWidget;
    m_body = new QStackedLayout(body);
    auto *spinnerBox = new QWidget;
    auto *spinnerColumn = new QVBoxLayout(spinnerBox);
    spinnerColumn->addWidget(new Spinner(50, QColor::fromRgb(AppTheme::kPrimary)), 0, Qt::AlignCenter);
    auto *empty = new QLabel;
    empty->setAlignment(Qt::AlignCenter);
    get909399Style(14).applyTo(empty);
    m_rows = new AddShareRows(*this, sdk);
    auto *more = new RefreshController(this);
    // The inner lambda is a coroutine, and captures would die with the temporary lambda object at
    // the first suspension. It therefore takes what it needs as parameters, which live in the
    // coroutine frame, and the QPointers tell whether the dialog and the controller are still
    // there afterwards.
    connect(more, &RefreshController::refreshRequested, this, [this, more] {
        [](QPointer<DialogAddShareWidget> self, QPointer<RefreshController> more) -> QCoro::Task<> {
            co_await self->loadFile();
            if (more)
                more->finishRefresh();
        }(this, more);
    });
    // Parameters replace captures here for the same reason as in the refresh handler. The second
    // argument of finishLoad() is true once the ShareSdk has no further files.
    connect(more, &RefreshController::loadRequested, this, [this, more] {
        [](QPointer<DialogAddShareWidget> self, ShareSdk *sdk, QPointer<RefreshController> more) -> QCoro::Task<> {
            co_await sdk->loadMoreFiles();
            if (more && self)
                more->finishLoad(true, !sdk->hasMoreFiles());
        }(this, m_sdk.data(), more);
    });
    // showBody() picks the pages by number, so they must be added in this order: 0 spinner, 1
    // empty text, 2 rows.
    m_body->addWidget(spinnerBox);
    m_body->addWidget(empty);
    m_body->addWidget(new RefreshList(m_rows, *more));
    column->addWidget(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto *cancel = new MyButton(QString(), [] { closeFileDialog(kTag); }, greyButtonStyle(88, 48));
    m_ok = new MyButton(QString(), [this] { submit(); }, blueButtonStyle(88, 48));
    m_ok->setObjectName(QStringLiteral("addShareOk"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    submitOnReturn(this, m_ok);

    bindTexts(this, [title, empty, cancel, this] {
        title->setText(t().mine().selectShardDir());
        empty->setText(t().lately().noDataAvailable());
        cancel->setText(t().common().cancel());
        m_ok->setText(t().common().ok());
    });
    // A list change during a load leaves the spinner up, because showBody() looks at m_loading
    // first.
    connect(&sdk.fileList, &ObservableSignals::changed, this, &DialogAddShareWidget::showBody);
    // Both an empty path and "/" count as the root, where the back button is disabled and gets the
    // paler border. back() makes the same test.
    sdk.currentPath.bind(this, [this](const QString &path) {
        const bool atRoot = path.isEmpty() || path == u"/";
        m_back->setEnabled(!atRoot);
        m_back->setStyleSheet(QStringLiteral("QToolButton{border:1px solid %1;border-radius:4px;background:transparent;}")
                                  .arg(atRoot ? QStringLiteral("#DCDFE6") : QStringLiteral("#303133")));
    });
    // The task is not awaited: it runs at once up to its first suspension and goes on from the
    // event loop. It calls showBody() straight away, so the stack has to be complete by now.
    loadFile();
}

DialogAddShareWidget::~DialogAddShareWidget()
{
    // The shares page may have gone first, with its controller.
    if (!m_sdk)
        return;
    // These values would otherwise stay in the ShareSdk for the shares page and the next dialog:
    // -1 stands for no tick and "/" for the root.
    m_sdk->changeIndex(-1);
    m_sdk->currentPath.set(QStringLiteral("/"));
    m_sdk->uname.clear();
}

void DialogAddShareWidget::show(ShareSdk &sdk, std::function<void()> onSuccess)
{
    // Without a host no dialog is created and `onSuccess` never runs.
    DialogHost *host = DialogHost::instance();
    if (!host)
        return;
    // The dialog is created without a parent and handed to the host; the tag is what the close
    // button, Cancel and submit() later use to close it.
    host->show(new DialogAddShareWidget(sdk, std::move(onSuccess)), {.tag = kTag, .keepSingle = true});
}

QCoro::Task<> DialogAddShareWidget::loadFile()
{
    // The dialog can be closed while the listing runs, so after the co_await the members may be
    // touched only once `self` has been checked.
    const QPointer<DialogAddShareWidget> self(this);
    m_loading = true;
    showBody();
    co_await m_sdk->getFileList(true);
    if (!self)
        co_return;
    m_loading = false;
    showBody();
}

void DialogAddShareWidget::showBody()
{
    // Loading comes before the emptiness test, so a list that is empty during a load shows the
    // spinner and not the "no data" text.
    m_body->setCurrentIndex(m_loading ? 0 : m_sdk->fileList.isEmpty() ? 1 : 2);
}

void DialogAddShareWidget::enter(int row)
{
    if (row < 0 || row >= m_sdk->fileList.size())
        return;
    // The path is taken from the row before loadFile() starts, since the new listing replaces the
    // rows. Setting it also updates the back button through the binding.
    m_sdk->currentPath.set(m_sdk->fileList.at(row).absolutePath());
    loadFile();
    // The tick is a row number of the folder just left: kept at 2, it would mark the third row of
    // the new folder. The stored path goes with it, so that submit() cannot share a folder no
    // longer on view.
    m_sdk->changeIndex(-1);
    m_selectPath.clear();
}

void DialogAddShareWidget::toggle(int row)
{
    if (row < 0 || row >= m_sdk->fileList.size())
        return;
    // Clicking the ticked row again unticks it. Ticking another row moves the tick, so at most one
    // folder is chosen.
    if (m_sdk->selectIndex.value() == row) {
        m_sdk->changeIndex(-1);
        m_selectPath.clear();
        return;
    }
    m_sdk->changeIndex(row);
    // submit() uses this path and not the row number, so selectIndex and m_selectPath have to be
    // set and cleared together.
    m_selectPath = m_sdk->fileList.at(row).absolutePath();
}

void DialogAddShareWidget::back()
{
    const QString path = m_sdk->currentPath.value();
    if (path.isEmpty() || path == u"/")
        return;
    // Skipping empty parts drops the piece before the leading slash: "/a/b/c" gives a, b, c and
    // leads to "/a/b", while "/a" leaves no part and leads to "/".
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    parts.removeLast();
    m_sdk->currentPath.set(u'/' + parts.join(u'/'));
    loadFile();
    m_sdk->changeIndex(-1);
    m_selectPath.clear();
}

QCoro::Task<> DialogAddShareWidget::submit()
{
    // Checked before the overlay opens, so this early return has nothing to close and the dialog
    // stays up for another try.
    if (m_selectPath.isEmpty()) {
        showToast(t().mine().selectLeastOneFolder());
        co_return;
    }
    showLoadingOverlay();
    // The callback is copied because the dialog may be gone when the reply arrives. No member is
    // used after the co_await; new code below it must keep to locals and static calls or check a
    // QPointer first.
    std::function<void()> onSuccess = m_onSuccess;
    const auto reply = co_await NasShare::addToShare(m_selectPath);
    if (reply.status()) {
        if (onSuccess)
            onSuccess();
        // Sent after the callback and only on success, for listeners that do not know this dialog.
        NasEventBus::fire(AddToShareSuccessEvent{});
    } else {
        showToast(nas_core::ErrorExtension::getErrorCode(reply.msg()));
    }
    // Success and refusal both end here, so the dialog closes either way and the toast alone
    // reports a refusal. It is closed by tag, which needs no valid `this`.
    closeLoadingOverlay();
    dismissDialog(kTag);
}
