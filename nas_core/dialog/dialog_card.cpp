/*
 * Builds the common pieces of the dialogs: the card with its column, its title and body labels,
 * and the close icon. The add methods create a label, style it and append it to the card's column,
 * so the order of calls is the order on screen. They return the label so that callers can fill in
 * or change its text later.
 */
#include "nas_core/dialog/dialog_card.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/theme/app_theme.h"
#include "nas_core/widget/card_shadow.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // By default QLabel guesses the format, so a text that looks like HTML would be drawn as
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

DialogCard::DialogCard(int width, QWidget *parent)
    : QFrame(parent)
    , m_column(new QVBoxLayout(this))
{
    // The #dialogCard selector below matches this name; a rule without a selector would reach the
    // child widgets too.
    setObjectName(QStringLiteral("dialogCard"));
    // Only the width is fixed: the wrapped labels make the height, and the host takes it from the
    // size hint.
    setFixedWidth(width);
    setStyleSheet(QStringLiteral("#dialogCard{background:palette(base);border-radius:10px;}"));
    addCardShadow(this);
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

QToolButton *newCloseIcon(QWidget *parent, int size, std::function<void()> onTap, QColor tint)
{
    auto *button = new QToolButton(parent);
    button->setIcon(assetIcon(QStringLiteral("login/icon_close_forgot_pwd"), tint));
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    // The button shows only an icon, so screen readers need a name for it.
    bindTexts(button, [button] { button->setAccessibleName(nas_file_manager::i18n::t().common().cancel()); });
    // The button itself is the context: a button made without a parent (and
    // put into a layout later) would otherwise never answer.
    QObject::connect(button, &QToolButton::clicked, button, std::move(onTap));
    return button;
}
