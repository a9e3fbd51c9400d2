/*
 * Moves one request and its reply between a client socket and an encrypted device socket in
 * bounded chunks. Two pumps do the work: pumpRequest copies client to device, while pumpReply
 * reads and reframes the reply head, then copies the body back. Both are entered again on socket
 * signals and return once the source is empty or the target's queue is full, so progress lives in
 * members rather than on the stack. A ready-made answer takes the reply path too, from m_upstream
 * instead of the device. Endings go through finish() or onClientGone(), which set m_finished to
 * silence both pumps.
 */
#include "testing/portal/relay_stream.h"

#include "testing/device/result_codes.h"
#include "testing/device/stream_reply.h"
#include "testing/http/http_request_parser.h"
#include "testing/portal/device_relay.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

namespace fixture {

namespace {

// Headers about one connection, which a proxy does not pass on.
bool isHopByHop(const QByteArray &name)
{
    return name.compare("Connection", Qt::CaseInsensitive) == 0 || name.compare("Keep-Alive", Qt::CaseInsensitive) == 0;
}

bool isContentLength(const QByteArray &name)
{
    return name.compare("Content-Length", Qt::CaseInsensitive) == 0;
}

// The first Content-Length decides. A malformed or negative value gives nullopt just like a
// missing header, which the callers turn into -1, their mark for an unknown length.
std::optional<qint64> contentLength(const HeaderList &headers)
{
    for (const auto &[name, value] : headers) {
        if (!isContentLength(name))
            continue;
        bool ok = false;
        const qint64 length = value.trimmed().toLongLong(&ok);
        return ok && length >= 0 ? std::optional<qint64>(length) : std::nullopt;
    }
    return std::nullopt;
}

// The request as the device gets it: on a connection of its own that ends with the reply.
QByteArray forwardedHead(const HttpRequest &head)
{
    QByteArray bytes = head.method + ' ' + head.target + " HTTP/1.1\r\n";
    for (const auto &[name, value] : head.headers) {
        if (!isHopByHop(name))
            bytes += name + ": " + value + "\r\n";
    }
    // The client's own Connection header was left out above, so this is the only one; the device's
    // close then marks the end of a reply without a length.
    return bytes + "Connection: close\r\n\r\n";
}

} // namespace

struct RelayStream::ReplyHead
{
    int status = 0;
    HeaderList headers; // without the hop-by-hop ones

    // "HTTP/1.1 200 OK\r\nName: value..." without the blank line; nothing when broken.
    static std::optional<ReplyHead> read(QByteArrayView text)
    {
        const QList<QByteArray> lines = text.toByteArray().split('\n');
        const QByteArray statusLine = lines.first().trimmed();
        bool ok = false;
        // In "HTTP/1.1 200 OK" the status starts at offset 9, after the eight characters of the
        // version and a space, so mid(9, 3) gives "200".
        ReplyHead head{statusLine.mid(9, 3).toInt(&ok), {}};
        if (!statusLine.startsWith("HTTP/1.") || !ok)
            return std::nullopt;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                return std::nullopt;
            const QByteArray name = line.first(colon).trimmed();
            if (!isHopByHop(name))
                head.headers.append({name, line.sliced(colon + 1).trimmed()});
        }
        return head;
    }
};

RelayStream::RelayStream(QTcpSocket *client, const HttpRequest &head, const FaultPlan &plan,
                         std::optional<HttpResponse> answer, std::optional<Endpoint> link, DeviceRelay &relay)
    : QObject(&relay.m_portal)
    , m_client(client)
    , m_relay(relay)
    , m_plan(plan)
    , m_requestHead(forwardedHead(head))
    , m_requestLeft(contentLength(head.headers).value_or(-1))
    , m_headOnly(head.method == "HEAD")
    , m_dropAfter(relay.takeCut(head))
{
    client->setParent(this);
    // A bounded read buffer makes a fast sender wait: while the pump does not read, TCP slows the
    // client instead of memory growing.
    client->setReadBufferSize(DeviceRelay::chunkBytes);
    connect(client, &QTcpSocket::readyRead, this, &RelayStream::pumpRequest);
    whenBytesSent(client, this, [this] { pumpReply(); });
    connect(client, &QTcpSocket::disconnected, this, &RelayStream::onClientGone);
    // A hold stops only pumpReply; the request still goes to the device meanwhile.
    if (plan.held) {
        m_held = true;
        if (plan.releaseAfter) {
            FixtureClock &clock = relay.m_portal.clock();
            clock.callAt(clock.now() + *plan.releaseAfter, this, [this] { releaseHeld(); });
        }
        emit relay.m_portal.replyHeld();
    }
    if (answer)
        m_upstream = replyBytes(*answer);
    else if (link)
        connectDevice(*link);
    // A socket that is already closed emits disconnected no more, so the cleanup is called by
    // hand.
    if (client->state() == QAbstractSocket::UnconnectedState)
        onClientGone(); // the client left before its request was taken
    else
        pumpReply();
}

