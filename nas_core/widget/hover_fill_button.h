#pragma once

// A page action button that fills with the primary blue and turns its icon
// and label white while the pointer is over it.
#include <QColor>
#include <QPushButton>

#include <functional>

class HoverFillButton : public QPushButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor background;   // at rest
        QColor border;       // at rest
        QColor text;         // at rest
    };
    // Outlined blue at rest.
    static Look outlined();
    // Light blue with a pale border at rest.
    static Look light();

    // `icon` is an asset name; none when empty.
    HoverFillButton(const QString &icon, Look look, std::function<void()> onTap, QWidget *parent = nullptr);

    // A label that gives way in a narrow row: onto a second line between
    // words, then cut with "…" (whole in the tooltip) down to the icon alone,
    // instead of pushing the row's buttons over one another.
    void setLabel(const QString &label);
    QString label() const { return m_label; }
    // The least width that shows the label whole on `lines` lines.
    int wholeLabelWidth(int lines) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showHover(bool hovered);
    void showLabel();
    // What the frame, the padding and the icon take beside the label.
    int chromeWidth() const;

    QString m_icon;
    Look m_look;
    QString m_label;
    bool m_elides = false;
};
