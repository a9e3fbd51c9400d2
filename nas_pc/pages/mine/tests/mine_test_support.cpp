/*
 * Prepares and clears the surroundings of each account test on the one fake device that
 * ConnectedSdk shares. Changes to that device outlast a test, so the constructor first restores
 * the owner, then builds the device environment, and last opens a navigator on "/home" over
 * placeholder pages. The destructor clears what would otherwise reach the next test.
 */
#include "mine_test_support.h"

#include "nas_core/router/locator.h"
#include "nas_core/router/navigator.h"
#include "nas_core/router/route_pages.h"
#include "nas_core/router/route_table.h"
#include "nas_pc/pages/login/login_sdk.h"

#include <QCryptographicHash>
#include <QVBoxLayout>

namespace {

// Gives the owner back the phone number and password that the SDK signs in
// with; a test before may have changed them.
MineEnvironment::Account restoreOwner(MineEnvironment::Account account)
{
    // Called while m_device is being initialised, so the owner is restored before that member is
    // built; the account passes through unchanged for this purpose.
    fixture::DeviceState &state = ConnectedSdk::instance().nas().device().state();
    for (const fixture::DeviceUser &user : state.users()) {
        if (user.name == u"U1000" && user.phone != ownerPhone) {
            state.changePhone(user.phone, ownerPhone);
            // Stops at once, so the loop does not continue over users that changePhone() has just
            // altered.
            break;
        }
    }
    state.addUser({ownerPhone, QStringLiteral("U1000"), md5Hex(ownerPassword), true, QStringLiteral("owner")});
    return account;
}

RouteEntry standIn(const char *name)
{
    const QString route = QString::fromLatin1(name);
    return {route, [route](const RouteSettings &) { return newPlaceholderPage(route); }};
}

} // namespace

QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

MineEnvironment::MineEnvironment(Account account)
    : m_device(restoreOwner(account))
    , m_routes(std::make_unique<RouteTable>())
{
    for (const char *name : {"/home", "/home/setting", "/nasList", "/login"})
        m_routes->add(standIn(name));
    m_navigator = new Navigator(*m_routes, Locator::instance(), &window());
    m_navigator->makeRoot();
    auto *layout = new QVBoxLayout(&window());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    m_navigator->openInitial(QStringLiteral("/home"));
}

MineEnvironment::~MineEnvironment()
{
    // The navigator is deleted here because it refers to *m_routes, which is destroyed after this
    // body.
    repository().setNewNickName(QString());
    delete m_navigator;
    Locator::instance().remove<LoginSdk>();
}

QString MineEnvironment::currentRoute() const
{
    return m_navigator->current() ? m_navigator->current()->name() : QString();
}

QList<fixture::HttpRequest> MineEnvironment::requestsOf(const char *call) const
{
    return ConnectedSdk::instance().nas().device().server().log().withPath(devicePath(call));
}

void MineEnvironment::showPage(QWidget *page, int width)
{
    m_navigator->hide();
    window().layout()->addWidget(page);
    window().resize(width, 900);
    window().show();
    drainEvents();
}

void MineEnvironment::addMember(const QString &phone)
{
    // The name follows the user count: with one user present, the new member becomes U1001.
    device().state().addUser({phone, QStringLiteral("U%1").arg(1000 + device().state().users().size()),
                              md5Hex(QStringLiteral("member-pass1")), false, QStringLiteral("member")});
}
