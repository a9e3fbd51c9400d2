#include "nas_pc/pages/preview/viewer_top_scrim.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Dark enough under the title for white text on a white picture; it thins
// out quickly so that little of the picture is covered.
constexpr int kScrimTopAlpha = 150;
constexpr int kScrimMiddleAlpha = 90;

} // namespace

ViewerTopScrim::ViewerTopScrim(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ViewerTopScrim::paintEvent(QPaintEvent *)
{
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, QColor(0, 0, 0, kScrimTopAlpha));
    fade.setColorAt(0.55, QColor(0, 0, 0, kScrimMiddleAlpha));
    fade.setColorAt(1, QColor(0, 0, 0, 0));
    QPainter(this).fillRect(rect(), fade);
}
