/*
 * Fills the empty photo view with a picture, a lead text, a method text and a download image with
 * its caption, stacked in a scrolling column. The layout is built once in the constructor, and a
 * language change replaces only the three texts.
 */
#include "nas_pc/pages/photo/photo_empty_widget.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/locator.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_sdk/struct/strategy_model.h"

#include <QLabel>
#include <QVBoxLayout>

using nas_file_manager::i18n::t;

namespace {

// The label has no parent yet; adding it to a layout gives it one.
QLabel *centredText(const TextStyle &style)
{
    auto *label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    style.applyTo(label);
    return label;
}

} // namespace

PhotoEmptyWidget::PhotoEmptyWidget(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("photoEmpty"));
    setFrameShape(QFrame::NoFrame);
    // The content follows the width of the view, so long texts wrap and scrolling is only
    // vertical.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(40, 0, 40, 20);
    column->setSpacing(0);
    column->addSpacing(50);
    column->addWidget(new LoadAssetImage(QStringLiteral("photo/icon_empty"), 197, 143), 0, Qt::AlignHCenter);
    column->addSpacing(17);
    auto *lead = centredText(get2B2929Style(16));
    column->addWidget(lead);
    column->addSpacing(10);
    auto *method = centredText(get999999Style(14));
    column->addWidget(method);
    column->addSpacing(10);
    // Without a registered strategy the general image is used. The choice is made once here and
    // does not follow a later change of country.
    const auto *strategy = Locator::instance().find<StrategyModel>();
    const bool china = strategy && strategy->isCountryCN();
    column->addWidget(new LoadAssetImage(china ? QStringLiteral("pomsek/icon_pom_sek_download_cn")
                                               : QStringLiteral("pomsek/icon_pom_sek_download"),
                                         250, 150),
                      0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto *scan = centredText(get2B2929Style(14));
    column->addWidget(scan);
    column->addStretch(1);
    setWidget(content);
    // The labels belong to the content widget, which this scroll area owns, so the captured
    // pointers last as long as the view.
    bindTexts(this, [lead, method, scan] {
        lead->setText(t().photo().hereYouWillPic());
        method->setText(t().photo().method());
        scan->setText(t().photo().scanCodeDownloadAPP());
    });
}
