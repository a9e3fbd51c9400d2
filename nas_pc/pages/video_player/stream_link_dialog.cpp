/*
 * Builds the confirmation card and opens and closes it through the DialogHost found from a widget.
 * The shared tag links the two sides: show() registers the card under it, and both the close icon
 * and OK dismiss by it. Without a host, showing and closing do nothing.
 */
#include "nas_pc/pages/video_player/stream_link_dialog.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_file_manager/i18n/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using nas_file_manager::i18n::t;

namespace {

const QString kStreamLinkTag = u"playerStreamLink"_s;

// The copied mark: a green disc with a tick.
QLabel *copiedMark()
{
    QPixmap mark(128, 128);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0xB8, 0x72));
    painter.drawEllipse(QRectF(8, 8, 112, 112));
    painter.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF{{38, 66}, {56, 84}, {92, 46}});
    // Painting has to end before the pixmap is changed and shared with the label.
    painter.end();
    // The 128 px drawing appears as 64 by 64 logical pixels, sharp on dense screens. Setting the
    // ratio before painting would scale the painter's coordinates too, and the disc would run off
    // the pixmap.
    mark.setDevicePixelRatio(2);
    auto *label = new QLabel;
    label->setPixmap(mark);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void closeStreamLink(const QWidget *context)
{
    if (DialogHost *host = DialogHost::of(context))
        host->dismiss(kStreamLinkTag);
}

} // namespace

DialogPlayerStreamLinkWidget::DialogPlayerStreamLinkWidget(QWidget *parent)
    : QFrame(parent)
{
    setFixedSize(570, 350);
    // The class name as selector keeps the white rounded box off the child widgets.
    setStyleSheet(u"DialogPlayerStreamLinkWidget { background: white; border-radius: 12px; }"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(newCloseIcon(this, 24, [this] { closeStreamLink(this); }));
    column->addLayout(top);
    column->addStretch();
    column->addWidget(copiedMark());
    QLabel *text = plainLabel(t().mine().videoStreamingLinkHasCopy());
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *ok = new QPushButton(t().common().ok());
    ok->setCursor(Qt::PointingHandCursor);
    ok->setMinimumSize(96, 36);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { closeStreamLink(this); });
    bottom->addWidget(ok);
    column->addLayout(bottom);
}

void DialogPlayerStreamLinkWidget::show(const QWidget *context)
{
    // The card is created only once a host is found, so none is left without an owner. This static
    // function hides QWidget::show() for the class.
    if (DialogHost *host = DialogHost::of(context))
        host->show(new DialogPlayerStreamLinkWidget, DialogOptions{.tag = kStreamLinkTag, .keepSingle = true});
}
