#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <map>
#include <optional>

class QLocalServer;
class QLocalSocket;

// The application's own URLs, one instance per user: the first launch listens
// on a local socket; a later launch hands its URL there (or just asks the
// running instance to come forward) and ends. Only URLs of the scheme are
// taken, from the command line or the socket; anything else is dropped.
class ProtocolHandler : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxMessageBytes = 16 * 1024;
    // A later launch writes its line at once: a connection that has not sent
    // it by then is dropped, and no more than this many are held at once
    // (the oldest goes first), so that idle connections cannot use up the
    // process's file handles.
    static constexpr std::chrono::milliseconds kLineWait{2000};
    static constexpr qsizetype kMaxHeldConnections = 8;
    // Dropped connections are logged together, at most once in this time, so
    // that a flood cannot push the history out of the capped log files.
    static constexpr std::chrono::milliseconds kDropReportInterval{1000};

    ProtocolHandler(QString scheme, QString instanceName, QObject *parent = nullptr);
    ~ProtocolHandler() override;

    // The URL of the scheme among the program's arguments.
    std::optional<QUrl> urlIn(const QStringList &arguments) const;

    // True when a running instance took the launch (the caller then ends).
    bool forwardToRunningInstance(const QStringList &arguments);
    // Becomes the running instance; `arguments` give the initial URL. Call it
    // only while holding the data folder's lock: a socket nobody answers on is
    // then an abandoned one and is taken over. False when the socket cannot be taken.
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
    void hold(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    void deliver(const QByteArray &message);
    void noteDrop(const QString &why);
    void reportDrops();

    QString m_scheme;
    QString m_instanceName;
    QLocalServer *m_server = nullptr;
    QList<QLocalSocket *> m_held; // oldest first
    std::optional<QUrl> m_initialUrl;
    std::map<QString, int> m_unreportedDrops; // by why
    std::chrono::system_clock::time_point m_nextDropReport;
    bool m_dropReportArmed = false;
};
