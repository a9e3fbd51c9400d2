/*
 * Lays a playlist panel over the bottom of the player page, with a blurred picture of the page
 * behind it. The rows and m_videos are filled together once and share their indexes, which clicks,
 * thumbnails and the playing mark rely on. The sheet itself covers the whole page, so presses
 * above the panel reach it and close it. When the page is resized, the panel moves at once and the
 * picture is taken again later; until then paintEvent draws none. Closing goes through closeEvent,
 * which brings the control bar back before the sheet deletes itself.
 */
#include "nas_pc/pages/video_player/episode_sheet.h"

#include "nas_core/image/blurred_copy.h"
#include "nas_core/image/image_cache.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/widget/form_keys.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/preview/player_sdk.h"
#include "nas_pc/pages/video_player/episode_thumbnail.h"
#include "nas_pc/pages/video_player/player_kit_state.h"
#include "nas_pc/pages/video_player/video_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

// Holds whether the row is the one playing: markPlaying writes it, the delegate and markedRows
// read it.
constexpr int kMarkedRole = Qt::UserRole + 1;
constexpr int kRowPadding = 8;
constexpr int kPictureToTitle = 14;
constexpr int kBehindBlur = 7;

// A row: the picture, 14 px, the title in white; the row playing on a
// translucent grey.
class EpisodeRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect row = option.rect;
        painter->save();
        if (index.data(kMarkedRole).toBool())
            painter->fillRect(row, QColor(255, 255, 255, 40));
        // The 1 makes up for center() rounding down in a row of even height. With a picture of 48,
        // say, the row is 64 high, its centre is 31, and 31 - 24 + 1 gives the 8 pixels of
        // padding.
        const QRect picture(row.left() + kRowPadding, row.center().y() - kEpisodeThumbnailSize / 2 + 1,
                            kEpisodeThumbnailSize, kEpisodeThumbnailSize);
        qvariant_cast<QIcon>(index.data(Qt::DecorationRole)).paint(painter, picture);
        QFont font = option.font;
        font.setPixelSize(14);
        painter->setFont(font);
        painter->setPen(Qt::white);
        // right() is the last pixel inside a rectangle, hence the 1 in the left edge. The width
        // leaves kRowPadding free at the row's right end.
        const QRect title(picture.right() + 1 + kPictureToTitle, row.top(),
                          row.right() - picture.right() - kPictureToTitle - kRowPadding, row.height());
        // Measured with the 14 pixel font that is drawn, not with the option's font, so the cut
        // falls where the title really runs out of room.
        painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        title.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), kEpisodeThumbnailSize + 2 * kRowPadding};
    }
};

} // namespace

EpisodeSheet::EpisodeSheet(PlayerKitState &state, std::function<void(int, const PlayerItem &)> onChoose, QWidget *page)
    : QWidget(page)
    , m_state(state)
    , m_onChoose(std::move(onChoose))
    , m_panel(new QFrame(this))
    , m_list(new QListWidget(m_panel))
    , m_close(newPanelCloseButton(m_panel))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(u"episodeSheet"_s);
    m_panel->setObjectName(u"episodeSheetPanel"_s);
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(u"#episodeSheetPanel { background: rgba(0, 0, 0, 128); }"
                           "QLabel { color: white; font-size: 16px; background: transparent; }"
                           "QListWidget { background: transparent; border: none; }"_s);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(20, 16, 20, 8);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(m_panel);
    title->setTextFormat(Qt::PlainText);
    header->addWidget(title);
    header->addStretch();
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
    header->addWidget(m_close);
    column->addLayout(header);
    m_list->setItemDelegate(new EpisodeRowDelegate(m_list));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The highlighted row is the one playing, not one the user selected, so the list's own
    // selection is off.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row < 0 || row >= int(m_videos.size()))
            return;
        // Copied so that the callback's argument does not depend on the sheet. close() runs
        // closeEvent at once but only schedules the deletion, so m_onChoose can still be called
        // after it.
        const PlayerItem video = m_videos[std::size_t(row)];
        close();
        m_onChoose(row, video);
    });
    // The sheet stays open while the player moves on (the end of an episode,
    // previous or next): the marked row follows it.
    connect(&state, &PlayerKitState::itemOpened, this, &EpisodeSheet::markPlaying);
    bindTexts(this, [this, title] {
        title->setText(t().mine().playlist());
        m_close->setToolTip(t().login().back());
    });
    closeOnBackKeys(this, [this] { close(); });
    // The order counts from here: place gives the panel the geometry that blurBehind copies, and
    // the picture is ready before the first paint. A child added to a page already on screen stays
    // hidden until show is called.
    fill();
    page->installEventFilter(this);
    place();
    blurBehind();
    show();
    raise();
    m_list->setFocus();
}

QStringList EpisodeSheet::markedRows() const
{
    QStringList marked;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(kMarkedRole).toBool())
            marked << m_list->item(row)->text();
    }
    return marked;
}

