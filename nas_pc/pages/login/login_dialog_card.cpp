/*
 * Builds the card that the sign-in dialogs share: a fixed size, and a header row as the first
 * entry of its column. The card comes back without a parent, so the caller must give it one and
 * then add its own rows below the header.
 */
#include "nas_pc/pages/login/login_dialog_card.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widget/load_asset_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

DialogCard *newLoginDialogCard(int width, int height, const QString &title, const QString &tag)
{
    auto *card = new DialogCard(width);
    card->setFixedHeight(height);
    auto *header = new QHBoxLayout;
    QLabel *titleLabel = plainLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("loginDialogTitle"));
    // Bold rather than semi-bold: the Chinese face has no semi-bold and would show regular.
    titleLabel->setStyleSheet(QStringLiteral("font-size:18px;font-weight:700;color:#2D2B2B;"));
    header->addWidget(titleLabel, 1);
    auto *close = new QToolButton(card);
    close->setObjectName(QStringLiteral("closeDialog"));
    close->setIcon(assetIcon(QStringLiteral("login/icon_close_forgot_pwd")));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // Holds a copy of the tag, as the click comes after the call has returned; with the card as
    // context, the connection ends when the card goes.
    QObject::connect(close, &QToolButton::clicked, card, [tag] {
        if (DialogHost *host = DialogHost::instance())
            host->dismiss(tag);
    });
    header->addWidget(close, 0, Qt::AlignTop);
    card->column()->addLayout(header);
    return card;
}