void RelayStream::releaseHeld()
{
    if (!m_held)
        return;
    m_held = false;
    pumpReply();
}

void RelayStream::connectDevice(const Endpoint &link)
{
    m_device = new QSslSocket(this);
    m_device->setProxy(QNetworkProxy::NoProxy);
    // The fixture's own link, on which the device shows the portal's certificate.
    m_device->setPeerVerifyMode(QSslSocket::VerifyNone);
    m_device->setReadBufferSize(DeviceRelay::chunkBytes);
    connect(m_device, &QSslSocket::encrypted, this, &RelayStream::sendRequestHead);
    whenBytesSent(m_device, this, [this] { pumpRequest(); });
    connect(m_device, &QSslSocket::readyRead, this, &RelayStream::pumpReply);
    connect(m_device, &QSslSocket::disconnected, this, &RelayStream::pumpReply);
    // A connection that is never made reports an error but no disconnected, so both signals lead
    // to the pump, which then finds the device done.
    connect(m_device, &QSslSocket::errorOccurred, this, &RelayStream::pumpReply);
    m_device->connectToHostEncrypted(link.address.toString(), link.port);
}

void RelayStream::sendRequestHead()
{
    m_device->write(m_requestHead);
    // Body bytes that came during the handshake sit in the client's buffer and announce themselves
    // no more, hence the pump right after the head.
    pumpRequest();
}

void RelayStream::pumpRequest()
{
    if (m_finished || !m_device || !m_device->isEncrypted())
        return;
    // -1 is never counted down, so a body of unknown length keeps flowing; an announced one ends
    // the loop at exactly 0.
    while (m_requestLeft != 0 && unsentBytes(m_device) < DeviceRelay::queueLimitBytes) {
        const qint64 wanted = m_requestLeft < 0 ? DeviceRelay::chunkBytes : std::min(DeviceRelay::chunkBytes, m_requestLeft);
        const QByteArray bytes = m_client->read(allowance(wanted));
        if (bytes.isEmpty())
            break;
        m_device->write(bytes);
        if (m_requestLeft > 0)
            m_requestLeft -= bytes.size();
        if (pass(bytes.size()))
            return;
    }
    noteBuffered();
}

void RelayStream::pumpReply()
{
    if (m_finished || m_held)
        return;
    if (!m_headRead && !readReplyHead())
        return;
    while (unsentBytes(m_client) < DeviceRelay::queueLimitBytes) {
        qint64 wanted = DeviceRelay::chunkBytes;
        // The tighter of the two known limits wins and -1 is skipped: with 100 body bytes left and
        // 50 let through, wanted is at most 50.
        for (const qint64 left : {m_bodyLeft, m_sendLeft}) {
            if (left >= 0)
                wanted = std::min(wanted, left);
        }
        if (wanted == 0)
            return finish(); // the whole body, or as much of it as the faults let through
        const QByteArray bytes = takeUpstream(allowance(wanted));
        if (bytes.isEmpty()) {
            // An empty read is only a pause while the device is connected. At the end, an unknown
            // length or an already forwarded part leads to finish(), so the client sees the close
            // itself.
            if (!upstreamEnded())
                break;
            // A body cut short before any of it came: the device was lost on the way.
            return m_bodyLeft > 0 && !m_pendingHead.isEmpty() ? answerLost() : finish();
        }
        sendToClient(bytes);
        if (m_bodyLeft > 0)
            m_bodyLeft -= bytes.size();
        if (m_sendLeft > 0)
            m_sendLeft -= bytes.size();
        if (pass(bytes.size()))
            return;
    }
    noteBuffered();
}

bool RelayStream::readReplyHead()
{
    const qint64 room = HttpRequestParser::maxHeadBytes + 4 - m_upstream.size();
    if (m_device && room > 0)
        m_upstream += m_device->read(room);
    const qsizetype end = m_upstream.indexOf("\r\n\r\n");
    if (end < 0) {
        if (deviceDone() || m_upstream.size() > HttpRequestParser::maxHeadBytes)
            answerLost();
        return false;
    }
    const std::optional<ReplyHead> head = ReplyHead::read(QByteArrayView(m_upstream).first(end));
    // Body bytes read along with the head stay in m_upstream, where takeUpstream finds them first.
    m_upstream.remove(0, end + 4);
    if (!head) {
        answerLost();
        return false;
    }
    m_headRead = true;
    frameReply(*head);
    return true;
}

