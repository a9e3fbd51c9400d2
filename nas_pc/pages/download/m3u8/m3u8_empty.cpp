/*
 * Lays out the placeholder for an m3u8 list without captures: a bold heading, two smaller lines,
 * and a pair of buttons, one showing the Chrome install help and the other launching the Edge
 * store address.
 */
#include "nas_pc/pages/download/m3u8/m3u8_empty.h"

#include "nas_core/widget/text_label.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/extent/extension_button.h"
#include "nas_pc/pages/extent/extension_settings.h"
#include "nas_pc/pages/extent/m3u8_install_crx_help_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

} // namespace

QWidget *newM3u8Empty()
{
    auto *empty = new QWidget;
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(40, 200, 40, 0);
    // Zero spacing makes the addSpacing calls the only gaps: 13 px under the heading, 23 px above
    // the buttons and none between the two smaller lines.
    column->setSpacing(0);
    column->addWidget(newTextLabel(getBlackStyle(20, 700), [] { return t().onlineDownload().webBrowserProfessional(); }, Qt::AlignCenter));
    column->addSpacing(13);
    column->addWidget(newTextLabel(get606266Style(14), [] { return t().onlineDownload().browserDiffusion(); }, Qt::AlignCenter));
    column->addWidget(newTextLabel(get606266Style(14), [] { return t().onlineDownload().currentSupport(); }, Qt::AlignCenter));
    column->addSpacing(23);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(46);
    // Equal stretches on both sides keep the pair in the middle.
    buttons->addStretch(1);
    buttons->addWidget(newExtensionButton(u"chromeVersion"_s, u"download/icon_m3u8_chrome"_s,
                                          [] { return t().onlineDownload().chromeVersion(); },
                                          [] { M3u8InstallCrxHelpWidget::show(); }, 208, 62));
    // The settings are loaded at the click, not when the view is built, so a changed store address
    // is picked up.
    buttons->addWidget(newExtensionButton(u"edgeVersion"_s, u"download/icon_m3u8_edge"_s,
                                          [] { return t().onlineDownload().edgeVersion(); },
                                          [] { launchAddress(ExtensionSettings::load().edgeStore); }, 208, 62));
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Takes the leftover height, so the content stays 200 px from the top instead of spreading
    // out.
    column->addStretch(1);
    return empty;
}
