#pragma once

// The dark band along the top of the viewer, between the picture and the
// title and buttons: it fades from translucent black to nothing, so that the
// white title and close button read over bright pictures. Clicks and the
// wheel go through to the picture.
#include <QWidget>

class ViewerTopScrim : public QWidget
{
public:
    explicit ViewerTopScrim(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
