/*
 * Takes the steps around a sign-in: loading the device's switches, replacing the route stack with
 * the main page, and pushing the device list.
 */
#include "nas_pc/pages/login/sign_in_navigation.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_sdk/struct/strategy_model.h"

QCoro::Task<> loadDeviceStrategy()
{
    if (StrategyModel *strategy = Locator::instance().find<StrategyModel>())
        co_await strategy->loadData();
}

void openHome()
{
    if (Navigator *navigator = Navigator::root())
        navigator->clearAndPush(QStringLiteral("/home"));
}

void openDeviceList(const QString &route, const QString &phone, const QString &captcha, const QString &from)
{
    // The password always goes out empty, so the list starts without one. Without a root navigator
    // the call does nothing.
    if (Navigator *navigator = Navigator::root())
        navigator->push(route, QVariantMap{{QStringLiteral("phoneNo"), phone},
                                           {QStringLiteral("captcha"), captcha},
                                           {QStringLiteral("pwd"), QString()},
                                           {QStringLiteral("from"), from}});
}
