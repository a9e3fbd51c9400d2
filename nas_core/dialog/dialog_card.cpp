#include "nas_core/dialog/dialog_card.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QVBoxLayout>

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

DialogCard::DialogCard(int width, QWidget *parent)
    : QFrame(parent)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("dialogCard"));
    setFixedWidth(width);
    setStyleSheet(QStringLiteral("#dialogCard{background:palette(base);border-radius:10px;}"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 40));
    setGraphicsEffect(shadow);
    m_column->setContentsMargins(24, 20, 24, 20);
    m_column->setSpacing(14);
}

QLabel *DialogCard::addTitle(const QString &text, Qt::Alignment alignment)
{
    auto *label = plainLabel(text, this);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setWordWrap(true);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    m_column->addWidget(label);
    return label;
}

QLabel *DialogCard::addText(const QString &text, Qt::Alignment alignment)
{
    auto *label = plainLabel(text, this);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    m_column->addWidget(label);
    return label;
}
