/*
 * Builds the tips page as a back arrow over the poster background and a dark rounded panel whose
 * text scrolls when it is taller than the panel. The constructor creates the widgets and leaves
 * the panel unplaced; resizeEvent then gives it its geometry from the current page size. The
 * wording comes from the translation table through bindTexts.
 */
#include "nas_pc/pages/poster/help_page.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/poster/poster_background.h"
#include "nas_pc/pages/poster/poster_images.h"
#include "nas_pc/pages/poster/poster_style.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

HelpPage::HelpPage(QWidget *parent)
    : QWidget(parent)
{
    loadPosterImages();
    setObjectName(QStringLiteral("helpPage"));
    m_back = backWidget(this);
    m_back->move(50, 40);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("helpPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the colour and the rounding on the panel itself; a bare rule would
    // reach the labels and the scroll area inside it as well.
    m_panel->setStyleSheet(QStringLiteral("#helpPanel{background:%1;border-radius:20px;}")
                               .arg(QColor::fromRgba(PosterStyle::kPanel).name(QColor::HexArgb)));
    auto *panelColumn = new QVBoxLayout(m_panel);
    // The right margin is 20 here and the scrolled content adds 20 more, which matches the 40 on
    // the left while leaving the scroll bar nearer the edge.
    panelColumn->setContentsMargins(40, 30, 20, 30);
    auto *scroll = posterScrollArea(m_panel);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 20, 0);
    column->setSpacing(0);
    m_title = new QLabel(content);
    m_title->setWordWrap(true);
    getWhiteStyle(22, 600).applyTo(m_title);
    m_content = new QLabel(content);
    m_content->setTextFormat(Qt::PlainText);
    m_content->setWordWrap(true);
    m_content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TextStyle{QColor::fromRgba(PosterStyle::kTextDim), 15, 400}.applyTo(m_content);
    column->addWidget(m_title);
    column->addSpacing(28);
    column->addWidget(m_content);
    column->addStretch();
    scroll->setWidget(content);
    panelColumn->addWidget(scroll);
    // The panel was created after the arrow and so lies above it; raising keeps the arrow on top
    // where the two overlap.
    m_back->raise();

    bindTexts(this, [this] {
        m_title->setText(t().poster().tipsAndTricks());
        m_content->setText(t().poster().tipsAndTricksContent());
    });
}

QString HelpPage::titleText() const
{
    return m_title->text();
}

QString HelpPage::contentText() const
{
    return m_content->text();
}

void HelpPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A page of 1264 x 840 gives a panel of 1000 x 600 at (132, 120).
    m_panel->setGeometry(rect().adjusted(kPanelSide, kPanelTopBottom, -kPanelSide, -kPanelTopBottom));
}

void HelpPage::paintEvent(QPaintEvent *)
{
    paintPosterBackground(this);
}
