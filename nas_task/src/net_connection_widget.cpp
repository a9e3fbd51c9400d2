/*
 * Lays out an icon and a label in a tinted band and keeps both text and visibility in step with
 * its own NetConnectionNotice. The notice's updated() signal and the text binding lead to the same
 * refresh().
 */
#include "nas_task/src/net_connection_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_task/src/net_connection_notice.h"

#include <QHBoxLayout>
#include <QLabel>

NetConnectionWidget::NetConnectionWidget(QWidget *parent)
    : QWidget(parent)
    , m_notice(new NetConnectionNotice(this))
{
    setObjectName(QStringLiteral("netConnectionBand"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(36);
    QColor background(AppTheme::kDanger);
    // Alpha 0x1F is 31 of 255, about 12 % opacity.
    background.setAlpha(0x1F);
    // The id selector keeps the background off the child widgets.
    setStyleSheet(QStringLiteral("#netConnectionBand{background:%1;}").arg(cssColor(background)));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(2);
    row->addWidget(new LoadAssetImage(QString::fromLatin1(NetConnectionNotice::icon), 14, 14, ImageFormat::png,
                                      QColor(AppTheme::kDanger), this));
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    get909399Style(12).applyTo(m_text);
    row->addWidget(m_text, 1);

    connect(m_notice, &NetConnectionNotice::updated, this, &NetConnectionWidget::refresh);
    bindTexts(this, [this] { refresh(); });
}

void NetConnectionWidget::refresh()
{
    m_text->setText(m_notice->text());
    setVisible(!m_notice->connected());
}
