/*
 * Puts a page on a window for a shot: show adds one and reveals the window, showPage replaces it.
 */
#include "nas_core/tools/shot_stage.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/tools/screenshot_support.h"

#include <QVBoxLayout>

ShotStage::ShotStage()
    : layout(new QVBoxLayout(&window))
    , host(new DialogHost(&window))
{
    window.resize(shotSizes().front());
    layout->setContentsMargins(0, 0, 0, 0);
}

ShotStage::ShotStage(QWidget *page)
    : ShotStage()
{
    show(page);
}

void ShotStage::show(QWidget *page)
{
    layout->addWidget(page);
    window.show();
}

void ShotStage::showPage(QWidget *page, int ms)
{
    // takeAt hands over only the item, so the page is deleted too, before the item that leads to
    // it.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(page);
    settle(ms);
}
