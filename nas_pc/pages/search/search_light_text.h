#pragma once

// A name with every occurrence of the search keyword highlighted. The name
// is plain text, drawn as it is: nothing in it is read as markup.
#include <QColor>
#include <QList>
#include <QString>

class QPainter;
class QRect;

struct HighlightPiece
{
    QString text;
    bool highlighted = false;

    bool operator==(const HighlightPiece &) const = default;
};

// The pieces of `text`: every occurrence of `keyword` from left to right,
// without overlap, matched ignoring case letter by letter (so that cutting
// stays inside the text); every piece shows the name's own letters.
QList<HighlightPiece> highlightPieces(const QString &text, const QString &keyword);

// Draws the pieces in one line at the left of `rect`, cut with "…" where
// they do not fit; gives the width drawn.
int drawHighlighted(QPainter &painter, const QRect &rect, const QList<HighlightPiece> &pieces, QColor normal,
                    QColor highlight);
