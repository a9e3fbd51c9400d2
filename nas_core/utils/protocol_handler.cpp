/*
 * Passes a later launch's link to the instance already running, over a local socket. The sending
 * side connects, writes one line and waits for it to be written. The receiving side holds each
 * connection until a full line, a disconnect, a timeout or a limit ends it, then checks the line
 * and emits signals. Rejected connections and messages are counted by reason and logged in
 * batches.
 */
#include "nas_core/utils/protocol_handler.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int kHandOverMs = 2000;

} // namespace

ProtocolHandler::ProtocolHandler(QString scheme, QString instanceName, QObject *parent)
    : QObject(parent)
    , m_scheme(std::move(scheme))
    , m_instanceName(std::move(instanceName))
{
}

ProtocolHandler::~ProtocolHandler()
{
    // Counts still waiting for their timer would be lost with the object.
    if (!m_unreportedDrops.empty())
        reportDrops();
}

std::optional<QUrl> ProtocolHandler::urlIn(const QStringList &arguments) const
{
    // The first argument is the program's own path and is skipped.
    for (const QString &argument : arguments.mid(1)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(m_scheme, Qt::CaseInsensitive) == 0)
            return url;
    }
    return std::nullopt;
}

bool ProtocolHandler::forwardToRunningInstance(const QStringList &arguments)
{
    // Uses blocking waits, so it needs no running event loop, but may take up to two seconds to
    // connect and two more to write.
    QLocalSocket socket;
    socket.connectToServer(m_instanceName);
    if (!socket.waitForConnected(kHandOverMs))
        return false;
    const std::optional<QUrl> url = urlIn(arguments);
    // A bare newline is a complete message too: it arrives as an empty line and only asks for
    // activation.
    const QByteArray message = url ? url->toEncoded() + '\n' : QByteArray("\n");
    socket.write(message);
    const bool handedOver = socket.waitForBytesWritten(kHandOverMs);
    socket.disconnectFromServer();
    if (!handedOver)
        Log::e(QStringLiteral("The running instance did not take the launch: ") + socket.errorString());
    return handedOver;
}

bool ProtocolHandler::listen(const QStringList &arguments)
{
    // Set before the socket is tried, so the initial URL is available even when listening fails.
    m_initialUrl = urlIn(arguments);
    m_server = new QLocalServer(this);
    // Only this user may hand URLs to the instance.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ProtocolHandler::accept);
    if (m_server->listen(m_instanceName))
        return true;
    // A socket left by an instance that died: nobody answers on it.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalSocket probe;
        probe.connectToServer(m_instanceName);
        // A probe that connects means a live instance owns the name, so its socket is left in
        // place and the call fails.
        if (!probe.waitForConnected(kHandOverMs)) {
            QLocalServer::removeServer(m_instanceName);
            if (m_server->listen(m_instanceName))
                return true;
        }
    }
    Log::e(QStringLiteral("Single-instance socket not taken: ") + m_server->errorString());
    return false;
}

void ProtocolHandler::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection())
        hold(socket);
}

void ProtocolHandler::hold(QLocalSocket *socket)
{
    // With eight connections held, a ninth pushes out the first before it is appended, so the list
    // does not outgrow the limit.
    if (m_held.size() >= kMaxHeldConnections) {
        noteDrop(QStringLiteral("too many held, the oldest first"));
        drop(m_held.first());
    }
    m_held.append(socket);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    Clock::current()->singleShot(kLineWait, socket, [this, socket] {
        // Only one still held: one that has spoken is gone already.
        if (!m_held.contains(socket))
            return;
        noteDrop(QStringLiteral("silent"));
        drop(socket);
    });
    // Data may come in pieces: without a full line the handler returns and waits for the next
    // readyRead, while the line timer keeps running.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > kMaxMessageBytes) {
            noteDrop(QStringLiteral("oversized message"));
            drop(socket);
            return;
        }
        if (!socket->canReadLine())
            return;
        // The line is copied out before the drop, because abort() discards unread data.
        const QByteArray line = socket->readLine().trimmed();
        drop(socket);
        deliver(line);
    });
}

// May be called more than once for a socket; the held list decides, and later calls do nothing.
void ProtocolHandler::drop(QLocalSocket *socket)
{
    if (!m_held.removeOne(socket))
        return;
    // Cuts the signals first, so that abort() cannot call back into this object. Deletion is
    // deferred because the call may come from one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void ProtocolHandler::deliver(const QByteArray &message)
{
    // Emitted before the message is checked, so a launch with no URL or a rejected one still
    // brings the window forward.
    emit activationRequested();
    if (message.isEmpty())
        return;
    const QUrl url = QUrl::fromEncoded(message, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(m_scheme, Qt::CaseInsensitive) != 0) {
        noteDrop(QStringLiteral("no URL of our scheme"));
        return;
    }
    // Scheme and host only: the rest may carry a sign-in's token.
    Log::i(QStringLiteral("A later launch handed over a link to ") + url.scheme() + QStringLiteral("://") + url.host());
    emit urlReceived(url);
}

void ProtocolHandler::noteDrop(const QString &why)
{
    ++m_unreportedDrops[why];
    if (m_dropReportArmed)
        return;
    m_dropReportArmed = true;
    // The next report time starts at the clock's epoch, so the first drop is due at once. After a
    // report at 10.0 s, drops at 10.2 s and 10.7 s share the one at 11.0 s.
    Clock::current()->singleShotAt(m_nextDropReport, this, [this] { reportDrops(); });
}

void ProtocolHandler::reportDrops()
{
    m_dropReportArmed = false;
    int total = 0;
    QStringList whys;
    for (const auto &[why, count] : m_unreportedDrops) {
        total += count;
        whys.append(why + QStringLiteral(": ") + QString::number(count));
    }
    m_unreportedDrops.clear();
    m_nextDropReport = Clock::current()->now() + kDropReportInterval;
    Log::e(QStringLiteral("Single-instance socket: %1 connection(s) dropped (%2)").arg(total).arg(whys.join(u", ")));
}
