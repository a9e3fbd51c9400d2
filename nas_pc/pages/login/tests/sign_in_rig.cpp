/*
 * Brings the shared SDK and its fake device into a known state, then builds a window in which the
 * sign-in pages open by route. The SDK, the locator and the peer clock outlive a rig, so what one
 * rig leaves in them would reach the next. The constructor therefore resets the SDK before it
 * builds the window, and the destructor empties the locator again.
 */
#include "sign_in_rig.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/route_pages.h"
#include "nas_core/tests/toast_test_support.h"
#include "nas_core/toast/toast_queue.h"
#include "nas_i18n/locale_runtime.h"
#include "nas_pc/pages/login/login_routes.h"
#include "nas_pc/pages/login/login_sdk.h"
#include "nas_pc/pages/login/nas_list_view_model.h"
#include "testing/test_main/flush_deletes.h"

#include <QVBoxLayout>

using namespace std::chrono_literals;

fixture::ManualClock &SignInRig::peerClock()
{
    // Static, so time runs on from rig to rig: the first rig starts at least 48 hours in, the
    // second at least 96.
    static fixture::ManualClock clock;
    return clock;
}

SignInRig::SignInRig()
{
    nas::i18n::LocaleRuntime::instance()
        .settings(nas::i18n::StringModule::fileManager)
        .setLocaleRaw(QStringLiteral("en"));
    sdk().reset();
    nas().setClock(&peerClock());
    // Far from any earlier test's phone codes and their limits.
    peerClock().advance(48h);
    nas().portal().terminals().setCheckNewTerminals(false);
    nas().portal().terminals().forget();
    nas().portal().setDeviceLink(fixture::DeviceLink::Online);

    // Only the pointer is captured, which is enough for string literals, as they live for the
    // whole run.
    const auto stand = [](const char *title) {
        return [title](const RouteSettings &) { return newPlaceholderPage(QString::fromLatin1(title)); };
    };
    // The device list is registered twice, so it opens as /login/nasList under the sign-in page
    // and as /nasList on its own.
    m_table.add(std::vector<RouteEntry>{
        RouteEntry{QStringLiteral("/login"), newLoginPage, {}, {}, {RouteEntry{QStringLiteral("/nasList"), newNasListPage}}},
        RouteEntry{QStringLiteral("/nasList"), newNasListPage},
        RouteEntry{QStringLiteral("/home"), stand("home")},
    });
    m_window.resize(1280, 800);
    m_host = new DialogHost(&m_window);
    m_navigator = new Navigator(m_table, Locator::instance(), &m_window);
    m_navigator->makeRoot();
    auto *layout = new QVBoxLayout(&m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    QObject::connect(m_navigator, &Navigator::currentRouteChanged, m_navigator, [this](Route *route) {
        if (route && route->name() == u"/home")
            ++m_homeOpenings;
    });
    m_window.show();
}

SignInRig::~SignInRig()
{
    m_navigator->clearAndPush(QStringLiteral("/home"));
    flushDeletes();
    Locator::instance().remove<NasListViewModel>();
    Locator::instance().remove<LoginSdk>();
    nas().setClock(nullptr);
}

QStringList SignInRig::takeToasts()
{
    return takeShownToasts(m_host->toasts(), sdk().clock(), 3s);
}

bool SignInRig::waitFor(const std::function<bool()> &done)
{
    return processEventsUntil(done);
}
