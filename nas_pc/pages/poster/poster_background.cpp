/*
 * Provides the shared look of the poster pages: a background painter and small factories for their
 * buttons and scroll areas. The painter maps one fixed picture size onto the widget, and the fit
 * decides whether the proportions may change. The factories hand the parent to what they create,
 * and leave texts and click handling to the caller.
 */
#include "nas_pc/pages/poster/poster_background.h"

#include "nas_core/router/navigator.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_pc/pages/poster/poster_style.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

void paintPosterBackground(QWidget *widget, BackgroundFit fit)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn once at its own size (kept), then scaled onto the widget.
    const QSizeF picture(1600, 900);
    // For a 1000 by 900 widget, stretch gives 1000 by 900, a scale of 0.625 across and 1 down.
    // Cover gives 1600 by 900 and a shift of -300, so 300 pixels are cut off at each side.
    const QSizeF target = fit == BackgroundFit::stretch
                              ? QSizeF(widget->size())
                              : picture.scaled(QSizeF(widget->size()), Qt::KeepAspectRatioByExpanding);
    // The shift is in widget pixels, so it has to come before the scale, which would otherwise
    // scale it too. With stretch it is zero.
    painter.translate((widget->width() - target.width()) / 2, (widget->height() - target.height()) / 2);
    painter.scale(target.width() / picture.width(), target.height() / picture.height());
    drawAsset(painter, QRect(QPoint(0, 0), picture.toSize()), QStringLiteral("poster/bg_one"));
}

QAbstractButton *backWidget(QWidget *parent)
{
    return new BackArrowButton(parent, QColor::fromRgba(PosterStyle::kText));
}

void goBackSoon(QWidget *page)
{
    // The page is the context object, so the queued call is dropped if the page is destroyed
    // first. The navigator is looked up on delivery, not now.
    QMetaObject::invokeMethod(page, [page] {
        if (Navigator *navigator = Navigator::of(page))
            navigator->pop();
    }, Qt::QueuedConnection);
}

QPushButton *allLink(QWidget *parent)
{
    auto *link = new QPushButton(parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setLayoutDirection(Qt::RightToLeft);
    link->setIcon(assetIcon(QStringLiteral("poster/icon_poster_more_view")));
    link->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;padding:4px;}QPushButton:hover{color:#E77700;}"));
    return link;
}

QPushButton *posterPillButton(QWidget *parent, QSize minimum)
{
    auto *button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(minimum);
    // The radius is half the minimum height, 20 for the default 40, which makes round ends at that
    // height; a taller button keeps the same radius.
    button->setStyleSheet(QStringLiteral("QPushButton{color:white;background:rgba(255,255,255,40);border:none;"
                                         "border-radius:%1px;padding:0 24px;}"
                                         "QPushButton:hover,QPushButton:focus{background:#E77700;}")
                              .arg(minimum.height() / 2));
    return button;
}

QScrollArea *posterScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // The second selector reaches the content widget inside the viewport, which would otherwise
    // cover the page's background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea,QScrollArea>QWidget>QWidget{background:transparent;}")
                          + AppTheme::darkPageScrollBarSheet());
    return scroll;
}
