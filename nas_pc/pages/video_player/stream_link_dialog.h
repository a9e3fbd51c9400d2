#pragma once

// The note that the video's stream link was copied: a white box with the
// copied mark, the text and OK.
#include <QFrame>

class DialogPlayerStreamLinkWidget : public QFrame
{
    Q_OBJECT

public:
    explicit DialogPlayerStreamLinkWidget(QWidget *parent = nullptr);

    // Shows it over the window of `context`, closed by OK, its close icon or the host.
    static void show(const QWidget *context);
};
