/*
 * Gives the source dialogs their common frame and leaves the content to whoever fills column().
 * The close icon does not close anything by itself: it emits closeTapped, and the owner answers
 * with closeWith and the result it wants. Closing goes through the host by tag, so m_tag must
 * equal the tag given to the host's show. The entry box, the section label and the loading overlay
 * helpers serve the same dialogs.
 */
#include "nas_pc/pages/poster/poster_dialog_panel.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/style/text_styles.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_style.h"

#include "nas_core/widget/load_asset_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

PosterDialogPanel::PosterDialogPanel(QString tag, QWidget *parent, Heading heading)
    : QFrame(parent)
    , m_tag(std::move(tag))
{
    loadPosterImages();
    setObjectName(QStringLiteral("posterDialogPanel"));
    setAttribute(Qt::WA_StyledBackground);
    // The rule selects by object name, so the labels and entries inside do not take on the panel's
    // background and corners.
    setStyleSheet(QStringLiteral("#posterDialogPanel{background:rgb(32,37,48);border-radius:16px;}"));
    auto *root = new QVBoxLayout(this);
    root->setSpacing(16);
    if (heading == Heading::titled) {
        root->setContentsMargins(28, 20, 28, 20);
        m_titleRow = new QHBoxLayout;
        m_titleRow->setSpacing(10);
        m_title = new QLabel(this);
        m_title->setTextFormat(Qt::PlainText);
        TextStyle{QColor::fromRgba(PosterStyle::kText), 18, 500}.applyTo(m_title);
        m_titleRow->addWidget(m_title, 1);
        m_close = newCloseIcon(this, 22, [this] { emit closeTapped(); }, QColor::fromRgba(PosterStyle::kText));
        m_titleRow->addWidget(m_close);
        root->addLayout(m_titleRow);
    } else {
        // The title row, title and close icon stay null here, and the content reaches the panel's
        // edges.
        root->setContentsMargins(0, 0, 0, 0);
    }
    m_column = new QVBoxLayout;
    m_column->setSpacing(12);
    root->addLayout(m_column, 1);
}

QSize PosterDialogPanel::sizeHint() const
{
    // The dialog layer covers the window.
    const QSize area = parentWidget() ? parentWidget()->size() : QSize(1080, 720);
    // A 1920 by 1080 parent gives 1362 by 792, and the fallback of 1080 by 720 gives 522 by 432. A
    // parent 900 wide would leave 342, which the minimum raises to 420.
    return (area - QSize(2 * kSideMargin, 2 * kEndMargin)).expandedTo(minimumSizeHint());
}

QSize PosterDialogPanel::minimumSizeHint() const
{
    return {420, 300};
}

void PosterDialogPanel::closeWith(DialogResult result)
{
    // Does nothing while the panel is not under a host.
    if (DialogHost *host = DialogHost::of(this))
        host->dismiss(m_tag, std::move(result));
}

QLabel *posterPanelSection(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    TextStyle{QColor::fromRgba(PosterStyle::kTextDim), 14, 400}.applyTo(label);
    return label;
}

PosterSourceEntry::PosterSourceEntry(const QString &image, QWidget *parent)
    : HoverTile(parent)
{
    setMinimumSize(300, 64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    auto *icon = new QLabel(this);
    icon->setPixmap(assetIcon(image).pixmap(36, 36));
    row->addWidget(icon);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setStyleSheet(QStringLiteral("color:white;font-size:15px;"));
    row->addWidget(m_text, 1);
}

void PosterSourceEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(isHighlighted() ? QPen(QColor::fromRgba(PosterStyle::kAccent), 1.5) : Qt::NoPen);
    painter.setBrush(QColor::fromRgba(PosterStyle::kButton));
    // The one pixel inset leaves room for the outer half of the 1.5 wide frame, 0.75, which the
    // widget's edge would otherwise clip.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}

void showPosterLoading()
{
    if (DialogHost *host = DialogHost::instance())
        host->showLoading();
}

void closePosterLoading()
{
    // dismiss is called without a tag, so the loading check keeps this from closing a dialog when
    // no overlay is up.
    if (DialogHost *host = DialogHost::instance(); host && host->isLoading())
        host->dismiss();
}
