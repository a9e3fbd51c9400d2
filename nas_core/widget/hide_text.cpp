/*
 * Shortens a text to a number of lines and puts a link behind the cut. The binding in the
 * constructor asks fittingPrefix for the part to show, and fittingPrefix measures candidates
 * through fits. A result equal to the text means that nothing was cut, so no link is added.
 */
#include "nas_core/widget/hide_text.h"

#include "nas_core/language/retranslate.h"

#include <QTextLayout>

namespace {

bool fits(const QString &text, const QFont &font, int width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where this line ends and the next createLine starts; it has to be set
        // before going on.
        line.setLineWidth(width);
        if (++lines > maxLines) {
            layout.endLayout();
            return false;
        }
    }
    layout.endLayout();
    return true;
}

} // namespace

HideText::HideText(const QString &text, const TextStyle &style, std::function<QString()> trailingLabel,
                   std::function<void()> onTrailingTap, int maxLines, QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    setContentsMargins(0, 10, 0, 0);
    // The style goes on before the texts are bound, because the binding measures with font().
    style.applyTo(this);
    bindTexts(this, [this, text, trailingLabel = std::move(trailingLabel), maxLines] {
        const QString trailing = trailingLabel();
        const QString prefix = fittingPrefix(text, trailing, font(), kLayoutWidth, maxLines);
        if (prefix == text) {
            setTextFormat(Qt::PlainText);
            setText(text);
            return;
        }
        setTextFormat(Qt::RichText);
        // Both parts are escaped, so a "<" in them shows as typed and the link stays the only
        // markup.
        setText(prefix.toHtmlEscaped() + QStringLiteral("...<a href=\"more\">") + trailing.toHtmlEscaped()
                + QStringLiteral("</a>"));
    });
    connect(this, &QLabel::linkActivated, this, [onTrailingTap = std::move(onTrailingTap)] {
        if (onTrailingTap)
            onTrailingTap();
    });
}

QString HideText::fittingPrefix(const QString &text, const QString &trailingLabel, const QFont &font, int width,
                                int maxLines)
{
    if (fits(text, font, width, maxLines))
        return text;
    const QString tail = QStringLiteral("...") + trailingLabel;
    qsizetype length = 0;
    qsizetype step = 1;
    // The step doubles after a fit and halves after a miss; a miss at step 1 proves that one more
    // character is too many. If 5 characters fit, the lengths tried are 1, 3, 7, 5, 9, 7 and 6,
    // and 5 remains.
    while (true) {
        const qsizetype tried = length + step;
        if (tried <= text.size() && fits(text.left(tried) + tail, font, width, maxLines)) {
            length = tried;
            step *= 2;
        } else if (step == 1) {
            break;
        } else {
            step /= 2;
        }
    }
    return text.left(length);
}
