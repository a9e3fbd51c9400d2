/*
 * Builds a borderless image button, a fixed square the size of its icon, whose tooltip is a
 * callable rather than a string so that bindTexts can refresh the tooltip and the accessible name
 * together.
 */
#include "nas_pc/pages/download/download_tool_button.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/widget/above_tool_tip.h"
#include "nas_core/widget/load_asset_image.h"

#include <QToolButton>

QToolButton *newDownloadToolButton(QWidget *parent, const QString &name, const QString &image, int size,
                                   std::function<QString()> tooltip, std::function<void()> onTap)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(assetIcon(image));
    button->setIconSize({size, size});
    button->setFixedSize(size, size);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:0;}"));
    bindTexts(button, [button, tooltip = std::move(tooltip)] {
        button->setToolTip(tooltip());
        button->setAccessibleName(tooltip());
    });
    new AboveToolTip(button, AboveToolTip::oneLine(button));
    // The button is also the connection's context, so the stored action is dropped when the button
    // is destroyed.
    QObject::connect(button, &QToolButton::clicked, button, std::move(onTap));
    return button;
}
