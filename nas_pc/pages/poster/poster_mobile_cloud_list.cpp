/*
 * Lists the folders of one cloud level and turns clicks, pull-to-refresh and paging into calls.
 * The delegate paints from the CloudEntryModel and sends a left click either to pick() or out as
 * folderOpened. pick() stores the choice in the shared SDK, and the change of selectedFsId
 * repaints the rows. Both reload coroutines fill the shared BaiduState, report to the
 * RefreshController and then remove what is not a folder with keepCloudFolders().
 */
#include "nas_pc/pages/poster/poster_mobile_cloud_list.h"

#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/refresh/refresh_list.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/list_row_size.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/cloud/widget/baidu_state.h"
#include "nas_pc/pages/cloud/widget/cloud_entry_model.h"
#include "nas_pc/pages/poster/poster_mobile_cloud_sdk.h"
#include "nas_pc/pages/poster/poster_style.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kCloudRowIconSize = 36;
constexpr int kCloudRowRadioSize = 18;
constexpr int kCloudRowPadding = 16;

// Painting and hit testing both use this rectangle, so the circle and its click area stay
// together. A row of 400 by 64 px at the origin gives x = 399 - 16 - 18 = 365 and y = 31 - 9 = 22.
QRect cloudRowRadioRect(const QRect &row)
{
    return QRect(row.right() - kCloudRowPadding - kCloudRowRadioSize, row.center().y() - kCloudRowRadioSize / 2, kCloudRowRadioSize, kCloudRowRadioSize);
}

// Paints a folder row and tells a tap on the radio button from one on the row.
class CloudFolderRowDelegate : public QStyledItemDelegate
{
public:
    CloudFolderRowDelegate(PosterMobileCloudListWidget *list, PosterMobileCloudSdk &sdk)
        : QStyledItemDelegate(list)
        , m_list(list)
        , m_sdk(sdk)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return listRowSize(PosterMobileCloudListWidget::kRowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cast is unchecked, here and in editorEvent(): the view must use a CloudEntryModel
        // directly, with no proxy model in between.
        const auto *model = static_cast<const CloudEntryModel *>(index.model());
        const SdkPanListData &entry = model->entry(index.row());
        const QRect row = option.rect;
        // The view uses one painter for its rows, so the pen, brush, font and render hint are put
        // back at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(row, QColor::fromRgba(PosterStyle::kButton));
        const QRect icon(row.left() + kCloudRowPadding, row.center().y() - kCloudRowIconSize / 2, kCloudRowIconSize, kCloudRowIconSize);
        drawAsset(*painter, icon, CloudEntryModel::cloudEntryIcon(entry));

        const QRect radio = cloudRowRadioRect(row);
        const int textLeft = icon.right() + 12;
        // The text fills the space between icon and radio button, 12 px from each. In a row 400 px
        // wide the icon ends at 51, so the text starts at 63 and is 365 - 12 - 63 = 290 px wide.
        const QRect text(textLeft, row.top() + 8, radio.left() - 12 - textLeft, row.height() - 16);
        QFont nameFont = option.font;
        nameFont.setPixelSize(14);
        QFont timeFont = option.font;
        timeFont.setPixelSize(12);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics timeMetrics(timeFont);
        const QString name = entry.getString("file_name");
        // At most two lines of the name, the second one cut.
        const int nameLines = nameMetrics.horizontalAdvance(name) > text.width() ? 2 : 1;
        const int nameHeight = nameLines * nameMetrics.lineSpacing();
        // Name and time are centred as one block, so a one-line name sits lower than the first
        // line of a two-line name.
        const int blockTop = text.center().y() - (nameHeight + timeMetrics.height()) / 2;
        painter->setPen(QColor::fromRgba(PosterStyle::kText));
        painter->setFont(nameFont);
        QRect nameRect(text.left(), blockTop, text.width(), nameHeight);
        if (nameLines == 1) {
            painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
        } else {
            // The break falls between characters, not words. The second line starts exactly where
            // the first one stops, so nothing is lost or repeated before the ellipsis.
            const QString firstLine = firstLineOf(name, nameMetrics, text.width());
            painter->drawText(QRect(nameRect.left(), nameRect.top(), nameRect.width(), nameMetrics.lineSpacing()),
                              Qt::AlignLeft | Qt::AlignVCenter, firstLine);
            painter->drawText(QRect(nameRect.left(), nameRect.top() + nameMetrics.lineSpacing(), nameRect.width(),
                                    nameMetrics.lineSpacing()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              nameMetrics.elidedText(name.mid(firstLine.size()), Qt::ElideRight, text.width()));
        }
        painter->setPen(QColor::fromRgba(PosterStyle::kTextDim));
        painter->setFont(timeFont);
        painter->drawText(QRect(text.left(), nameRect.bottom() + 1, text.width(), timeMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, entry.createTime());

        // The test for empty keeps an entry with an empty fs_id from looking picked while there is
        // no pick at all.
        const bool picked = !m_sdk.selectedFsId.value().isEmpty() && m_sdk.selectedFsId.value() == entry.getString("fs_id");
        const QColor ring = picked ? QColor::fromRgba(AppTheme::kPrimary) : QColor::fromRgba(PosterStyle::kTextDim);
        painter->setPen(QPen(ring, 1.5));
        painter->setBrush(Qt::NoBrush);
        // The inset of 0.75 is half the pen's width and keeps the ring inside its 18 px. The dot's
        // inset of 4 below makes it 10 px across.
        painter->drawEllipse(QRectF(radio).adjusted(0.75, 0.75, -0.75, -0.75));
        if (picked) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(ring);
            painter->drawEllipse(QRectF(radio).adjusted(4, 4, -4, -4));
        }
        painter->setPen(QColor::fromRgba(PosterStyle::kDivider));
        painter->drawLine(QPoint(row.left() + kCloudRowPadding, row.bottom()), QPoint(row.right() - kCloudRowPadding, row.bottom()));
        painter->restore();
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Acts on the release only; other events are returned as not handled.
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *release = static_cast<QMouseEvent *>(event);
        // A release outside the row, after dragging away from it, neither picks nor opens
        // anything.
        if (release->button() != Qt::LeftButton || !option.rect.contains(release->position().toPoint()))
            return false;
        // The radio button's room reaches a little around it for an easy hit.
        if (cloudRowRadioRect(option.rect).adjusted(-12, -12, 12, 12).contains(release->position().toPoint()))
            m_list->pick(index.row());
        else
            emit m_list->folderOpened(static_cast<const CloudEntryModel *>(index.model())->entry(index.row()));
        return true;
    }

private:
    // The longest start of `text` that fits `width`.
    static QString firstLineOf(const QString &text, const QFontMetrics &metrics, int width)
    {
        // Grows the start by one character at a time until the next one would pass the width.
        int fits = 0;
        while (fits < text.size() && metrics.horizontalAdvance(text.left(fits + 1)) <= width)
            ++fits;
        // At least one character is taken, even when the width is too small for it, so the first
        // line is not blank.
        return text.left(std::max(fits, 1));
    }

    PosterMobileCloudListWidget *m_list;
    PosterMobileCloudSdk &m_sdk;
};

} // namespace

