#pragma once

// What the red notice band of the transfer-list pages shows: nothing while the
// device can be reached, otherwise why it cannot. Follows the server
// manager's disconnect cause; the view only binds to it.
#include "nas_core/observable/observable.h"
#include "nas_sdk/server/server_manager.h"

#include <QObject>
#include <QString>

class NetConnectionNotice : public QObject
{
    Q_OBJECT

public:
    // The asset "assets/images/ic_net_err.svg".
    static constexpr auto icon = "ic_net_err";

    explicit NetConnectionNotice(QObject *parent = nullptr);

    // False shows the band.
    Observable<bool> connected{true};
    // The band's text for the current cause, in the current language.
    QString text() const;

signals:
    // After every report of the server manager, also when nothing changed.
    void updated();

private:
    void update();

    ServerDisconnectType m_cause = ServerDisconnectType::none;
};
