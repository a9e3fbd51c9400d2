/*
 * Draws a button whose colours, icon and label are set again as the pointer enters and leaves.
 * Once setLabel has been called, m_label keeps the whole label while the button's own text holds
 * only what fits. Size hints are therefore computed from m_label, and showLabel fits the text
 * again after a resize, a hover change or a new label.
 */
#include "nas_core/widget/hover_fill_button.h"

#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/max_lines_label.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace {

// Two lines fill the buttons' height.
constexpr int kLabelLines = 2;

} // namespace

HoverFillButton::Look HoverFillButton::outlined()
{
    return {Qt::white, QColor::fromRgb(AppTheme::kPrimary), QColor::fromRgb(AppTheme::kPrimary)};
}

HoverFillButton::Look HoverFillButton::light()
{
    return {QColor(0xEC, 0xF3, 0xFF), QColor(0xC6, 0xDB, 0xFD), QColor::fromRgb(AppTheme::kPrimary)};
}

HoverFillButton::HoverFillButton(const QString &icon, Look look, std::function<void()> onTap, QWidget *parent)
    : QPushButton(parent)
    , m_icon(icon)
    , m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setIconSize({20, 20});
    // onTap is called unchecked, so callers must pass a callable one.
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    showHover(false);
}

void HoverFillButton::setLabel(const QString &label)
{
    m_label = label;
    m_elides = true;
    // Preferred lets a layout shrink the button below its size hint, down to minimumSizeHint; a
    // push button's default policy would not.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    showLabel();
    updateGeometry();
}

int HoverFillButton::chromeWidth() const
{
    // The padding and font come from the style sheet, which counts only after polishing.
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    // As the button measures itself: the icon and its gap to the label.
    const QSize contents(option.icon.isNull() ? 0 : option.iconSize.width() + 4, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this).width();
}

QSize HoverFillButton::sizeHint() const
{
    if (!m_elides)
        return QPushButton::sizeHint();
    // Measured in the style sheet's font: polished first.
    const int chrome = chromeWidth();
    // The base hint measures the text on show, which may already be cut. Its width is replaced
    // with the whole label's, so that a shortened button still asks for the room to grow back.
    QSize hint = QPushButton::sizeHint();
    // Whole pixels enough for the label's fractional width, as the eliding measures it.
    hint.setWidth(chrome + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_label))));
    return hint;
}

QSize HoverFillButton::minimumSizeHint() const
{
    if (!m_elides)
        return QPushButton::minimumSizeHint();
    // Leaves no width for the label, so a tight row can squeeze the button to its icon.
    return {chromeWidth(), QPushButton::minimumSizeHint().height()};
}

void HoverFillButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    if (m_elides)
        showLabel();
}

int HoverFillButton::wholeLabelWidth(int lines) const
{
    // Measured in the style sheet's font: polished first.
    const int chrome = chromeWidth();
    return chrome + MaxLinesLabel::leastWidth(m_label, font(), lines);
}

void HoverFillButton::showLabel()
{
    const int room = std::max(width() - chromeWidth(), 0);
    // Wrapping is chosen only when one line is too narrow and two are enough. With 40 of chrome
    // and a label 100 wide, a button of 140 shows one line; at 110 the room is 70, and the label
    // wraps if its lines fit that, else it is elided.
    const bool wraps = room < QFontMetricsF(font()).horizontalAdvance(m_label)
                       && MaxLinesLabel::fits(m_label, font(), room, kLabelLines);
    const QString shown = wraps ? MaxLinesLabel::linesOf(m_label, font(), room, kLabelLines).join(u'\n')
                                : fontMetrics().elidedText(m_label, Qt::ElideRight, room);
    // An ellipsis alone says nothing: the icon stands alone then.
    QPushButton::setText(shown == QStringLiteral("…") ? QString() : shown);
    setToolTip(wraps || shown == m_label ? QString() : m_label);
}

void HoverFillButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    showHover(true);
}

void HoverFillButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    showHover(false);
}

void HoverFillButton::showHover(bool hovered)
{
    const QColor primary = QColor::fromRgb(AppTheme::kPrimary);
    const QColor background = hovered ? primary : m_look.background;
    const QColor border = hovered ? primary : m_look.border;
    const QColor text = hovered ? QColor(Qt::white) : m_look.text;
    setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:4px;color:%3;"
                                 "font-size:14px;padding:0 8px;}")
                      .arg(background.name(), border.name(), text.name()));
    // A style sheet colour does not reach the icon's pixels, so the icon is made anew in the text
    // colour.
    if (!m_icon.isEmpty())
        setIcon(assetIcon(m_icon, text));
    if (m_elides)
        showLabel();
}
