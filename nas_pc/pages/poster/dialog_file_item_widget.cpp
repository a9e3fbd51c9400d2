/*
 * Paints one folder row and turns a tap on it into a move of the controller's currentPath. A hover
 * change resets m_offset and, for a long name, starts an endless animation; each step stores a new
 * offset and repaints, and paintEvent shifts the name by it. The hover handler and paintEvent
 * compute the same span, and the two must agree or the loop shows a jump.
 */
#include "nas_pc/pages/poster/dialog_file_item_widget.h"

#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"
#include "nas_pc/pages/poster/scrape_folder_rules.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int kFolderIconSize = 24;
constexpr int kItemPadding = 12;
constexpr int kScrollGap = 48;          // between two passes of a scrolling name
constexpr double kScrollSpeed = 0.05;   // pixels per millisecond

} // namespace

DialogFileItemWidget::DialogFileItemWidget(PosterWallSdk &sdk, SdkFileItem item, std::function<void(QString)> onOpen,
                                           QWidget *parent)
    : HoverTile(parent)
    , m_sdk(sdk)
    , m_item(std::move(item))
    , m_onOpen(std::move(onOpen))
    , m_scroll(new QVariantAnimation(this))
{
    setMinimumHeight(44);
    setToolTip(m_item.fileName());
    m_scroll->setLoopCount(-1);
    connect(m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toReal();
        update();
    });
    connect(this, &HoverTile::hoverChanged, this, [this] {
        m_scroll->stop();
        m_offset = 0;
        if (isScrolling()) {
            // One pass moves the name by its width plus the gap: a name 200 pixels wide gives 200
            // + 48 = 248, covered in 248 / 0.05 = 4960 ms.
            const int span = fontMetrics().horizontalAdvance(m_item.fileName()) + kScrollGap;
            m_scroll->setStartValue(0.0);
            m_scroll->setEndValue(qreal(span));
            m_scroll->setDuration(int(span / kScrollSpeed));
            m_scroll->start();
        }
        update();
    });
    connect(this, &HoverTile::clicked, this, &DialogFileItemWidget::open);
}

// Goes by characters, not pixels: a name of 26 scrolls even where it would fit, and one of 25 is
// cut where it does not.
bool DialogFileItemWidget::isScrolling() const
{
    return isHover() && m_item.fileName().size() > kScrollingNameLength;
}

void DialogFileItemWidget::open()
{
    // Joined at the time of the tap, so currentPath must still be the folder whose entries are
    // listed.
    const QString path = poster::childFolderPath(m_sdk.currentPath, m_item.fileName());
    m_sdk.currentPath = path;
    if (m_onOpen)
        m_onOpen(path);
}

QRect DialogFileItemWidget::textArea() const
{
    // 12 + 24 + 10 = 46, which leaves 260 - 46 - 12 = 202 pixels for the name in a row 260 wide.
    const int left = kItemPadding + kFolderIconSize + 10;
    return QRect(left, 0, std::max(0, width() - left - kItemPadding), height());
}

void DialogFileItemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(isHighlighted() ? QPen(QColor::fromRgba(PosterStyle::kAccent), 1.5) : Qt::NoPen);
    painter.setBrush(QColor::fromRgba(PosterStyle::kButton));
    painter.drawRoundedRect(frame, 8, 8);
    const QRect icon(kItemPadding, (height() - kFolderIconSize) / 2, kFolderIconSize, kFolderIconSize);
    assetIcon(QStringLiteral("poster/icon_file_org")).paint(&painter, icon);

    const QRect area = textArea();
    painter.setClipRect(area);
    painter.setPen(QColor::fromRgba(PosterStyle::kText));
    const QString name = m_item.fileName();
    if (isScrolling()) {
        const int span = fontMetrics().horizontalAdvance(name) + kScrollGap;
        const QRect line = area.translated(-int(m_offset), 0);
        painter.drawText(line.adjusted(0, 0, span, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        // The second copy runs one span to the right: at the end of a pass it stands where the
        // first began, so the restart is not seen.
        painter.drawText(line.translated(span, 0).adjusted(0, 0, span, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        return;
    }
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(name, Qt::ElideRight, area.width()));
}
