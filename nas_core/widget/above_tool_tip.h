#pragma once

#include <QLabel>

#include <functional>

// Shows the tooltip of `anchor` above it, centred on it and kept inside its
// window, in place of Qt's own tip, which opens under the pointer as wide as
// its longest line: `width` gives the tip's width for the width of the
// anchor's window, and longer lines wrap.
class AboveToolTip : public QLabel
{
    Q_OBJECT

public:
    AboveToolTip(QWidget *anchor, std::function<int(int windowWidth)> width);

    // The width of a tip that holds the anchor's tooltip on one line, at most
    // the window's.
    static std::function<int(int windowWidth)> oneLine(const QWidget *anchor);

    // For an anchor that paints parts with tips of their own, such as an item
    // view's viewport: its tooltip events go on to its own handler, which
    // shows the tip of the part under the pointer with showAbove(). One line
    // wide, at most the window's.
    static AboveToolTip *forParts(QWidget *anchor);

    // Shows `text` above `part`, a rectangle of the anchor, until the pointer
    // leaves that part.
    void showAbove(const QRect &part, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_anchor;
    std::function<int(int)> m_width;
    bool m_forParts = false;
    QRect m_part;
};
