/*
 * Answers GET requests for file bodies and HEAD requests for file lengths on sockets the server
 * hands over. A GET passes the fault plan, then the session and path lookup, then the range check,
 * before a reply head is written. The socket then goes to a DownloadStream, which writes chunks
 * whenever the send queue or the pacer makes room and closes the connection after its last byte.
 * Streams add to the endpoint's running byte count and take their pace and hold limits from it
 * when they are created.
 */
#include "testing/device/download_endpoint.h"

#include "testing/device/content_calls.h"
#include "testing/device/stream_reply.h"

#include <QPointer>
#include <QTcpSocket>

#include <algorithm>

namespace fixture {

namespace {

constexpr qint64 chunkBytes = 256 * 1024;
constexpr qint64 queuedBytes = 1024 * 1024;

} // namespace

// One file body on its way out, written as fast as the client takes it.
class DownloadStream : public QObject
{
public:
    // The endpoint is the stream's parent and the stream becomes the socket's parent, so nobody
    // has to keep a pointer. A disconnect deletes the stream, and the socket goes with it. The
    // closing fill() starts the transfer, and for an empty body it goes straight to closing.
    DownloadStream(QTcpSocket *socket, QByteArray file, qint64 start, qint64 sendBytes, DownloadEndpoint &endpoint)
        : QObject(&endpoint)
        , m_socket(socket)
        , m_endpoint(endpoint)
        , m_file(std::move(file))
        , m_position(start)
        , m_remaining(sendBytes)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        whenBytesSent(socket, this, [this] { fill(); });
        m_pacer = new Pacer(endpoint.bytesPerSecond, endpoint.holdAfterBytes, [this] { fill(); }, this);
        fill();
    }

private:
    void fill()
    {
        // The queue is tested before a chunk is added, so it may pass queuedBytes by up to one
        // chunk. Without a pace, four chunks of 256 KiB reach the 1 MiB mark and the loop waits
        // for the client to read. The socket is tested again on each round because sent() runs
        // foreign slots in between.
        while (m_socket && m_remaining > 0 && unsentBytes(m_socket) < queuedBytes) {
            // A grant of nothing leaves m_remaining above zero, so the close below is skipped and
            // the connection stays open. This is how a hold keeps the client waiting.
            const qint64 wanted = m_pacer->take(std::min(m_remaining, chunkBytes));
            if (wanted <= 0)
                return;
            m_socket->write(m_file.constData() + m_position, wanted);
            m_position += wanted;
            m_remaining -= wanted;
            // Counts bytes as they are handed to the socket, which can be before the client has
            // received them.
            m_endpoint.m_bytesSent += wanted;
            emit m_endpoint.sent(m_endpoint.m_bytesSent);
        }
        // fill() may run again while the last bytes drain, so m_closing keeps the disconnect to a
        // single call. disconnectFromHost() lets pending data go out before it closes.
        if (m_socket && m_remaining == 0 && !m_closing) {
            m_closing = true;
            m_socket->disconnectFromHost();
        }
    }

    QPointer<QTcpSocket> m_socket;
    DownloadEndpoint &m_endpoint;
    // Shares its data with the stored file, and keeps the old bytes if that file is replaced or
    // deleted during the transfer.
    QByteArray m_file;
    qint64 m_position;
    // Bytes still to send, which for a truncated body is less than what lies behind m_position.
    qint64 m_remaining;
    Pacer *m_pacer = nullptr;
    bool m_closing = false;
};

