/*
 * Shows the install guide as one long scrolling column in a dialog card: the tutorial video, the
 * package download and the steps with their pictures. show() is the way in; it finds the
 * DialogHost, builds the card and hands it over under kTag. The close icon dismisses by the same
 * tag, so neither side keeps a pointer to the card.
 */
#include "nas_pc/pages/extent/m3u8_install_crx_help_widget.h"

#include "nas_core/widget/text_label.h"
#include "nas_core/dialog/dialog_card.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/retranslate.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widget/load_asset_image.h"
#include "nas_core/widget/my_button.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/pages/extent/extension_settings.h"
#include "nas_pc/pages/extent/extent_images.h"
#include "nas_pc/pages/extent/video_player.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using nas_file_manager::i18n::t;
using namespace Qt::StringLiterals;

// Every step picture is shown at this width, and the card's width is derived from it.
constexpr int kPictureWidth = 840;
// Keeps the pictures at about 16:9, as 840 × 9 / 16 is 472.5.
constexpr int kPictureHeight = 473;

QLabel *stepTitle(std::function<QString()> text)
{
    return newTextLabel(getBlackStyle(16, 700), std::move(text));
}

QLabel *stepNote(std::function<QString()> text)
{
    return newTextLabel(get606266Style(12), std::move(text));
}

LoadAssetImage *stepPicture(const QString &name)
{
    return new LoadAssetImage(name, kPictureWidth, kPictureHeight);
}

} // namespace

M3u8InstallCrxHelpWidget::M3u8InstallCrxHelpWidget(QWidget *parent)
    : QFrame(parent)
{
    loadExtentImages();
    setObjectName(u"installCrxHelp"_s);
    setStyleSheet(u"#installCrxHelp{background:white;border-radius:8px;}"_s);
    // 840 + 80 makes the card 920 px wide. The column's side margins take 60 of it, which leaves
    // 860 for the 840 px pictures and 20 to spare for the vertical scroll bar.
    setFixedWidth(kPictureWidth + 80);

    auto *content = new QWidget;
    content->setObjectName(u"installCrxContent"_s);
    content->setStyleSheet(u"#installCrxContent{background:white;}"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 24, 30, 40);
    column->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(newTextLabel(getBlackStyle(24, 700), [] { return t().onlineDownload().installBrowserExtensions(); }), 1);
    // The host is looked up on the click and may be gone by then, hence the null check.
    titleRow->addWidget(newCloseIcon(content, 18, [] {
        if (DialogHost *host = DialogHost::instance())
            host->dismiss(kTag);
    }));
    column->addLayout(titleRow);

    column->addWidget(stepTitle([] { return t().mine().videoTutorial(); }));
    m_player = new VideoPlayer;
    column->addWidget(m_player);

    column->addWidget(stepTitle([] { return t().onlineDownload().step1(); }));
    column->addWidget(stepNote([] { return t().onlineDownload().clickButton(); }));
    MyButton::Style download = MyButton::filled(14);
    download.width = 167;
    download.height = 50;
    // MyButton is given a plain string here, not a function as the labels are, so the bindTexts()
    // call below has to set the text again. The package address is loaded only on the click.
    auto *downloadButton = new MyButton(t().onlineDownload().downloadBrowserExt(),
                                        [] { launchAddress(ExtensionSettings::load().package); }, download);
    downloadButton->setObjectName(u"downloadExtensionPackage"_s);
    bindTexts(downloadButton, [downloadButton] { downloadButton->setText(t().onlineDownload().downloadBrowserExt()); });
    column->addWidget(downloadButton, 0, Qt::AlignLeft);

    column->addWidget(stepTitle([] { return t().onlineDownload().step2(); }));
    column->addWidget(stepNote([] { return t().onlineDownload().clickOnTheMenuBar(); }));
    column->addWidget(stepPicture(u"download/icon_install_crx_step_2"_s));
    column->addWidget(stepTitle([] { return t().onlineDownload().step3(); }));
    column->addWidget(stepNote([] { return t().onlineDownload().noteAfterChrome69(); }));
    column->addWidget(stepPicture(u"download/icon_install_crx_step_3"_s));
    column->addWidget(stepTitle([] { return t().onlineDownload().step4(); }));
    column->addWidget(stepPicture(u"download/icon_install_crx_step_4_1"_s));
    column->addWidget(stepPicture(u"download/icon_install_crx_step_4_2"_s));
    column->addWidget(stepTitle([] { return t().onlineDownload().installationComplete(); }));
    column->addWidget(stepNote([] { return t().onlineDownload().openExtensions(); }));
    column->addWidget(stepPicture(u"download/icon_install_crx_complete"_s));
    column->addWidget(newTextLabel(TextStyle{QColor(0xEE, 0x39, 0x22), 12}, [] { return t().onlineDownload().reminder(); }));
    column->addSpacing(40);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the width of the viewport; otherwise it would stay at its own size
    // hint.
    scroll->setWidgetResizable(true);
    // Without a horizontal bar, anything wider than the viewport is cut off, so new content has to
    // fit beside the margins.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the column, which was created without a parent.
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

void M3u8InstallCrxHelpWidget::show()
{
    DialogHost *host = DialogHost::instance();
    // Checked before the card is built, so a second call while the help is open creates no further
    // card or video player.
    if (!host || host->openCount(kTag) > 0)
        return;
    auto *help = new M3u8InstallCrxHelpWidget;
    // The card leaves a margin of the window free and scrolls inside it.
    help->setFixedHeight(std::max(300, host->window()->height() - 80));
    host->show(help, {.tag = kTag, .keepSingle = true});
}
