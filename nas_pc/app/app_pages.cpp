/*
 * Builds the route table as a tree of entries, each with a name, a page builder, guards, bindings,
 * children and a transition. The local helpers child and mainRoute fill in these fields, so an
 * entry states just what differs. Building the table makes no page: a page comes into being when
 * its builder runs. The main routes show Home at a chosen section and carry the guard that sends a
 * signed-out user to /login.
 */
#include "nas_pc/app/app_pages.h"

#include "nas_core/media/music_play_manager.h"
#include "nas_core/router/route_pages.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/app/home_binding.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/pages/cloud/baidu/baidu_cloud_page.h"
#include "nas_pc/pages/cloud/cloud_page.h"
#include "nas_pc/pages/cloud/mobile139/mobile_cloud_page.h"
#include "nas_pc/pages/cloud/task/cloud_task_route.h"
#include "nas_pc/pages/device/device_manager_page.h"
#include "nas_pc/pages/extent/browser_extension_page.h"
#include "nas_pc/pages/login/login_routes.h"
#include "nas_pc/pages/mine/mine_account_page.h"
#include "nas_pc/pages/mine/mine_message_page.h"
#include "nas_pc/pages/music/music_player_page.h"
#include "nas_pc/pages/poster/all_list_page.h"
#include "nas_pc/pages/poster/film_detail_page.h"
#include "nas_pc/pages/poster/film_pages.h"
#include "nas_pc/pages/poster/help_page.h"
#include "nas_pc/pages/poster/poster_add_scrape_page.h"
#include "nas_pc/pages/poster/poster_language_page.h"
#include "nas_pc/pages/poster/poster_page.h"
#include "nas_pc/pages/poster/tags_list_page.h"
#include "nas_pc/pages/preview/preview_route.h"
#include "nas_pc/pages/video_player/video_player_open.h"
#include "nas_pc/pages/search/search_page.h"
#include "nas_pc/pages/setting/container_border_radius_widget.h"
#include "nas_pc/pages/setting/network_setting_page.h"
#include "nas_pc/pages/setting/samba_page.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "nas_pc/pages/setting/user_control_page.h"
#include "nas_pc/pages/wx_robot/wx_robot_page.h"
#include "nas_sdk/repository/user_repository.h"

namespace {

using nas_file_manager::i18n::t;

// The pages of the settings home that other packages build.
SettingHostedPages settingPages(UserRepository &users)
{
    // The entries are matched by position, so two swapped ones could still compile and show the
    // wrong page. SambaPage and NetworkSettingPage get a ContainerBorderRadiusWidget around them
    // here; the route /sambaPage shows the former without it and with SambaCopy::account.
    return {[] { return new MineAccountPage; }, [] { return new DeviceManagerPage; },
            [&users] { return new ContainerBorderRadiusWidget(new SambaPage(users, SambaCopy::settings)); },
            [&users] { return new ContainerBorderRadiusWidget(new NetworkSettingPage(users)); }};
}

// A page of the settings home opened as a route of its own: the settings
// window's close icon is not there, the header's back arrow is.
PageBuilder settingPage(std::function<QWidget *()> page)
{
    // The route's settings are ignored, so a page that needs a path or arguments can't be opened
    // through this helper. Each run of the builder makes a new page and a new frame.
    return [page = std::move(page)](const RouteSettings &) { return newFramedPage(page(), {.pushed = true}); };
}

// The section is fixed when the table is built, while "path" is read from the route each time the
// builder runs.
PageBuilder home(UserRepository &users, int section)
{
    return [&users, section](const RouteSettings &settings) {
        return new Home(users, section, settings.parameters.value(QStringLiteral("path")));
    };
}

} // namespace

std::optional<QString> RouteAuthMiddleware::redirect(const RouteSettings &) const
{
    // The login state is read on each call, not when the guard is made: a guard built while nobody
    // is signed in lets the route pass after sign-in. An empty result means no redirect.
    if (m_users.isLogin())
        return std::nullopt;
    return QStringLiteral("/login");
}