DownloadEndpoint::DownloadEndpoint(HttpServer &server, DeviceState &state, DeviceContent &content,
                                   QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_state(state)
    , m_content(content)
{
    server.streamRoute("GET", QString::fromLatin1(downloadPattern),
                       [this](QTcpSocket *socket, const HttpRequest &head, const FaultPlan &plan) {
                           download(socket, head, plan);
                       });
    // The fault plan is ignored here, so faults set for a HEAD path do not change its answer.
    server.streamRoute("HEAD", QString::fromLatin1(lengthPattern),
                       [this](QTcpSocket *socket, const HttpRequest &head, const FaultPlan &) {
                           answerLength(socket, head);
                       });
}

// Checks the session before the path, so a caller without one learns nothing about which files
// exist. `refusal` is written only when nothing is returned.
std::optional<QByteArray> DownloadEndpoint::resolve(const HttpRequest &head, HttpResponse *refusal) const
{
    const DeviceUser *user = sessionUser(m_state, head);
    if (!user) {
        *refusal = HttpResponse::failure(QString::fromLatin1(FakeDevice::sessionInvalidMsg));
        return std::nullopt;
    }
    const OwnedPath owned = ownedPath(DeviceCall{head, m_state, user}, m_content);
    const std::optional<QString> path = normalDevicePath(owned.path);
    // A path that is not stored falls back to an entry marked as a directory, so missing files and
    // real directories share the 404 below. A path that could not be normalised is refused by its
    // own test, whatever this lookup yields.
    const DeviceFile file = m_content.space(owned.owner).value(path.value_or(QString()), DeviceFile{{}, true, {}});
    if (!path || file.isDir) {
        *refusal = HttpResponse::failure(QStringLiteral("MSG_NOTFOUND"));
        refusal->status = 404;
        return std::nullopt;
    }
    return file.content;
}

void DownloadEndpoint::download(QTcpSocket *socket, const HttpRequest &head, const FaultPlan &plan)
{
    // While held, the socket belongs to the endpoint and deletes itself on disconnect. On release
    // the same request runs again with a copy of the plan whose hold is off, so its other faults
    // still apply. Without releaseAfter nothing is ever sent.
    if (plan.held) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (plan.releaseAfter) {
            FaultPlan released = plan;
            released.held = false;
            m_server.clock().callAt(m_server.clock().now() + *plan.releaseAfter, socket,
                                    [this, socket, head, released] { download(socket, head, released); });
        }
        return;
    }
    // Comes before resolve(), so a planned answer or status also reaches callers with no valid
    // session or file.
    if (plan.answer || plan.status) {
        HttpResponse response = plan.answer.value_or(HttpResponse::failure(QStringLiteral("MSG_SERVER_ERROR")));
        plan.applyTo(response);
        return answerAndClose(socket, response);
    }
    HttpResponse refusal;
    const std::optional<QByteArray> file = resolve(head, &refusal);
    if (!file)
        return answerAndClose(socket, refusal);
    const qint64 size = file->size();
    bool ok = true;
    const qint64 start = head.queryValue(QStringLiteral("start")).value_or(QStringLiteral("0")).toLongLong(&ok);
    // A start equal to the size is allowed and gives an empty body. For 1000 bytes, start 400
    // leaves 600 to send, 1000 leaves none and 1001 gets a 416.
    if (!ok || start < 0 || start > size)
        return answerAndClose(socket, HttpResponse::text(416, reasonPhrase(416)));

    const qint64 length = size - start;
    const QByteArray replyStart = replyHead(200, {{"Content-Type", "application/octet-stream"},
                                                  {"Content-Length", QByteArray::number(length)}});
    if (plan.ending == FaultPlan::Ending::AfterHeaders)
        return writeAndClose(socket, replyStart);
    socket->write(replyStart);
    switch (plan.ending) {
    // Already returned above; the case keeps the switch covering this ending.
    case FaultPlan::Ending::AfterHeaders:
        break;
    case FaultPlan::Ending::TruncatedBody:
        // The head announces the full length but half is streamed before the close: 300 of 600
        // bytes, or none of a single byte.
        new DownloadStream(socket, *file, start, length / 2, *this);
        break;
    case FaultPlan::Ending::Complete:
        new DownloadStream(socket, *file, start, length, *this);
        break;
    }
}

// A refusal keeps its status but loses its message, since a HEAD reply has no body.
void DownloadEndpoint::answerLength(QTcpSocket *socket, const HttpRequest &head)
{
    HttpResponse refusal;
    const std::optional<QByteArray> file = resolve(head, &refusal);
    const int status = file ? 200 : refusal.status;
    const qint64 length = file ? file->size() : 0;
    writeAndClose(socket, replyHead(status, {{"Content-Length", QByteArray::number(length)}}));
}

// A download still running goes on adding to the restarted count.
void DownloadEndpoint::clear()
{
    bytesPerSecond.reset();
    holdAfterBytes.reset();
    m_bytesSent = 0;
}

} // namespace fixture
