/*
 * Builds the widgets of the two sign-in routes: the images are loaded first, then the controllers
 * are found or registered in the locator, and last the page is made over references to them.
 */
#include "nas_pc/pages/login/login_routes.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/route_pages.h"
#include "nas_pc/pages/login/login_images.h"
#include "nas_pc/pages/login/login_page.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/nas_list_page.h"
#include "nas_pc/pages/login/nas_list_view_model.h"

namespace {

QWidget *unavailablePage(bool pushed)
{
    return newPlaceholderPage(QStringLiteral("The device services are not ready."), pushed);
}

} // namespace

QWidget *newLoginPage(const RouteSettings &)
{
    loadLoginImages();
    LoginSdk *loginSdk = LoginSdk::put(Locator::instance());
    // Null when the session state is not ready and no earlier controller is registered. The page
    // takes a reference, so a placeholder has to stand in.
    if (!loginSdk)
        return unavailablePage(false);
    return new Login(*loginSdk);
}

QWidget *newNasListPage(const RouteSettings &settings)
{
    loadLoginImages();
    Locator &locator = Locator::instance();
    // Shares the controller of the sign-in page below; opened without one (the
    // account switch), it registers its own, which goes with this route.
    LoginSdk *loginSdk = locator.find<LoginSdk>();
    if (!loginSdk)
        loginSdk = LoginSdk::put(locator);
    if (!loginSdk)
        return unavailablePage(true);
    // The repository comes from the same controller, so that both work on one session.
    NasListViewModel *viewModel =
        locator.put(std::make_unique<NasListViewModel>(loginSdk->userRepository(), *loginSdk));
    return new NasListPage(*viewModel, settings.arguments);
}
