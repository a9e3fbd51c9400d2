/*
 * Lays out one fact as an icon with a title line over a value line that is cut when too long.
 * setTitle and setValue may be called again at any time to refresh the texts.
 */
#include "nas_pc/pages/widgets/file_detail_item.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/widget/elided_label.h"
#include "nas_core/widget/load_asset_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FileDetailItem::FileDetailItem(const QString &icon, QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(40);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new LoadAssetImage(icon, 28, 28, ImageFormat::png, {}, this), 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    m_title = plainLabel(QString(), this);
    get2B2929Style(16).applyTo(m_title);
    m_value = new ElidedLabel(this);
    m_value->setTextFormat(Qt::PlainText);
    get909399Style(12).applyTo(m_value);
    lines->addWidget(m_title);
    lines->addWidget(m_value);
    row->addLayout(lines, 1);
}

void FileDetailItem::setTitle(const QString &title)
{
    m_title->setText(title);
}

void FileDetailItem::setValue(const QString &value, const QString &tooltip)
{
    m_value->setText(value);
    // An empty tooltip leaves one given earlier in place.
    if (tooltip.isEmpty())
        return;
    // True for the first tip alone: later calls find toolTip() set and replace just its text, so a
    // cell refreshed many times keeps a single AboveToolTip.
    if (toolTip().isEmpty()) {
        // The cell's tip shows the whole value above the cell; the cut value's own tip under the pointer stays closed.
        m_value->setAttribute(Qt::WA_TransparentForMouseEvents);
        new AboveToolTip(this, AboveToolTip::oneLine(this));
    }
    setToolTip(tooltip);
}
