/*
 * Keeps the life of QR sign-in codes: issue() makes a pending code, websockets attach to it, and
 * accept(), reject() or expire() decides it once. Accepting also creates a mobile session, sent to
 * the attached sockets, which takeMobileSession() later exchanges for the phone number at sign-in.
 * Decided codes stay in m_codes, so their state can still be asked for.
 */
#include "testing/portal/qr_sign_in.h"

#include <QRandomGenerator>
#include <QWebSocket>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace fixture {

namespace {

// Four 32-bit words from the system's generator are 16 bytes, which gives 32 hexadecimal digits.
QString randomToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

// Wraps the fields as the message's data member: a rejection reads {"data":{"action":"reject"}}.
QString decision(nlohmann::ordered_json data)
{
    return QString::fromStdString(nlohmann::ordered_json{{"data", std::move(data)}}.dump());
}

} // namespace

QrSignIn::QrSignIn(QString deviceSerial, QObject *parent)
    : QObject(parent)
    , m_serial(std::move(deviceSerial))
{
}

QString QrSignIn::issue()
{
    // Earlier codes are left as they are, so several can be pending at once.
    m_latest = randomToken();
    m_codes.insert(m_latest, Code());
    return m_latest;
}

std::optional<QrSignIn::State> QrSignIn::state(const QString &code) const
{
    const auto found = m_codes.constFind(code);
    if (found == m_codes.cend())
        return std::nullopt;
    return found->state;
}

// Gives null for an unknown code and for a decided one, which is how the callers keep a decision
// final. The pointer leads into m_codes, so do not hold it across a call that inserts there.
QrSignIn::Code *QrSignIn::pending(const QString &code)
{
    const auto found = m_codes.find(code);
    return found != m_codes.end() && found->state == State::Pending ? &*found : nullptr;
}

void QrSignIn::attach(QWebSocket *socket, const QString &code)
{
    Code *open = pending(code);
    if (!open) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown or decided code"));
        return;
    }
    // A QPointer turns null when its socket is deleted; those entries are dropped here so that the
    // list does not grow with reconnects.
    open->sockets.removeAll(nullptr);
    open->sockets.append(socket);
    emit socketAttached(code);
}

int QrSignIn::socketCount(const QString &code) const
{
    const auto found = m_codes.constFind(code);
    if (found == m_codes.cend())
        return 0;
    // Closed sockets may still be in the list, so each is tested for being alive and open.
    return int(std::count_if(found->sockets.cbegin(), found->sockets.cend(),
                             [](const QPointer<QWebSocket> &socket) { return socket && socket->isValid(); }));
}

bool QrSignIn::accept(const QString &code, const QString &phone)
{
    Code *open = pending(code);
    if (!open)
        return false;
    open->state = State::Accepted;
    const QString mobileSession = randomToken();
    // Stored before it is sent, so the session is already redeemable when the client receives it.
    // It is kept, and the call succeeds, even when no socket is attached.
    m_mobileSessions.insert(mobileSession, phone);
    send(code, decision({{"action", "accept"},
                         {"login_sid", mobileSession.toStdString()},
                         {"phone_no", phone.toStdString()},
                         {"nas", m_serial.toStdString()}}));
    return true;
}

bool QrSignIn::reject(const QString &code)
{
    Code *open = pending(code);
    if (!open)
        return false;
    open->state = State::Rejected;
    send(code, decision({{"action", "reject"}}));
    return true;
}

bool QrSignIn::expire(const QString &code)
{
    Code *open = pending(code);
    if (!open)
        return false;
    open->state = State::Expired;
    // Unlike the other decisions, expiry sends no message; the clients learn of it from the socket
    // closing.
    for (const QPointer<QWebSocket> &socket : std::as_const(open->sockets)) {
        if (socket)
            socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("expired"));
    }
    return true;
}

int QrSignIn::send(const QString &code, const QString &text)
{
    const auto found = m_codes.constFind(code);
    if (found == m_codes.cend())
        return 0;
    int sent = 0;
    for (const QPointer<QWebSocket> &socket : found->sockets) {
        if (socket && socket->isValid()) {
            socket->sendTextMessage(text);
            ++sent;
        }
    }
    return sent;
}

std::optional<QString> QrSignIn::takeMobileSession(const QString &mobileSession)
{
    const auto found = m_mobileSessions.constFind(mobileSession);
    if (found == m_mobileSessions.cend())
        return std::nullopt;
    // Copied first, since erasing the entry invalidates the iterator. The session works once:
    // signIn() takes it before looking up the account, so it is spent even if that sign-in is then
    // refused.
    const QString phone = *found;
    m_mobileSessions.erase(found);
    return phone;
}

} // namespace fixture
