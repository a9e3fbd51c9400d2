#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWebSocket;

namespace fixture {

// The portal's QR sign-in codes: issued to the client, decided on a phone (by a
// test or the demo's console), and reported on each code's websockets with
// {"data": {"action": "accept" | "reject", ...}}. An accepted code hands over a
// one-time mobile session that sign-in exchanges for a device session.
class QrSignIn : public QObject
{
    Q_OBJECT

public:
    enum class State { Pending, Accepted, Rejected, Expired };

    explicit QrSignIn(QString deviceSerial, QObject *parent = nullptr);

    QString issue();
    // The code issued last; empty before the first.
    QString latestCode() const { return m_latest; }
    std::optional<State> state(const QString &code) const;

    // A client's websocket for code; closed at once unless the code is pending.
    void attach(QWebSocket *socket, const QString &code);
    int socketCount(const QString &code) const;

    // Decisions on a pending code; false for an unknown or already decided code.
    // accept names the approving phone's account; expire closes the code's sockets.
    bool accept(const QString &code, const QString &phone);
    bool reject(const QString &code);
    bool expire(const QString &code);

    // Sends text to the open sockets of code, whatever its state; how many got it.
    int send(const QString &code, const QString &text);

    // The phone whose approval issued this mobile session; each session once.
    std::optional<QString> takeMobileSession(const QString &mobileSession);

signals:
    void socketAttached(const QString &code);

private:
    struct Code
    {
        State state = State::Pending;
        QList<QPointer<QWebSocket>> sockets;
    };

    Code *pending(const QString &code);

    QString m_serial;
    QHash<QString, Code> m_codes;
    QString m_latest;
    QHash<QString, QString> m_mobileSessions; // mobile session -> phone
};

} // namespace fixture
