/*
 * Builds a dialog of fixed size that explains a network mode, with a header that stays in place
 * above a scrolling body. show() hands it to the dialog host found through a widget, and the close
 * button dismisses it by the same tag. The texts are read once while it is built.
 */
#include "nas_pc/pages/setting/network_bond6_help_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// Plain text format keeps Qt from treating a translation that contains angle brackets as markup.
QLabel *helpText(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    style.applyTo(label);
    return label;
}

// A bold label followed by its text in one paragraph.
QLabel *featureRow(const QString &label, const QString &text, QWidget *parent)
{
    // Both parts are escaped, so a "<" or "&" in a translation appears as written and only the
    // bold tags act as markup. Passing both to a single arg() call also keeps a "%2" inside the
    // label from being replaced.
    auto *row = new QLabel(QStringLiteral("<b>%1</b>%2").arg(label.toHtmlEscaped(), text.toHtmlEscaped()), parent);
    row->setTextFormat(Qt::RichText);
    row->setWordWrap(true);
    getBlackStyle(14).applyTo(row);
    return row;
}

} // namespace

NetworkBond6HelpWidget::NetworkBond6HelpWidget(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("bond6Help"));
    setFixedSize(850, 340);
    setStyleSheet(QStringLiteral("#bond6Help{background:white;border-radius:12px;}"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(26, 20, 26, 20);
    auto *header = new QHBoxLayout;
    auto *title = helpText(t().mine().introductionToBond6(), getBlackStyle(16, 700), this);
    title->setAlignment(Qt::AlignCenter);
    auto *close = new QToolButton(this);
    close->setIcon(assetIcon(QStringLiteral("login/icon_close_forgot_pwd")));
    close->setIconSize({22, 22});
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // The host is looked up at the click, starting from the dialog itself; if there is none, the
    // click does nothing.
    connect(close, &QToolButton::clicked, this, [this] {
        if (DialogHost *host = DialogHost::of(this))
            host->dismiss(QString::fromLatin1(kTag));
    });
    // The space on the left roughly balances the close icon, 22 pixels wide, on the right, so the
    // centred title sits near the middle of the dialog.
    header->addSpacing(22);
    header->addWidget(title, 1);
    header->addWidget(close);
    outer->addLayout(header);

    auto *scroll = new QScrollArea(this);
    // Lets the body follow the width of the viewport, so that the labels wrap to it and the text
    // scrolls downwards.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("bond6HelpBody"));
    // Limited to the body by its object name, so the labels inside do not take over this style.
    body->setStyleSheet(QStringLiteral("#bond6HelpBody{background:white;}"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 35, 0, 0);
    column->setSpacing(10);
    column->addWidget(helpText(t().mine().whatIsBond6Mode(), getBlackStyle(15, 700), body));
    column->addWidget(helpText(t().mine().bond6ModeDesc(), getBlackStyle(14), body));
    column->addWidget(helpText(t().mine().coreFeatures(), getBlackStyle(15, 700), body));
    column->addWidget(featureRow(t().mine().intelligentTrafficDistribution(), t().mine().automaticallyDistributesData(), body));
    column->addWidget(featureRow(t().mine().twoWayBalance(), t().mine().optimalNetworkCard(), body));
    column->addWidget(featureRow(t().mine().noSpecialEquipmentRequired(), t().mine().coreFeatures3(), body));
    column->addWidget(featureRow(t().mine().automaticDisasterRecovery(), t().mine().coreFeatures4(), body));
    // Takes up spare height, which keeps the paragraphs together at the top when the text is
    // short.
    column->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
}

// Without a host for the context widget, no dialog is created. The tag given here must stay the
// one the close button uses, or that button would not find the dialog.
void NetworkBond6HelpWidget::show(QWidget *context)
{
    if (DialogHost *host = DialogHost::of(context))
        host->show(new NetworkBond6HelpWidget, {.tag = QString::fromLatin1(kTag), .keepSingle = true});
}
