/*
 * Draws a rounded badge with an icon and a text, and tells its owner when the pointer comes and
 * goes. The hover state picks the text's weight. Entering and leaving update that state before
 * they signal, so a listener already reads the new isHover.
 */
#include "nas_pc/pages/preview/live_photo_badge.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

using nas_file_manager::i18n::t;

constexpr int kBadgeIconSize = 16;
constexpr QRgb kBadgeBackground = 0x99505050;

} // namespace

LivePhotoBadge::LivePhotoBadge(QWidget *parent) : QWidget(parent), m_text(new QLabel(this))
{
    auto *icon = new QLabel(this);
    icon->setPixmap(assetIcon(QStringLiteral("preview/icon_has_livp"), Qt::white).pixmap(kBadgeIconSize, kBadgeIconSize));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 10, 4);
    row->setSpacing(4);
    row->addWidget(icon);
    row->addWidget(m_text);
    setCursor(Qt::PointingHandCursor);
    setHover(false);
    bindTexts(this, [this] {
        m_text->setText(t().login().live());
        adjustSize();
    });
}

void LivePhotoBadge::setHover(bool hover)
{
    m_hover = hover;
    // The heavier weight can make the text wider, so the badge is measured again after each
    // change.
    getWhiteStyle(12, hover ? 700 : 300).applyTo(m_text);
    adjustSize();
}

void LivePhotoBadge::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHover(true);
    emit entered();
}

void LivePhotoBadge::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHover(false);
    emit left();
}

void LivePhotoBadge::mousePressEvent(QMouseEvent *)
{
    // A press repeats entered without touching the hover state; a listener can thus get it twice
    // in a row.
    emit entered();
}

void LivePhotoBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kBadgeBackground));
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
}
