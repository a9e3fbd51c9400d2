#pragma once

// The dark rounded panel of the poster wall's source dialogs: a title with a
// close icon over the content; it fills the window but for a margin at the
// sides and at the top and bottom.
#include "nas_core/dialog/dialog_host.h"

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

    // `tag`: the tag the dialog is shown under, by which it closes itself.
    explicit PosterDialogPanel(QString tag, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    const QString &tag() const { return m_tag; }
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
    QHBoxLayout *m_titleRow;
    QLabel *m_title;
    QToolButton *m_close;
    QVBoxLayout *m_column;
};

// A section heading of a panel, in dim white.
QLabel *posterPanelSection(QWidget *parent);
