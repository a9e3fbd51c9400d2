// Renders the cloud pages in both languages and at both window sizes into PNG
// files, signed in to the fake device on loopback: the start page and the
// terms dialog, a drive not bound with its login dialog, the bound folder as
// table and grid, an empty folder, the spinner while a folder loads, and the
// task page with tasks and empty. Run it with a throw-away HOME.
#include "nas_core/tools/screenshot_support.h"
#include "nas_core/tools/shot_program.h"
#include "nas_core/tools/shot_stage.h"
#include "connected_sdk_support.h"

#include "nas_cloud_drive/cloud_platform.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/router/locator.h"
#include "nas_pc/pages/cloud/baidu/baidu_cloud_page.h"
#include "nas_pc/pages/cloud/baidu/baidu_sdk.h"
#include "nas_pc/pages/cloud/cloud_page.h"
#include "nas_pc/pages/cloud/help_sdk.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_page.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_sdk.h"
#include "nas_pc/pages/cloud/task/baidu_task_page.h"
#include "nas_pc/pages/cloud/widget/dialog_baidu_login_widget.h"
#include "nas_pc/pages/cloud/widget/dialog_cloud_help_widget.h"
#include "testing/device/pan_drives.h"
#include "testing/http/fault.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shows one page for as long as the object lives. Each group of shots below opens its stage in a
// block of its own, so the page is gone before its controller is removed from the locator.
struct CloudStage : ShotStage
{
    explicit CloudStage(const std::function<QWidget *()> &page) { show(page()); }
    ~CloudStage()
    {
        // A shot may leave a dialog or a loading overlay open. This body runs before the base
        // class is destroyed, so the host is still there to close them.
        while (host->isLoading() || host->openCount() > 0)
            host->dismiss();
    }
};

// Gives the task page two running tasks (status 1) and two finished ones (15). Sizes shrink with
// the index: the first is 700,000,000 bytes with 240,000,000 done, the second 350,000,000 with
// 120,000,000, so both stand at about 34 %. A finished task has `cur_size` equal to its full size
// and no speed.
void seedCloudTasks(fixture::DeviceContent &content, std::chrono::milliseconds now)
{
    // Runs once for each language, so the tasks of the previous round have to go first.
    content.cloudTasks.clear();
    const QStringList names{u"Holiday in Qingdao.mp4"_s, u"Sea.mp4"_s, u"Reading list.pdf"_s, u"Budget 2024.xlsx"_s};
    for (int i = 0; i < names.size(); ++i) {
        Json task = fixture::cloudTaskRecord(content, u"Baidu"_s, u"/下载/"_s + names[i], 700'000'000 / (i + 1), now);
        task["status"] = i < 2 ? 1 : 15;
        task["cur_size"] = i < 2 ? 240'000'000 / (i + 1) : 700'000'000 / (i + 1);
        task["speed"] = i < 2 ? 3'500'000 : 0;
        // The day is a single digit after a fixed zero, 01 to 04 here; more than nine names would
        // need other padding.
        task["update_time"] = ("2024-05-0" + std::to_string(i + 1) + " 10:00:00");
        content.cloudTasks.append(task);
    }
}

} // namespace