// Runs once, from the constructor, and adds one row for each video, so a row number is also an
// index into m_videos.
void EpisodeSheet::fill()
{
    m_videos = m_state.playerSdk().videoItems();
    const QIcon loading = episodeThumbnailIcon(QImage());
    // Counted in device pixels, so that pictures stay sharp on scaled screens: a size of 48 at a
    // ratio of 2 asks for 96.
    const QSize pixels = QSize(kEpisodeThumbnailSize, kEpisodeThumbnailSize) * devicePixelRatio();
    for (int row = 0; row < int(m_videos.size()); ++row) {
        const PlayerItem &video = m_videos[std::size_t(row)];
        m_list->addItem(new QListWidgetItem(loading, PlayerSdk::itemTitle(video)));
        // The row keeps the default icon when the picture cannot be had; the
        // load ends with the sheet.
        if (const std::optional<ImageRequest> source = episodeThumbnailSource(video, pixels)) {
            ImageCache::instance().request(*source, this, [this, row](const QImage &picture) {
                if (!picture.isNull() && row < m_list->count())
                    m_list->item(row)->setIcon(episodeThumbnailIcon(picture));
            });
        }
    }
    markPlaying();
}

// Rows are compared by value, so an item that is in the playlist twice is marked twice. With no
// current item, every mark is cleared.
void EpisodeSheet::markPlaying()
{
    const std::optional<PlayerItem> playing = m_state.playerSdk().currentItem();
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setData(kMarkedRole, playing && m_videos[std::size_t(row)] == *playing);
}

// The sheet sits at the page's origin, so the panel's geometry reads the same in page coordinates,
// which blurBehind relies on.
void EpisodeSheet::place()
{
    const QWidget *page = parentWidget();
    setGeometry(page->rect());
    m_panel->setGeometry(0, height() - kHeight, width(), kHeight);
}

// What the page shows under the panel, the sheet left out: the page's own
// background, then the views below the sheet, bottom first.
void EpisodeSheet::blurBehind()
{
    QWidget *page = parentWidget();
    const QRect behind = m_panel->geometry();
    // Noted before the empty case returns, since paintEvent compares it with the panel to tell
    // whether the picture is current.
    m_blurredArea = behind;
    if (behind.isEmpty()) {
        m_blurredBehind = QImage();
        return;
    }
    // Allocated in device pixels; with the ratio set on the image, the painter below works in the
    // same logical coordinates as the widgets.
    QImage picture(behind.size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // Leaving out DrawChildren paints the page alone. The loop adds its children one at a time and
    // so can stop before the sheet, which would otherwise appear in its own background.
    page->render(&painter, QPoint(), QRegion(behind), QWidget::DrawWindowBackground);
    for (QObject *child : page->children()) {
        if (child == this)
            break;
        auto *view = qobject_cast<QWidget *>(child);
        if (!view || view->isWindow() || !view->isVisible())
            continue;
        const QRect shown = view->geometry() & behind;
        // The target is relative to the panel and the source to the view. With the panel at (0,
        // 400) and a view of 200 by 200 at (100, 300), the shared part starts at (100, 400): it is
        // drawn at (100, 0) and read from (0, 100) in the view.
        if (!shown.isEmpty())
            view->render(&painter, shown.topLeft() - behind.topLeft(), QRegion(shown.translated(-view->pos())));
    }
    // Painting has to end before the image is read for the blur.
    painter.end();
    m_blurredBehind = blurredCopy(picture, kBehindBlur);
    update();
}

// The page is told of its new size after this sheet, and lays out its views
// then: the picture is taken on the next turn of the event loop, once they
// stand where they are shown.
void EpisodeSheet::blurBehindAfterLayout()
{
    // Several resizes before the next turn of the event loop share one picture.
    if (m_blurQueued)
        return;
    m_blurQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared first, so a resize during the rendering can queue another picture.
        m_blurQueued = false;
        blurBehind();
    }, Qt::QueuedConnection);
}

void EpisodeSheet::paintEvent(QPaintEvent *)
{
    // Until the new picture is taken the page shows through, never a piece of
    // the old picture stretched.
    if (m_blurredArea != m_panel->geometry())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Painted by the sheet and so beneath the panel, whose half-transparent black then darkens it.
    // A null picture, kept for an empty panel, draws nothing.
    painter.drawImage(m_panel->geometry(), m_blurredBehind);
}

void EpisodeSheet::mousePressEvent(QMouseEvent *event)
{
    // Above the sheet: the page behind is not reached, the sheet closes.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

// The close button, a chosen row, a press above the panel and the back keys all call close() and
// so end here. The signal goes out last, while the sheet still exists, because its deletion is
// deferred.
void EpisodeSheet::closeEvent(QCloseEvent *event)
{
    m_state.autoHideControlBar = true;
    m_state.setShowControlBar(true);
    QWidget::closeEvent(event);
    emit closed();
}

bool EpisodeSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // Moving the panel right away makes its geometry differ from m_blurredArea, which keeps
        // the old picture from being painted while the new one is pending.
        place();
        blurBehindAfterLayout();
    }
    return QWidget::eventFilter(watched, event);
}
