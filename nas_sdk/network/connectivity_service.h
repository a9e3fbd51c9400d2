#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

#include <memory>

// One kind of connection as the operating system reports it; several can be
// present at once.
enum class ConnectionKind { none, mobile, wifi, ethernet, vpn, bluetooth, other };

using ConnectionList = QList<ConnectionKind>;

// The operating system's connectivity service: the current connection list,
// readable from any thread, and its changes, announced on the thread the
// service lives on (the main thread).
class ConnectivityService : public QObject
{
    Q_OBJECT
public:
    // The list now. Safe from every thread.
    ConnectionList connections() const;

    // The process-wide service: the one installed, else the system's, made on
    // first use (make that use in the main thread).
    static std::shared_ptr<ConnectivityService> current();
    // Makes `service` the process-wide one; install before any network manager
    // exists. Gives back the one installed before, or nullptr.
    static std::shared_ptr<ConnectivityService> install(std::shared_ptr<ConnectivityService> service);

Q_SIGNALS:
    // A list that differs from the one reported before.
    void changed(const ConnectionList &connections);

protected:
    explicit ConnectivityService(ConnectionList initial);
    // Stores `connections`, announcing them when they differ from the stored ones.
    void report(const ConnectionList &connections);

private:
    mutable QMutex m_mutex;
    ConnectionList m_connections;
};

// The system's service through QNetworkInformation. Without a backend it
// reports one connection of an unknown kind: better to try the device than to
// claim the machine is off line.
class SystemConnectivityService final : public ConnectivityService
{
public:
    SystemConnectivityService();

private:
    void refresh();
};

// A service whose list is set by hand: the stand-in of tests and the demo.
class ScriptedConnectivityService final : public ConnectivityService
{
public:
    explicit ScriptedConnectivityService(ConnectionList initial = {ConnectionKind::wifi});

    // Call on the service's thread; announced when it differs from the list before.
    void setConnections(const ConnectionList &connections) { report(connections); }
};
