#pragma once

#include <QLabel>

// A plain text that wraps its words over at most `maxLines` lines: a longer
// text ends its last line in "…" and shows the whole text as its tooltip.
class MaxLinesLabel : public QLabel
{
    Q_OBJECT

public:
    MaxLinesLabel(const QString &text, int maxLines, QWidget *parent = nullptr);

    // The lines shown at the label's width.
    QStringList shownLines() const;
    bool isElided() const;

    // The lines of `text` in `font` at `width`: at most `maxLines`, the last
    // ending in "…" when the text goes on.
    static QStringList linesOf(const QString &text, const QFont &font, int width, int maxLines);
    // Whether `text` shows whole in `maxLines` lines of `width`.
    static bool fits(const QString &text, const QFont &font, int width, int maxLines);
    // The least width at which `text` shows whole in `maxLines` lines.
    static int leastWidth(const QString &text, const QFont &font, int maxLines);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_maxLines;
};
