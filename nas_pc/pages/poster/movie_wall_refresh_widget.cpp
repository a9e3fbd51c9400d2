/*
 * Draws a translucent-edged box with a centred text in the lower part of a fixed-size widget.
 */
#include "nas_pc/pages/poster/movie_wall_refresh_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_pc/pages/poster/poster_style.h"
#include "nas_poster/src/i18n/strings.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

MovieWallRefreshWidget::MovieWallRefreshWidget(QWidget *parent)
    : QWidget(parent)
{
    // 90 of empty space above a box of 60. The layout's top margin and the rectangle in paintEvent
    // repeat the 90, so the three must change together.
    setFixedSize(230, 60 + 90);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 90, 0, 0);
    auto *text = new QLabel(this);
    text->setAlignment(Qt::AlignCenter);
    getWhiteStyle(16).applyTo(text);
    column->addWidget(text);
    // The overlay reads the poster module's own table.
    bindTexts(this, [text] { text->setText(nas_poster::i18n::t().poster().refreshing()); });
}

void MovieWallRefreshWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
    painter.setBrush(QColor::fromRgba(PosterStyle::kPanel));
    // The half-pixel offsets centre the 1-pixel outline on whole pixels, from 90.5 to 149.5 in
    // height, so it is neither blurred nor cut off.
    painter.drawRoundedRect(QRectF(0.5, 90.5, width() - 1, 59), 8, 8);
}
