#pragma once

#include <QLabel>

// A one-line label that gives way when its layout is short of room: it then
// ends its text in "…" and shows the whole text as its tooltip. Word-wrapped
// and multi-line texts are shown as a plain label shows them.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    // The text is cut to fit the label's width.
    bool isElided() const;
    // What the label shows: the text, or its start and "…".
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool canElide() const;
};
