/*
 * Paints the account's picture as a circle over the backdrop, or a smaller grey disc with the
 * default picture while there is none.
 */
#include "nas_pc/pages/cloud/widget/cloud_avatar.h"

#include "nas_core/widget/load_asset_image.h"

#include <QPainter>

CloudAvatar::CloudAvatar(QWidget *parent)
    : AvatarImage(kSize, kSize / 2.0, parent)
{
}

void CloudAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawAsset(painter, rect(), QStringLiteral("cloud/icon_avatar_bg"));
    if (!picture().isNull()) {
        paintAvatar(painter, rect(), kSize / 2.0, picture());
        return;
    }
    // Centres the disc: (52 - 42) / 2 leaves 5 px on each side.
    const int inset = (kSize - kPlaceholderSize) / 2;
    const QRect placeholder = rect().adjusted(inset, inset, -inset, -inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF2, 0xF3, 0xF5));
    painter.drawEllipse(placeholder);
    // The null image asks for the default picture.
    paintAvatar(painter, placeholder, kPlaceholderSize / 2.0, QImage());
}
