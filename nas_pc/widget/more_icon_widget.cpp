/*
 * Shows an icon button that opens a new MineMenuWidget through the dialog host found from the
 * button. Its accessible name and tooltip follow the language.
 */
#include "nas_pc/widget/more_icon_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/mine/mine_menu_widget.h"

MoreIconWidget::MoreIconWidget(QWidget *parent)
    : QToolButton(parent)
{
    setIcon(assetIcon(QStringLiteral("menu/icon_mine_more")));
    setIconSize(QSize(22, 22));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:2px;}"));
    connect(this, &QToolButton::clicked, this, &MoreIconWidget::openAccountMenu);
    // The button shows only an icon, so this name is its only text, for screen readers and on
    // hover.
    bindTexts(this, [this] {
        const QString name = nas_file_manager::i18n::t().mine().account();
        setAccessibleName(name);
        setToolTip(name);
    });
}

void MoreIconWidget::openAccountMenu()
{
    DialogHost *host = DialogHost::of(this);
    if (!host)
        return;
    // A fresh menu for each click, handed to the host without a parent.
    host->showAttached(this, new MineMenuWidget, {.tag = kTag, .placement = AttachPlacement::aboveStart});
}
