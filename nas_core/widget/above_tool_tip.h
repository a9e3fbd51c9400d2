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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAbove();

    QWidget *m_anchor;
    std::function<int(int)> m_width;
};
