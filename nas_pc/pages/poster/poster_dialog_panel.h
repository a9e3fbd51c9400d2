#pragma once

// The poster wall's dialog panel: dark, with rounded corners, filling the
// window but for a fixed margin on every side.
#include <QMargins>
#include <QWidget>

class QAbstractButton;

class PosterDialogPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr QMargins kWindowMargins{279, 144, 279, 144};

    explicit PosterDialogPanel(QWidget *parent = nullptr);

    // The room the dialog layer leaves inside the margins.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The window's loading overlay, without text; closing it leaves the dialogs.
void showPosterLoading();
void closePosterLoading();

// The white close icon at the end of a panel's title line.
QAbstractButton *posterDialogCloseButton(QWidget *parent);
