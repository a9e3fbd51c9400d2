#pragma once

// One long-lived upload connection to the device: a single POST to the
// multi-file upload call written by hand on a TCP or TLS socket, whose body is
// an open-ended multipart stream, one part per file. The device answers on the
// same socket, while the body is still being written, with one JSON line per
// file and "end" after the closing boundary. Lives in one worker; writes are
// ordered by awaiting each before the next. Every operation first waits for
// the connection attempt, so callers may write at once after creating it.
#include "nas_sdk/download/service/reply_line_splitter.h"
#include "nas_sdk/download/task/upload_messages.h"
#include "nas_sdk/util/clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class QTcpSocket;

class NasSocket : public QObject, public std::enable_shared_from_this<NasSocket>
{
    Q_OBJECT

public:
    // No data received for longer than this ends the connection.
    static constexpr std::chrono::seconds silenceLimit{30};
    // Bytes queued in the socket above which a stream waits for the network.
    static constexpr qint64 queueLimitBytes = 4 * 1024 * 1024;

    using MessageCallback = std::function<void(const UploadVerdict &)>;
    // Gives the next chunk of a stream; an empty one ends it.
    using ChunkSource = std::function<QByteArray()>;

    // Starts the connection attempt at once. The port is the address's own, or
    // 443 for https and 80 otherwise when it names none.
    static std::shared_ptr<NasSocket> create(QUrl serverAddress, MessageCallback messageCallback);
    ~NasSocket() override;

    const QUrl &serverAddress() const { return m_serverAddress; }
    // The attempt has settled and there is no socket (never reopened).
    bool isDestroyed() const { return m_state != State::connecting && !m_socket; }

    // Writes the bytes once connected; nothing on a destroyed connection. Fails
    // with the attempt's failure when the attempt failed.
    QCoro::Task<> write(QByteArray bytes);
    // Writes the stream's chunks once connected, each handed to the socket before
    // the next is taken, waiting while the socket's queue is full. True when the
    // whole stream reached a live socket; false when the connection was
    // destroyed first (the rest is not taken).
    QCoro::Task<bool> addStream(ChunkSource source);
    // Writes the closing boundary unless destroyed; the device's "end" ends the connection.
    QCoro::Task<> close();
    // Waits for the attempt to settle, then drops the socket and the watchdog.
    // Publishes nothing. Fails with the attempt's failure when it failed.
    QCoro::Task<> destroy();

Q_SIGNALS:
    // How the connection ended (a NasSocketException), at most once.
    void outcome(std::exception_ptr ending);
    // The socket took bytes, or the connection was destroyed: a waiting stream looks again.
    void writable();
    // The connection attempt succeeded or failed.
    void settled();

private:
    enum class State { connecting, open, failed };

    NasSocket(QUrl serverAddress, MessageCallback messageCallback);
    QCoro::Task<> init();
    QCoro::Task<> connectSocket();
    QCoro::Task<> waitConnected();
    // Drops the socket and the watchdog, then wakes waiting streams.
    void dropSocket();
    void releaseSocket();
    void end(std::exception_ptr ending);
    void onData();
    void onDone();
    void onError();
    void handleLine(const QByteArray &line, QList<qint64> &confirmed, bool &endSeen);
    void checkSilence();

    QUrl m_serverAddress;
    MessageCallback m_messageCallback;
    ReplyLineSplitter m_lines;
    Clock::TimePoint m_lastActivity;
    QObject *m_watchdog = nullptr; // a child: its deletion ends the watchdog
    QTcpSocket *m_socket = nullptr;
    State m_state = State::connecting;
    std::exception_ptr m_failure;
    bool m_published = false;
};