// Works on the state alone and needs no widget, so the folder level can also call it after its
// first load.
void keepCloudFolders(BaiduState &state)
{
    std::vector<SdkPanListData> folders;
    for (const SdkPanListData &entry : state.dataList.items()) {
        if (entry.isFolder())
            folders.push_back(entry);
    }
    // Assigned only if something was dropped: three folders among five entries replace the list,
    // while a list of folders only is left untouched.
    if (folders.size() != std::size_t(state.dataList.size()))
        state.dataList.assign(std::move(folders));
}

PosterMobileCloudListWidget::PosterMobileCloudListWidget(std::shared_ptr<BaiduState> state, PosterMobileCloudSdk &sdk,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_state(std::move(state))
    , m_sdk(sdk)
    , m_refresh(new RefreshController(this))
    , m_view(new QListView(this))
{
    m_view->setObjectName(QStringLiteral("cloudFolders"));
    // m_state is used because the state parameter has been moved from. The model shares the state,
    // so rows and listing work on the same data.
    m_view->setModel(new CloudEntryModel(m_state, m_view));
    m_view->setItemDelegate(new CloudFolderRowDelegate(this, sdk));
    // Holds because sizeHint() gives each row the same height; the view can then skip measuring
    // rows one by one.
    m_view->setUniformItemSizes(true);
    // Tracking and the hover attribute bring mouse moves without a pressed button, which the
    // State_MouseOver fill in paint() relies on.
    m_view->setMouseTracking(true);
    m_view->viewport()->setAttribute(Qt::WA_Hover);
    // The view's own selection is off because the pick lives in the SDK and is shown by the radio
    // button.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    m_view->viewport()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RefreshList(m_view, *m_refresh, this));
    connect(m_refresh, &RefreshController::refreshRequested, this, [this] { refreshFolders(); });
    connect(m_refresh, &RefreshController::loadRequested, this, [this] { loadMoreFolders(); });
    // The whole viewport is repainted, as a new pick changes two rows: the old one loses its dot
    // and the new one gains it.
    connect(&sdk.selectedFsId, &ObservableSignals::changed, m_view->viewport(), qOverload<>(&QWidget::update));
}

void PosterMobileCloudListWidget::pick(int row)
{
    // Ignores a row that is outside the current list.
    if (row < 0 || row >= m_state->dataList.size())
        return;
    const SdkPanListData &entry = m_state->dataList.at(row);
    // The name is stored before the id because setting the id sends the change signal; listeners
    // then find the name that belongs to it.
    m_sdk.selectedName = entry.getString("file_name");
    m_sdk.selectedFsId.set(entry.getString("fs_id"));
}

QCoro::Task<> PosterMobileCloudListWidget::refreshFolders()
{
    const QPointer<PosterMobileCloudListWidget> self(this);
    // A copy of the shared pointer keeps the state alive if the widget is deleted during the
    // reload.
    const std::shared_ptr<BaiduState> state = m_state;
    co_await state->reload(0);
    if (!self)
        co_return;
    // The controller belongs to this widget, so it is told only after the test above has passed.
    m_refresh->finishRefresh();
    keepCloudFolders(*state);
}

QCoro::Task<> PosterMobileCloudListWidget::loadMoreFolders()
{
    const QPointer<PosterMobileCloudListWidget> self(this);
    const std::shared_ptr<BaiduState> state = m_state;
    // The number of pages held is the index of the next one: with pages 0 and 1 loaded it asks for
    // 2. The row count would not do, since files have been removed from it.
    co_await state->reload(int(state->pages.size()));
    if (!self)
        co_return;
    // noMore is read after the reload, so the controller learns whether this page was the last.
    m_refresh->finishLoad(true, state->noMore.value());
    // Filters the whole list again; folders from earlier pages pass and keep their order.
    keepCloudFolders(*state);
}
