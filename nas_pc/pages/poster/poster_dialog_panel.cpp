#include "nas_pc/pages/poster/poster_dialog_panel.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/poster/poster_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr qreal kPosterDialogRadius = 12;

} // namespace

PosterDialogPanel::PosterDialogPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

QSize PosterDialogPanel::sizeHint() const
{
    if (!parentWidget())
        return QWidget::sizeHint();
    return parentWidget()->size().shrunkBy(kWindowMargins).expandedTo(minimumSizeHint());
}

void PosterDialogPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), kPosterDialogRadius, kPosterDialogRadius);
    painter.fillPath(panel, QColor::fromRgba(PosterStyle::kDialog));
}

void showPosterLoading()
{
    if (DialogHost *host = DialogHost::instance())
        host->showLoading();
}

void closePosterLoading()
{
    if (DialogHost *host = DialogHost::instance(); host && host->isLoading())
        host->dismiss();
}

QAbstractButton *posterDialogCloseButton(QWidget *parent)
{
    auto *close = new QToolButton(parent);
    close->setObjectName(QStringLiteral("close"));
    close->setIcon(assetIcon(QStringLiteral("login/icon_close_forgot_pwd"), QColor::fromRgba(PosterStyle::kText)));
    close->setIconSize(QSize(20, 20));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:4px;}"));
    return close;
}
