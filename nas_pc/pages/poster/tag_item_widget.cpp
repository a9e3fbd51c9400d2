/*
 * Draws the entries of the filter panels and handles a tap on a tag. Painting and the tooltip both
 * ask the same wrapping helper whether the text fits, so the tooltip appears just when the text is
 * cut short. A tapped tag records its index in the shared controller, closes the panels and then
 * hands its name to the callback it was given.
 */
#include "nas_pc/pages/poster/tag_item_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_pc/pages/poster/filter_panels.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_pc/pages/poster/poster_tag_images.h"
#include "nas_pc/pages/poster/poster_wall_sdk.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace {

constexpr int kMaxLines = 2;

// `text` broken between words into lines of at most `width`, when it fits in
// two of them; nothing when a word is wider or it takes more lines.
QStringList wrappedLines(const QString &text, const QFont &font, int width)
{
    // Lays the text out without drawing it, so the caller can choose between wrapped lines and one
    // shortened line before painting.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    bool fits = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && fits; line = layout.createLine()) {
        // The width has to be set before the line is measured and before the next one is created,
        // because it decides where the next line starts.
        line.setLineWidth(width);
        // The size is checked before the line is added, so a third line finds two stored and
        // fails. With word wrap a single word wider than the box is not broken, and its natural
        // width exceeds the limit.
        fits = line.naturalTextWidth() <= width && lines.size() < kMaxLines;
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return fits ? lines : QStringList();
}

} // namespace

FilterEntry::FilterEntry(std::function<QString()> text, QSize size, QWidget *parent)
    : HoverTile(parent)
    , m_text(std::move(text))
{
    setFixedSize(size);
    // The text is a function and not a fixed string, so the accessible name and the painting ask
    // for the current wording each time.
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
    // The frame's pen is 2 pixels wide and centred on the outline; the inset of 1 keeps its outer
    // half inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (highlighted()) {
        painter.setPen(QPen(QColor::fromRgba(PosterStyle::kAccent), 2));
        painter.setBrush(QColor(255, 255, 255, 26));
        painter.drawRoundedRect(box, 8, 8);
    }
    painter.setPen(QColor::fromRgba(PosterStyle::kText));
    const QStringList lines = wrappedLines(m_text(), font(), textWidth());
    if (lines.isEmpty()) {
        painter.drawText(box, Qt::AlignCenter, fontMetrics().elidedText(m_text(), Qt::ElideRight, textWidth()));
        return;
    }
    const int lineHeight = fontMetrics().lineSpacing();
    // Centres the block of lines vertically: with a spacing of 20, two lines start 20 above the
    // centre and one line starts 10 above it.
    QRectF line(box.left(), box.center().y() - lineHeight * lines.size() / 2.0, box.width(), lineHeight);
    for (const QString &text : lines) {
        painter.drawText(line, Qt::AlignCenter, text);
        line.translate(0, lineHeight);
    }
}

bool FilterEntry::event(QEvent *event)
{
    // A text that shows only cut short shows whole as a tooltip.
    if (event->type() == QEvent::ToolTip) {
        const QString text = m_text();
        if (wrappedLines(text, font(), textWidth()).isEmpty())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text, this);
        else
            QToolTip::hideText();
        // The tooltip event is handled in both cases and does not reach the base class.
        return true;
    }
    return HoverTile::event(event);
}

int FilterEntry::textWidth() const
{
    // Leaves 5 pixels free on each side of the centred text.
    return width() - 10;
}

// The base class is initialised before the members, so the name is read from the tag before the
// tag is moved into its member.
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
            // Leaving the entry also emits the signal; the callback is run on entering only.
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
    // Name and callback are local copies, so nothing after the panels are dismissed reads a member
    // of this entry, even if closing them deletes it.
    const QString name = m_tag.name();
    if (DialogHost *host = DialogHost::of(this)) {
        host->dismiss(DialogImageQualityWidget::kTag);
        host->dismiss(DialogTagListWidget::kTag);
    }
    onChoose(name);
}
