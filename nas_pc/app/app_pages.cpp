#include "nas_pc/app/app_pages.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/route_pages.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/app/home_binding.h"
#include "nas_pc/home/home_page.h"
#include "nas_pc/pages/device/device_manager_page.h"
#include "nas_pc/pages/login/login_routes.h"
#include "nas_pc/pages/mine/mine_account_page.h"
#include "nas_pc/pages/mine/mine_message_page.h"
#include "nas_pc/pages/setting/setting_home_page.h"
#include "nas_pc/pages/setting/user_control_page.h"
#include "nas_sdk/repository/user_repository.h"

#include <QLabel>

namespace {

using nas_file_manager::i18n::t;

// A page that is not built yet: its title, kept in the current language.
PageBuilder placeholder(std::function<QString()> title)
{
    return [title = std::move(title)](const RouteSettings &) {
        QWidget *page = newPlaceholderPage(title());
        auto *label = page->findChild<QLabel *>();
        bindTexts(label, [label, title] { label->setText(title()); });
        return page;
    };
}

PageBuilder fixedPlaceholder(const char *title)
{
    return placeholder([title] { return QString::fromLatin1(title); });
}

// The pages of the settings home that other packages build.
SettingHostedPages settingPages()
{
    const auto page = [](PageBuilder builder) { return [builder] { return builder(RouteSettings{}); }; };
    return {[] { return new MineAccountPage; }, [] { return new DeviceManagerPage; },
            page(fixedPlaceholder("Samba")), page(placeholder([] { return t().mine().networkSetting(); }))};
}

PageBuilder home(UserRepository &users, int section)
{
    return [&users, section](const RouteSettings &) { return new Home(users, section); };
}

} // namespace

std::optional<QString> RouteAuthMiddleware::redirect(const RouteSettings &) const
{
    if (m_users.isLogin())
        return std::nullopt;
    return QStringLiteral("/login");
}

std::vector<RouteEntry> AppPages::pages(UserRepository &users)
{
    const auto guard = [&users] {
        return std::vector<std::shared_ptr<const RouteGuard>>{std::make_shared<RouteAuthMiddleware>(users)};
    };
    const auto child = [](const char *name, PageBuilder page, std::vector<std::shared_ptr<const RouteGuard>> guards = {},
                          std::vector<RouteEntry> children = {}) {
        return RouteEntry{QString::fromLatin1(name), std::move(page), std::move(guards), {}, std::move(children),
                          RouteTransition::slideFromRight};
    };
    const auto posterChild = [&](const char *name, const char *title) {
        return child(name, fixedPlaceholder(title), guard());
    };

    std::vector<RouteEntry> homeChildren{
        child("/mineAccount", [](const RouteSettings &) { return new MineAccountPage; }),
        child("/setting", [&users](const RouteSettings &) { return new SettingHomePage(users, settingPages()); }),
        child("/userControl", [&users](const RouteSettings &) { return new UserControlPage(users); }),
        child("/deviceManager", [](const RouteSettings &) { return new DeviceManagerPage; }),
        child("/sambaPage", fixedPlaceholder("Samba")),
        child("/mineMsg", [](const RouteSettings &) { return new MineMessagePage; }),
        child("/wxRobot", fixedPlaceholder("WxRobotPage")),
        child("/browserExtension", placeholder([] { return t().mine().browserExpanded(); })),
        child("/search", placeholder([] { return t().file().search(); })),
        child("/cloud", placeholder([] { return t().menu().cloud(); }), {},
              {
                  child("/baiduCloud", placeholder([] { return t().cloud().baiduCloud(); }), guard()),
                  child("/mobileCloud", placeholder([] { return t().cloud().mobileCloud(); }), guard()),
              }),
        child("/posterPage", placeholder([] { return t().menu().poster(); }), {},
              {
                  posterChild("/addScrape", "PosterAddScrapePage"),
                  posterChild("/scrapeHelp", "HelpPage"),
                  posterChild("/posterLanguage", "PosterLanguagePage"),
                  posterChild("/filmDetail", "FilmDetailPage"),
                  posterChild("/metaPage", "FilmMetaDataPage"),
                  posterChild("/posterAll", "AllListPage"),
                  posterChild("/contentPage", "DetailContentPage"),
                  posterChild("/packListPage", "PackInfoListPage"),
                  posterChild("/tagListPage", "TagsListPage"),
              }),
        child("/musicPlayer", placeholder([] { return t().file().music(); })),
    };

    const auto mainRoute = [&](const char *name, int section, std::vector<RouteEntry> children = {}) {
        return RouteEntry{QString::fromLatin1(name), home(users, section), guard(),
                          {std::make_shared<HomeBinding>()}, std::move(children), RouteTransition::none};
    };
    const PageBuilder devices = newNasListPage;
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
