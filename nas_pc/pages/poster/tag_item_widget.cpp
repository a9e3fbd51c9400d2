#include "nas_pc/pages/poster/tag_item_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_pc/pages/poster/filter_panels.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_tag_images.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"

#include <QPainter>

FilterEntry::FilterEntry(std::function<QString()> text, QSize size, QWidget *parent)
    : HoverTile(parent)
    , m_text(std::move(text))
{
    setFixedSize(size);
    bindTexts(this, [this] {
        setAccessibleName(m_text());
        update();
    });
}

void FilterEntry::setHighlight(bool highlight)
{
    m_highlight = highlight;
    update();
}

void FilterEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (highlighted()) {
        painter.setPen(QPen(QColor::fromRgba(PosterStyle::kAccent), 2));
        painter.setBrush(QColor(255, 255, 255, 26));
        painter.drawRoundedRect(box, 8, 8);
    }
    painter.setPen(QColor::fromRgba(PosterStyle::kText));
    painter.drawText(box, Qt::AlignCenter, fontMetrics().elidedText(m_text(), Qt::ElideRight, int(box.width()) - 8));
}

TagItemWidget::TagItemWidget(PosterWallSdk &sdk, int index, SdkContentTagListData tag, std::function<void(QString)> onChoose,
                             std::function<void()> onHover, QWidget *parent)
    // A genre in the UI's language, as the main page's tiles show it; a
    // picture quality has no label and shows its name.
    : FilterEntry([name = tag.name()] { return poster::genreLabel(name); }, kSize, parent)
    , m_sdk(sdk)
    , m_index(index)
    , m_tag(std::move(tag))
    , m_onChoose(std::move(onChoose))
{
    if (onHover)
        connect(this, &HoverTile::hoverChanged, this, [onHover](bool hover) {
            if (hover)
                onHover();
        });
    connect(this, &HoverTile::clicked, this, &TagItemWidget::choose);
}

void TagItemWidget::choose()
{
    m_sdk.focusIndex = m_index;
    // The choice loads on after the panels are gone.
    const auto onChoose = m_onChoose;
    const QString name = m_tag.name();
    if (DialogHost *host = DialogHost::of(this)) {
        host->dismiss(DialogImageQualityWidget::kTag);
        host->dismiss(DialogTagListWidget::kTag);
    }
    onChoose(name);
}
