// Renders the download centre (the aria2 tables with tasks and empty, the
// link dialog, the m3u8 lists with captures and empty) and the browser
// extension page with its install help, in both languages and at both window
// sizes into PNG files, signed in to the fake device on loopback. Run it with
// a throw-away HOME: it stores the signed-in user and a test certificate there.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_core/widget/my_button.h"
#include "nas_pc/pages/download/aria2/aria2_page.h"
#include "nas_pc/pages/download/aria2/aria2_torrent_input_dialog.h"
#include "nas_pc/pages/download/download.h"
#include "nas_pc/pages/download/download_sdk.h"
#include "nas_pc/pages/download/m3u8/m3u8_page.h"
#include "nas_pc/pages/extent/browser_extension_page.h"
#include "nas_pc/pages/extent/m3u8_install_crx_help_widget.h"
#include "nas_pc/pages/extent/tutorial_video_engine.h"
#include "testing/demo/demo_downloads.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Lets the replies arrive, then moves the virtual time on past the lists'
// spinners (a second) without reaching the next poll.
void settleLists(VirtualClock &clock)
{
    settle(600);
    clock.advance(std::chrono::milliseconds(1500));
    settle(400);
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    // The tutorial plays the fake device's short video.
    const QByteArray tutorial = sdk.wiredUri().resolved(QUrl(u"/extension/tutorial.y4m"_s)).toEncoded();
    qputenv("NAS_EXTENSION_TUTORIAL_EN", tutorial);
    qputenv("NAS_EXTENSION_TUTORIAL", tutorial);
    qputenv("NAS_EXTENSION_TUTORIAL_COVER",
            sdk.wiredUri().resolved(QUrl(u"/extension/video_first.jpg"_s)).toEncoded());
    sdk.signIn();
    settle();

    shots.forEachLanguage([&](const QString &) {
        device.content().aria2Tasks.clear();
        seedDemoDownloads(device);
        {
            auto *centre = new Download;
            ShotStage stage(centre);
            const auto shoot = [&](const QString &name) { shots.shoot(stage.window, name); };
            settleLists(sdk.clock());
            auto *m3u8 = qobject_cast<M3u8Page *>(centre->currentPage());
            shoot(u"download_m3u8_active"_s);
            if (m3u8) {
                m3u8->showTab(1);
                settleLists(sdk.clock());
                shoot(u"download_m3u8_completed"_s);
            }
            centre->btButton()->click();
            settleLists(sdk.clock());
            auto *aria2 = qobject_cast<Aria2Page *>(centre->currentPage());
            shoot(u"download_aria2_downloading"_s);
            if (aria2) {
                aria2->showTab(1);
                settleLists(sdk.clock());
                shoot(u"download_aria2_waiting"_s);
                aria2->showTab(2);
                settleLists(sdk.clock());
                shoot(u"download_aria2_completed"_s);
                aria2->openLinkDialog();
                if (auto *dialog = qobject_cast<Aria2TorrentInputDialog *>(
                        stage.host->content(Aria2TorrentInputDialog::kTag)))
                    dialog->field()->setPlainText(u"magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"_s);
                shoot(u"download_link_dialog"_s);
                stage.host->dismiss(Aria2TorrentInputDialog::kTag);
            }
            device.content().aria2Tasks.clear();
            device.content().m3u8Streams.clear();
            if (aria2) {
                aria2->showTab(0);
                settleLists(sdk.clock());
                shoot(u"download_aria2_empty"_s);
            }
            centre->m3u8Button()->click();
            settleLists(sdk.clock());
            shoot(u"download_m3u8_empty"_s);
        }
        {
            ShotStage stage(new BrowserExtensionPage);
            shots.shoot(stage.window, u"extension_page"_s);
            M3u8InstallCrxHelpWidget::show();
            settle(800);
            shots.shoot(stage.window, u"extension_install_help"_s);
            stage.host->dismiss(M3u8InstallCrxHelpWidget::kTag);
        }
    });
    DownloadSdk::stopTimer();
    Locator::instance().remove<DownloadSdk>();
    Locator::instance().remove<TutorialVideoEngine>();
    return shots.finish();
}
