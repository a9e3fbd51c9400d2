/*
 * Paints a round badge from two inputs, the controller's refreshing flag and the pull given to
 * setPull(). Both lead to showState(), which picks between hidden, ring and spinner; paintEvent()
 * then draws shadow, disc and, unless the spinner shows, the ring.
 */
#include "nas_core/refresh/refresh_header.h"

#include "nas_core/refresh/refresh_controller.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/spinner.h"

#include <QPainter>

namespace {

constexpr int kShadow = 4;
constexpr int kRing = 22;

} // namespace

RefreshHeader::RefreshHeader(RefreshController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_spinner(new Spinner(kRing, QColor(AppTheme::kPrimary), this))
{
    setFixedSize(kSize, kSize);
    // The badge lies over the list, which still gets the mouse events beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->move((kSize - kRing) / 2, (kSize - kRing) / 2);
    connect(&controller, &RefreshController::refreshingChanged, this, &RefreshHeader::showState);
    showState();
}

void RefreshHeader::setArea(const QRect &viewport)
{
    move(viewport.center().x() - kSize / 2, viewport.top() + kTopGap);
}

void RefreshHeader::setPull(qreal progress)
{
    m_pull = progress;
    showState();
}

void RefreshHeader::showState()
{
    const bool refreshing = m_controller.isRefreshing();
    m_spinner->setVisible(refreshing);
    setVisible(refreshing || m_pull > 0);
    if (isVisible())
        raise();
    update();
}

void RefreshHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Four faint discs, each a pixel smaller all round than the one before and all shifted down by
    // one, overlap to a shade that darkens inwards.
    for (int spread = kShadow; spread > 0; --spread) {
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawEllipse(QRectF(rect()).adjusted(kShadow - spread, kShadow - spread + 1, spread - kShadow,
                                                    spread - kShadow + 1));
    }
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow));
    if (m_spinner->isVisible())
        return;
    // The ring fills as the pull nears the distance that starts a refresh.
    const qreal line = std::max(2.0, kRing / 10.0);
    const QRectF ring = QRectF(m_spinner->geometry()).adjusted(line, line, -line, -line);
    painter.setPen(QPen(QColor(AppTheme::kPrimary), line, Qt::SolidLine, Qt::RoundCap));
    // Angles count in sixteenths of a degree. The arc starts at the top and runs clockwise: a pull
    // of 0.5 draws 150 degrees, a full one 300.
    painter.drawArc(ring, 90 * 16, -qRound(m_pull * 300 * 16));
}
