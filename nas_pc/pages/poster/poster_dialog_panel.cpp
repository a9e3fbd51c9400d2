#include "nas_pc/pages/poster/poster_dialog_panel.h"

#include "nas_core/dialog/dialog_card.h"
#include "nas_core/style/text_styles.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

PosterDialogPanel::PosterDialogPanel(QString tag, QWidget *parent)
    : QFrame(parent)
    , m_tag(std::move(tag))
{
    loadPosterImages();
    setObjectName(QStringLiteral("posterDialogPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#posterDialogPanel{background:rgb(32,37,48);border-radius:16px;}"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(28, 20, 28, 20);
    root->setSpacing(16);
    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(10);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    TextStyle{QColor::fromRgba(PosterStyle::kText), 18, 500}.applyTo(m_title);
    m_titleRow->addWidget(m_title, 1);
    m_close = newCloseIcon(this, 22, [this] { emit closeTapped(); }, QColor::fromRgba(PosterStyle::kText));
    m_titleRow->addWidget(m_close);
    root->addLayout(m_titleRow);
    m_column = new QVBoxLayout;
    m_column->setSpacing(12);
    root->addLayout(m_column, 1);
}

QSize PosterDialogPanel::sizeHint() const
{
    // The dialog layer covers the window.
    const QSize area = parentWidget() ? parentWidget()->size() : QSize(1080, 720);
    return (area - QSize(2 * kSideMargin, 2 * kEndMargin)).expandedTo(minimumSizeHint());
}

QSize PosterDialogPanel::minimumSizeHint() const
{
    return {420, 300};
}

void PosterDialogPanel::closeWith(DialogResult result)
{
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
