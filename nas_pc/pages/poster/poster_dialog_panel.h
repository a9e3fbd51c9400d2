#pragma once

// The dark rounded panel of the poster wall's source dialogs: a title with a
// close icon over the content; it fills the window but for a margin at the
// sides and at the top and bottom.
#include "nas_core/dialog/dialog_host.h"
#include "nas_pc/pages/poster/hover_tile.h"

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

class PosterDialogPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kSideMargin = 279;
    static constexpr int kEndMargin = 144;

    enum class Heading { titled, none };

    // `tag`: the tag the dialog is shown under, by which it closes itself.
    // Without a heading, the content brings its own title lines.
    explicit PosterDialogPanel(QString tag, QWidget *parent = nullptr, Heading heading = Heading::titled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    const QString &tag() const { return m_tag; }
    // Null without a heading.
    QHBoxLayout *titleRow() const { return m_titleRow; }
    QLabel *title() const { return m_title; }
    QToolButton *closeIcon() const { return m_close; }
    // Under the title row.
    QVBoxLayout *column() const { return m_column; }

    // Closes the dialog on its host with `result`.
    void closeWith(DialogResult result);

signals:
    void closeTapped();

private:
    QString m_tag;
    QHBoxLayout *m_titleRow = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QVBoxLayout *m_column;
};

// An entry of a source dialog: an image and a text in a framed box that
// lights up under the pointer or the keyboard focus.
class PosterSourceEntry : public HoverTile
{
    Q_OBJECT

public:
    PosterSourceEntry(const QString &image, QWidget *parent = nullptr);

    QLabel *text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text;
};

// A section heading of a panel, in dim white.
QLabel *posterPanelSection(QWidget *parent);

// The window's loading overlay, without text; closing it leaves the dialogs.
void showPosterLoading();
void closePosterLoading();
