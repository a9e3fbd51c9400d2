#pragma once

#include <QWidget>

class QVariantAnimation;

// One line of white text at size 12: scrolling sideways (50 pixels a second,
// 50 pixels between two passes, starting 20 pixels in, 9 pixels of space
// above) or cut with an ellipsis.
class MarqueeText : public QWidget
{
    Q_OBJECT

public:
    MarqueeText(const QString &text, bool scrolls, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString m_text;
    bool m_scrolls;
    qreal m_offset = 0;
    QVariantAnimation *m_scroll = nullptr;
};
