#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QLocalServer;

// The application's own URLs, one instance per user: the first launch listens
// on a local socket; a later launch hands its URL there (or just asks the
// running instance to come forward) and ends. Only URLs of the scheme are
// taken, from the command line or the socket; anything else is dropped.
class ProtocolHandler : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxMessageBytes = 16 * 1024;

    ProtocolHandler(QString scheme, QString instanceName, QObject *parent = nullptr);
    ~ProtocolHandler() override;

    // The URL of the scheme among the program's arguments.
    std::optional<QUrl> urlIn(const QStringList &arguments) const;

    // True when a running instance took the launch (the caller then ends).
    bool forwardToRunningInstance(const QStringList &arguments);
    // Becomes the running instance; `arguments` give the initial URL.
    // False when the socket cannot be taken.
    bool listen(const QStringList &arguments);

    // The URL this instance was started with.
    const std::optional<QUrl> &initialUrl() const { return m_initialUrl; }

signals:
    // A later launch handed over a URL of the scheme.
    void urlReceived(const QUrl &url);
    // A later launch asked for the window, with or without a URL.
    void activationRequested();

private:
    void accept();
    void deliver(const QByteArray &message);

    QString m_scheme;
    QString m_instanceName;
    QLocalServer *m_server = nullptr;
    std::optional<QUrl> m_initialUrl;
};
