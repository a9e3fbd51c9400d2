#include "nas_pc/app/app_pages.h"

#include "nas_core/language/retranslate.h"
#include "nas_core/router/route_pages.h"
#include "nas_file_manager/i18n/strings.h"
#include "nas_pc/home/home_controller.h"
#include "nas_pc/home/home_page.h"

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

PageBuilder home(HomeController &session, int section)
{
    return [&session, section](const RouteSettings &) { return new Home(session, section); };
}

} // namespace

std::optional<QString> RouteAuthMiddleware::redirect(const RouteSettings &) const
{
    if (m_session.isLogin())
        return std::nullopt;
    return QStringLiteral("/login");
}

std::vector<RouteEntry> AppPages::pages(HomeController &session)
{
    const auto guard = [&session] {
        return std::vector<std::shared_ptr<const RouteGuard>>{std::make_shared<RouteAuthMiddleware>(session)};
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
        child("/mineAccount", placeholder([] { return t().mine().myAccount(); })),
        child("/setting", placeholder([] { return t().mine().setting(); })),
        child("/userControl", placeholder([] { return t().login().userManagement(); })),
        child("/deviceManager", placeholder([] { return t().mine().deviceManagement(); })),
        child("/sambaPage", fixedPlaceholder("Samba")),
        child("/mineMsg", placeholder([] { return t().mine().messageCenter(); })),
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
        return RouteEntry{QString::fromLatin1(name), home(session, section), guard(), {}, std::move(children),
                          RouteTransition::none};
    };
    const auto devices = placeholder([] { return QStringLiteral("NasListPage"); });
    return {
        mainRoute("/home", Home::kFileSection, std::move(homeChildren)),
        mainRoute("/file", Home::kFileSection),
        mainRoute("/aria2", Home::kDownloadSection),
        mainRoute("/onlinedown", Home::kDownloadSection),
        RouteEntry{QStringLiteral("/login"), placeholder([] { return t().login().login(); }), {}, {},
                   {child("/nasList", devices)}, RouteTransition::none},
        child("/nasList", devices),
    };
}
