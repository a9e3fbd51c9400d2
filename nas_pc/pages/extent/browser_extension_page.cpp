/*
 * Builds the whole page in the constructor: a header with the back arrow, the line that tells the
 * location, and a centred block of three offers beside a picture. Each offer is put together by
 * one helper from a picture, a caption and a button. Two of the buttons open a store address and
 * the third opens the install help as a dialog. The page keeps no state of its own; Qt's parent
 * ownership frees the widgets.
 */
#include "nas_pc/pages/extent/browser_extension_page.h"

#include "nas_core/widget/text_label.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/back_arrow_button.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/min_size.h"
#include "nas_core/widget/top_header_widget.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/extent/extension_button.h"
#include "nas_pc/pages/extent/extension_settings.h"
#include "nas_pc/pages/extent/extent_images.h"
#include "nas_pc/pages/extent/m3u8_install_crx_help_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

// Three offers and the picture fit the smallest window side by side.
constexpr int kOfferWidth = 180;

// The caption comes as a function, so its text can be looked up again and not fixed when the page
// is built. The button moves into the returned widget through the layout, so each offer needs a
// new one.
QWidget *offer(const QString &picture, std::function<QString()> caption, QWidget *button)
{
    auto *offer = new QWidget;
    auto *column = new QVBoxLayout(offer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new LoadAssetImage(picture, 55, 55), 0, Qt::AlignHCenter);
    QLabel *text = newTextLabel(get2B2929Style(16), std::move(caption), Qt::AlignCenter);
    // With the width fixed, a long translation wraps and grows downwards, and the three columns
    // stay equally wide.
    text->setWordWrap(true);
    text->setFixedWidth(kOfferWidth);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addWidget(button, 0, Qt::AlignHCenter);
    return offer;
}

} // namespace

BrowserExtensionPage::BrowserExtensionPage(QWidget *parent)
    : QWidget(parent)
{
    // Has to run before the first picture of these pages is created, since it registers the
    // resources they come from.
    loadExtentImages();
    setObjectName(u"browserExtensionPage"_s);
    auto *content = new QWidget;
    content->setObjectName(u"browserExtensionContent"_s);
    content->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object, so the white background does not spread to the child widgets.
    content->setStyleSheet(u"#browserExtensionContent{background:white;}"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(0);

    auto *lead = new QWidget;
    auto *leadRow = new QHBoxLayout(lead);
    leadRow->setContentsMargins(0, 0, 0, 0);
    leadRow->addWidget(new BackArrowButton(lead));
    leadRow->addStretch(1);
    column->addWidget(new TopHeaderWidget({.title = lead}));

    auto *location = new QHBoxLayout;
    location->setContentsMargins(0, 12, 0, 12);
    location->addWidget(newTextLabel(get2B2929Style(16, 700),
                                 [] { return t().mine().currentLocation() + t().mine().browserExtension(); }));
    column->addLayout(location);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(u"color:#EBEEF5;"_s);
    column->addWidget(divider);
    // Shares the spare height with the stretch added after the middle block, which keeps that
    // block vertically centred.
    column->addStretch(1);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(40);
    middle->addStretch(1);
    auto *offers = new QVBoxLayout;
    offers->setSpacing(40);
    offers->addWidget(newTextLabel(getBlackStyle(22, 700), [] { return t().mine().toSaveWebPageLink(); }));
    auto *row = new QHBoxLayout;
    // The row takes 3 × 180 + 2 × 20 = 580 px. With the gap of 40, the picture of 350 and the
    // margins of 2 × 24 that makes 1018, just within the 1020 given to MinSize below; a wider
    // button or gap would break this.
    row->setSpacing(20);
    // The store address is loaded on the click, not when the page is built, so an environment
    // variable is read at that moment.
    row->addWidget(offer(u"other/icon_cloud_down"_s, [] { return t().mine().universalCloudDownload(); },
                         newExtensionButton(u"chromeStore"_s, u"download/icon_m3u8_chrome"_s, [] { return u"Chrome"_s; },
                                            [] { launchAddress(ExtensionSettings::load().chromeStore); }, 180, 58)));
    row->addWidget(offer(u"other/icon_16t"_s, [] { return t().mine().up16TBStorage(); },
                         newExtensionButton(u"edgeStore"_s, u"download/icon_m3u8_edge"_s, [] { return u"Edge"_s; },
                                            [] { launchAddress(ExtensionSettings::load().edgeStore); }, 180, 58)));
    row->addWidget(offer(u"other/icon_video"_s, [] { return t().mine().lightningFastSave(); },
                         newExtensionButton(u"offlineInstall"_s, u"other/icon_offline_download"_s,
                                            [] { return t().mine().offlineInstall(); },
                                            [] { M3u8InstallCrxHelpWidget::show(); }, 180, 58)));
    offers->addLayout(row);
    middle->addLayout(offers);
    middle->addWidget(new LoadAssetImage(u"other/icon_pic_extent"_s, 350, 275), 0, Qt::AlignVCenter);
    middle->addStretch(1);
    column->addLayout(middle);
    column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Narrower than the 1380 x 720 first drawn for it: the page fits the
    // smallest window without scrolling.
    outer->addWidget(new MinSize(content, 1020, 640));
}
