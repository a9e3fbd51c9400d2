#pragma once

// One folder of the add-folder dialog: its icon and name on one line, framed
// while the pointer is over it. A name too long for the line is cut; under
// the pointer a name of more than 25 characters scrolls instead. A tap moves
// the dialog's folder into it.
#include "nas_pc/pages/poster/hover_tile.h"
#include "nas_sdk/struct/file_item.h"

#include <functional>

class PosterWallSdk;
class QVariantAnimation;

class DialogFileItemWidget : public HoverTile
{
    Q_OBJECT

public:
    static constexpr int kScrollingNameLength = 25;

    // `onOpen` takes the opened folder's path.
    DialogFileItemWidget(PosterWallSdk &sdk, SdkFileItem item, std::function<void(QString)> onOpen,
                         QWidget *parent = nullptr);

    const SdkFileItem &item() const { return m_item; }
    bool isScrolling() const;

    QSize sizeHint() const override { return {260, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void open();
    QRect textArea() const;

    PosterWallSdk &m_sdk;
    SdkFileItem m_item;
    std::function<void(QString)> m_onOpen;
    QVariantAnimation *m_scroll;
    qreal m_offset = 0;
};
