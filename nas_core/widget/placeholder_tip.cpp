/*
 * Shows a line edit's whole placeholder as a tooltip when it does not fit. An event filter on the
 * edit catches tooltip events and measures the placeholder at that moment, so later changes of
 * hint, font or width count.
 */
#include "nas_core/widget/placeholder_tip.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace {

// The horizontal room QLineEdit leaves between its contents and its text.
constexpr int kLineEditTextMargin = 2;

class PlaceholderTip : public QObject
{
public:
    // The edit is the parent, so the filter is deleted along with it.
    explicit PlaceholderTip(QLineEdit *edit)
        : QObject(edit)
    {
        edit->installEventFilter(this);
    }

    // The cast holds because the filter is installed on its line edit alone. Returning true keeps
    // the edit from handling the tooltip event itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (event->type() != QEvent::ToolTip || !edit->text().isEmpty() || !placeholderIsCut(edit))
            return false;
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), edit->placeholderText(), edit);
        return true;
    }
};

} // namespace

bool placeholderIsCut(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // With contents 100 px wide and text margins of 6 at each side, 100 - 12 - 4 leaves 84, so an
    // 85 px placeholder is cut.
    const int room = contents.width() - margins.left() - margins.right() - 2 * kLineEditTextMargin;
    return edit->fontMetrics().horizontalAdvance(edit->placeholderText()) > room;
}

void tipWholePlaceholder(QLineEdit *edit)
{
    new PlaceholderTip(edit);
}
