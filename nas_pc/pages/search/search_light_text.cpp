/*
 * Cuts a name into plain and highlighted pieces and draws them side by side. Matching runs on
 * lower-cased code points, while the cuts are made in the original text through a table of
 * offsets, so the pieces joined in order give the name again. Drawing measures with the painter's
 * current font, which the caller therefore sets first.
 */
#include "nas_pc/pages/search/search_light_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

namespace {

// The letters of a text, each lower-cased on its own, with where each starts
// in the text: a letter whose lower case is longer (İ) keeps one place.
struct FoldedText
{
    QList<char32_t> letters;
    QList<qsizetype> starts; // UTF-16 offset of each letter, then the text's length

    explicit FoldedText(const QString &text)
    {
        for (qsizetype i = 0; i < text.size();) {
            starts.append(i);
            char32_t letter = text.at(i).unicode();
            // A surrogate without its partner counts as a letter of its own, so broken text is
            // still walked to its end.
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                letter = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                i += 2;
            } else {
                ++i;
            }
            letters.append(QChar::toLower(letter));
        }
        // The extra entry lets a match on the last letter look up its end like any other: "😀a"
        // gives the starts 0, 2, 3.
        starts.append(text.size());
    }

    bool matchesAt(qsizetype at, const FoldedText &keyword) const
    {
        if (at + keyword.letters.size() > letters.size())
            return false;
        for (qsizetype k = 0; k < keyword.letters.size(); ++k) {
            if (letters[at + k] != keyword.letters[k])
                return false;
        }
        return true;
    }
};

} // namespace

QList<HighlightPiece> highlightPieces(const QString &text, const QString &keyword)
{
    // An empty keyword would match everywhere with length 0, and the loop below would not move on.
    if (keyword.isEmpty())
        return {{text, false}};
    const FoldedText folded(text);
    const FoldedText word(keyword);
    QList<HighlightPiece> pieces;
    qsizetype plainFrom = 0; // letter index where the current plain run starts
    for (qsizetype at = 0; at < folded.letters.size();) {
        if (!folded.matchesAt(at, word)) {
            ++at;
            continue;
        }
        if (at > plainFrom)
            pieces.append({text.mid(folded.starts[plainFrom], folded.starts[at] - folded.starts[plainFrom]), false});
        const qsizetype end = at + word.letters.size();
        pieces.append({text.mid(folded.starts[at], folded.starts[end] - folded.starts[at]), true});
        // Going on behind the match rules out overlaps: "aaa" with "aa" gives "aa" highlighted,
        // then a plain "a".
        at = end;
        plainFrom = at;
    }
    if (plainFrom < folded.letters.size())
        pieces.append({text.mid(folded.starts[plainFrom]), false});
    return pieces;
}

int drawHighlighted(QPainter &painter, const QRect &rect, const QList<HighlightPiece> &pieces, QColor normal,
                    QColor highlight)
{
    const QFontMetrics metrics(painter.font());
    int x = rect.left();
    for (const HighlightPiece &piece : pieces) {
        const int room = rect.right() + 1 - x;
        if (room <= 0)
            break;
        const int width = metrics.horizontalAdvance(piece.text);
        const QString shown = width <= room ? piece.text : metrics.elidedText(piece.text, Qt::ElideRight, room);
        painter.setPen(piece.highlighted ? highlight : normal);
        painter.drawText(QRect(x, rect.top(), room, rect.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         shown);
        x += metrics.horizontalAdvance(shown);
        // Once a piece was cut nothing may follow it, even if the shortened text left a few pixels
        // free.
        if (width > room)
            break;
    }
    return x - rect.left();
}
