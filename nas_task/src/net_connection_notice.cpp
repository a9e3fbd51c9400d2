/*
 * Copies the server manager's disconnect cause on each status report, derives `connected` from it
 * and emits updated() last, so a slot that reads text() or connected() sees the new state.
 */
#include "nas_task/src/net_connection_notice.h"

#include "nas_task/src/i18n/strings.h"

NetConnectionNotice::NetConnectionNotice(QObject *parent)
    : QObject(parent)
{
    ServerManager::instance().watchServerStatus(this, [this](const QUrl &) { update(); });
    // Sets the state at once, without waiting for a report.
    update();
}

void NetConnectionNotice::update()
{
    m_cause = ServerManager::instance().disconnectType();
    connected.set(m_cause == ServerDisconnectType::none);
    emit updated();
}

QString NetConnectionNotice::text() const
{
    const auto &mine = nas_task::i18n::t().mine();
    // This computer cannot reach the portal; any other cause is the device's.
    return m_cause == ServerDisconnectType::localToPortal ? mine.connectionError() : mine.deviceCannotBeConnected();
}