std::vector<RouteEntry> AppPages::pages(UserRepository &users)
{
    // Makes a new guard for each entry that asks. The guards hold nothing but the reference to the
    // repository, so separate objects decide alike.
    const auto guard = [&users] {
        return std::vector<std::shared_ptr<const RouteGuard>>{std::make_shared<RouteAuthMiddleware>(users)};
    };
    // Guards default to none, so an entry that needs its own check must be passed guard(), as the
    // entries under /cloud and /posterPage are. The empty braces after the guards are the
    // bindings, which mainRoute fills with a HomeBinding.
    const auto child = [](const char *name, PageBuilder page, std::vector<std::shared_ptr<const RouteGuard>> guards = {},
                          std::vector<RouteEntry> children = {}) {
        return RouteEntry{QString::fromLatin1(name), std::move(page), std::move(guards), {}, std::move(children),
                          RouteTransition::slideFromRight};
    };

    // This list goes to /home alone; /file, /aria2 and /onlinedown show the same Home class but
    // get no children.
    std::vector<RouteEntry> homeChildren{
        child("/mineAccount", settingPage([] { return new MineAccountPage; })),
        child("/setting", [&users](const RouteSettings &) { return new SettingHomePage(users, settingPages(users)); }),
        child("/userControl", settingPage([&users] { return new UserControlPage(users); })),
        child("/deviceManager", settingPage([] { return new DeviceManagerPage; })),
        child("/sambaPage", [&users](const RouteSettings &) { return new SambaPage(users, SambaCopy::account); }),
        child("/mineMsg", [](const RouteSettings &) { return new MineMessagePage; }),
        child("/wxRobot", [](const RouteSettings &) { return new WxRobotPage; }),
        child("/browserExtension", [](const RouteSettings &) { return new BrowserExtensionPage; }),
        child("/search", [](const RouteSettings &) { return new SearchPage; }),
        child("/cloud", [](const RouteSettings &) { return new CloudPage; }, {},
              {
                  child("/baiduCloud", [](const RouteSettings &settings) {
                      // The drive pages take their "path" from the route's parameters, whereas
                      // film pages such as /filmDetail are handed the route's arguments.
                      return new BaiduCloudPage(settings.parameters.value(QStringLiteral("path")));
                  }, guard(), {cloudTaskRoute()}),
                  child("/mobileCloud", [](const RouteSettings &settings) {
                      // An entry holds its children by value, so each drive gets a task route from
                      // its own call.
                      return new MobileCloudPage(settings.parameters.value(QStringLiteral("path")));
                  }, guard(), {cloudTaskRoute()}),
              }),
        child("/posterPage", [](const RouteSettings &) { return new PosterPage; }, {},
              {
                  child("/addScrape", [](const RouteSettings &) { return new PosterAddScrapePage; }, guard()),
                  child("/scrapeHelp", [](const RouteSettings &) { return new HelpPage; }, guard()),
                  child("/posterLanguage", [](const RouteSettings &) { return new PosterLanguagePage; }, guard()),
                  child("/filmDetail", [](const RouteSettings &s) { return new FilmDetailPage(s.arguments); }, guard()),
                  child("/metaPage", [](const RouteSettings &s) { return new FilmMetaDataPage(s.arguments); }, guard()),
                  child("/posterAll", [](const RouteSettings &s) { return new AllListPage(s.arguments); }, guard()),
                  child("/contentPage", [](const RouteSettings &s) { return new DetailContentPage(s.arguments); }, guard()),
                  child("/packListPage", [](const RouteSettings &s) { return new PackInfoListPage(s.arguments); }, guard()),
                  child("/tagListPage", [](const RouteSettings &s) { return new TagsListPage(s.arguments); }, guard()),
              }),
        child("/musicPlayer", [](const RouteSettings &settings) {
            // The page is new each time, but it works with the manager that instance() returns,
            // not one of its own.
            return new MusicPlayerPage(MusicPlayManager::instance(), settings.arguments);
        }),
        child("/preview", newPreviewPage),
        child("/videoPlayer", newVideoPlayerPage),
    };

    // What is captured by reference here is used before pages() returns. The builder from home()
    // lives on in the entry and keeps its own copy of the section along with the reference to the
    // repository.
    const auto mainRoute = [&](const char *name, int section, std::vector<RouteEntry> children = {}) {
        return RouteEntry{QString::fromLatin1(name), home(users, section), guard(),
                          {std::make_shared<HomeBinding>()}, std::move(children), RouteTransition::none};
    };
    // One builder serves both /nasList entries, the one under /login and the one at the top level.
    // Neither has a guard, and /login must not have one either: the guard redirects there, so a
    // signed-out user would be sent back to the same route.
    const PageBuilder devices = newNasListPage;
    // Two names lead to each section: /home and /file open the file section, /aria2 and
    // /onlinedown the download section. homeChildren is moved into the first entry and must not be
    // used after that.
    return {
        mainRoute("/home", Home::kFileSection, std::move(homeChildren)),
        mainRoute("/file", Home::kFileSection),
        mainRoute("/aria2", Home::kDownloadSection),
        mainRoute("/onlinedown", Home::kDownloadSection),
        RouteEntry{QStringLiteral("/login"), newLoginPage, {}, {},
                   {child("/nasList", devices)}, RouteTransition::none},
        child("/nasList", devices),
    };
}