void RelayStream::frameReply(const ReplyHead &head)
{
    HeaderList headers = head.headers;
    const bool noBody = m_headOnly || head.status / 100 == 1 || head.status == 204 || head.status == 304;
    m_bodyLeft = noBody ? 0 : contentLength(headers).value_or(-1);
    if (m_plan.replacementBody) {
        // The fault's body stands for the device's, which is not read.
        stopDevice();
        m_upstream = *m_plan.replacementBody;
        headers.removeIf([](const auto &header) { return isContentLength(header.first); });
        headers.append({"Content-Length", QByteArray::number(m_upstream.size())});
        m_bodyLeft = m_headOnly ? 0 : m_upstream.size();
    }
    // The announced Content-Length stays whole, so the client can tell that the body was cut.
    switch (m_plan.ending) {
    case FaultPlan::Ending::Complete:
        break;
    case FaultPlan::Ending::AfterHeaders:
        m_sendLeft = 0;
        break;
    case FaultPlan::Ending::TruncatedBody:
        // A 45-byte body is cut to 22; an unknown length of -1 becomes 0, so only the head goes
        // out.
        m_sendLeft = std::max<qint64>(m_bodyLeft, 0) / 2;
        break;
    }
    m_pendingHead = replyHead(m_plan.status.value_or(head.status), headers);
}

QByteArray RelayStream::takeUpstream(qint64 maxBytes)
{
    if (m_upstream.isEmpty())
        return m_device ? m_device->read(maxBytes) : QByteArray();
    if (m_upstream.size() <= maxBytes)
        return std::exchange(m_upstream, QByteArray());
    QByteArray part = m_upstream.first(maxBytes);
    m_upstream.remove(0, maxBytes);
    return part;
}

bool RelayStream::deviceDone() const
{
    // A closed socket can still hold unread bytes, and they belong to the reply.
    return !m_device || (m_device->state() == QAbstractSocket::UnconnectedState && m_device->bytesAvailable() == 0);
}

bool RelayStream::upstreamEnded() const
{
    return m_upstream.isEmpty() && deviceDone();
}

void RelayStream::sendToClient(const QByteArray &bytes)
{
    if (!m_pendingHead.isEmpty())
        m_client->write(std::exchange(m_pendingHead, QByteArray()));
    m_client->write(bytes);
}

qint64 RelayStream::allowance(qint64 wanted) const
{
    return m_dropAfter ? std::min(wanted, *m_dropAfter - m_passed) : wanted;
}

bool RelayStream::pass(qint64 bytes)
{
    // Request and reply bodies count towards one total, the heads do not. With a cut at 100 and 80
    // passed, allowance permits 20, and counting those 20 here ends the stream.
    m_passed += bytes;
    if (!m_dropAfter || m_passed < *m_dropAfter)
        return false;
    // The bytes that passed still arrive; nothing more does.
    m_pendingHead.clear();
    finish();
    return true;
}

void RelayStream::answerLost()
{
    m_pendingHead = replyBytes(HttpResponse::failure(codes::connectionLost));
    finish();
}

void RelayStream::finish()
{
    noteBuffered();
    // Set before the sockets close, as their signals may call back into the pumps at once.
    m_finished = true;
    stopDevice();
    if (!m_pendingHead.isEmpty())
        m_client->write(std::exchange(m_pendingHead, QByteArray()));
    m_client->disconnectFromHost(); // after the written bytes have gone out
}

void RelayStream::stopDevice()
{
    if (!m_device)
        return;
    QSslSocket *device = std::exchange(m_device, nullptr);
    // The close must not come back into pumpReply, and the relay takes ownership since this stream
    // may be deleted before the socket has closed.
    disconnect(device, nullptr, this, nullptr);
    // What was written still reaches the device; the socket goes once closed.
    device->setParent(&m_relay);
    connect(device, &QSslSocket::disconnected, device, &QObject::deleteLater);
    device->disconnectFromHost();
    // An unconnected socket emits no disconnected, so it is deleted directly.
    if (device->state() == QAbstractSocket::UnconnectedState)
        device->deleteLater();
}

void RelayStream::onClientGone()
{
    m_finished = true;
    m_held = false;
    stopDevice();
    // Deferred, because disconnectFromHost() in finish() can lead here while a pump is still on
    // the stack.
    deleteLater();
}

void RelayStream::noteBuffered()
{
    qint64 buffered = m_upstream.size() + m_pendingHead.size() + unsentBytes(m_client) + m_client->bytesAvailable();
    if (m_device)
        buffered += unsentBytes(m_device) + m_device->bytesAvailable();
    m_relay.noteBuffered(buffered);
}

} // namespace fixture