int main(int argc, char **argv)
{
    ShotProgram shots(argc, argv);
    ConnectedSdk &sdk = ConnectedSdk::instance();
    fixture::FakeDevice &device = sdk.nas().device();
    fixture::DeviceContent &content = device.content();
    sdk.signIn();
    settle();

    // Each round runs on the same device, so it has to begin without accounts and put back the
    // folders it changes.
    shots.forEachLanguage([&](const QString &) {
        const auto shoot = [&](QWidget &window, const char *name) {
            shots.shoot(window, QString::fromLatin1(name));
        };
        content.cloudAccounts.clear();
        {
            CloudStage stage([] { return new CloudPage; });
            shoot(stage.window, "cloud_start");
            CloudPlatform::platform = EnumCloudPlatform::baiduCloud;
            DialogCloudHelpWidget::show(Locator::instance().find<HelpSdk>(), [] {});
            settle(600);
            shoot(stage.window, "cloud_terms");
        }
        // The locator outlives the stage, so the controller is taken out by hand; the next page
        // then starts without the old state. The same is done after each drive below.
        Locator::instance().remove<HelpSdk>();
        {
            // The folder's answer is held back: the spinner stays.
            device.server().faults().inject(u"/hollvue/pan/getDirList"_s, fixture::Fault::delay(std::chrono::minutes(5)).once());
            CloudStage stage([] { return new BaiduCloudPage; });
            shoot(stage.window, "cloud_loading");
        }
        Locator::instance().remove<BaiduSdk>();
        // Takes away the delay on the folder listing, so that the following stages get their
        // answers without it.
        device.server().faults().clear();
        {
            // No account has been inserted in this round yet, which is what makes the page show
            // the drive as not bound.
            CloudStage stage([] { return new BaiduCloudPage; });
            settle(800);
            shoot(stage.window, "cloud_unbound");
            DialogBaiduLoginWidget::show(Locator::instance().find<BaiduSdk>());
            settle(400);
            shoot(stage.window, "cloud_login_dialog");
        }
        Locator::instance().remove<BaiduSdk>();

        // The account and tasks are placed between two stages, so the page created next finds them
        // from its first request on.
        content.cloudAccounts.insert(u"Baidu"_s, Json{{"baidu_name", "Li Wei"}, {"avatar_url", ""}});
        seedCloudTasks(content, sdk.nas().device().server().clock().now());
        {
            // Declared before `tasks` in this block and so destroyed after it; the task page works
            // with this page's sdk() and must go first.
            CloudStage stage([] { return new BaiduCloudPage; });
            auto *page = qobject_cast<BaiduCloudPage *>(stage.window.findChild<BaiduCloudPage *>());
            settle(800);
            shoot(stage.window, "cloud_bound_folder");
            page->push(u"/Photos"_s);
            settle(800);
            page->sdk()->isTableMode.set(false);
            settle(300);
            shoot(stage.window, "cloud_bound_grid");
            // Puts the drive back to the table and to its root folder before the task page opens
            // over it.
            page->sdk()->isTableMode.set(true);
            page->popUntil(u"/"_s);
            // The task page opens as a route of its own over the drive.
            CloudStage tasks([page] { return new BaiduTaskPage(page->sdk()); });
            settle(800);
            shoot(tasks.window, "cloud_tasks");
            page->sdk()->chooseTab(1);
            settle(800);
            shoot(tasks.window, "cloud_tasks_empty");
        }
        Locator::instance().remove<BaiduSdk>();
        content.cloudAccounts.insert(u"Mobile139"_s, Json{{"msisdn", "13900000001"}, {"avatar_url", ""}});
        // The key joins the drive and the folder's id; 7001 is the id opened below.
        content.cloudFolders.remove(u"Mobile139:7001"_s); // an empty folder
        {
            CloudPlatform::platform = EnumCloudPlatform::mobile139;
            CloudStage stage([] { return new MobileCloudPage; });
            auto *page = stage.window.findChild<MobileCloudPage *>();
            settle(800);
            // This drive's routes carry only the folder's id, so the controller is told the name
            // that goes with it before the route is pushed, as CloudBodyWidget::tapItem() does.
            qobject_cast<MobileCloudSdk *>(page->sdk())->openFolder(u"Photos"_s, u"7001"_s);
            page->push(u"7001"_s);
            settle(800);
            shoot(stage.window, "cloud_mobile_empty_folder");
        }
        Locator::instance().remove<MobileCloudSdk>();
        // Brings back the folder removed above for the next language.
        content.cloudFolders = fixture::seededCloudFolders();
    });
    return shots.finish();
}
