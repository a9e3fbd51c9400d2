/*
 * Takes a multipart upload straight from the socket, stores accepted parts in the user's space as
 * their bytes arrive and answers with JSON lines on the open connection. The endpoint gives each
 * connection its own UploadStream, which goes when its socket disconnects. Incoming bytes are read
 * within the drop and pacing limits, then run through the phases: delimiter, part head, body, and
 * back to delimiter until the closing one or a refusal. The streams share the endpoint's faults,
 * counters and part list, so their figures add up.
 */
#include "testing/device/upload_endpoint.h"

#include "testing/device/stream_reply.h"

#include <QPointer>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace fixture {

namespace {

// The most that may gather without the end of a delimiter line or part head before the stream is
// refused.
constexpr qsizetype maxLineBytes = 64 * 1024;
constexpr qint64 readChunkBytes = 1024 * 1024;
constexpr qint64 pacedWindowBytes = 64 * 1024;

QByteArray replyLine(bool status, const char *msg, std::optional<qint64> uniq)
{
    nlohmann::ordered_json line{{"status", status}, {"msg", msg}};
    if (uniq)
        line["uniq"] = *uniq;
    return QByteArray::fromStdString(line.dump()) + "\r\n";
}

// "multipart/form-data; boundary=abc" -> "abc".
QByteArray boundaryOf(const HttpRequest &request)
{
    const QByteArray type = request.header("Content-Type").value_or(QByteArray());
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return {};
    // 9 is the length of "boundary=". Parameters after a semicolon are cut off before the quotes
    // are removed, so "abc"; x=1 still gives abc.
    QByteArray boundary = type.sliced(at + 9);
    if (const qsizetype end = boundary.indexOf(';'); end >= 0)
        boundary.truncate(end);
    boundary = boundary.trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.sliced(1, boundary.size() - 2);
    return boundary;
}

// Nothing for a missing or unreadable number. Negative numbers pass, so callers check the range
// themselves.
std::optional<qint64> wholeNumber(const std::optional<QByteArray> &text)
{
    bool ok = false;
    const qint64 value = text ? text->trimmed().toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

// One upload connection: reads the multipart stream part by part and answers each.
class UploadStream : public QObject
{
public:
    UploadStream(QTcpSocket *socket, const HttpRequest &head, const FaultPlan &plan, UploadEndpoint &endpoint);

private:
    // Ended is final: nothing more is read or parsed after it, even if the socket stays open.
    enum class Phase { Delimiter, PartHead, Body, Ended };

    void start(const HttpRequest &head, const FaultPlan &plan);
    void readIncoming();
    void process();
    bool takeDelimiter();
    bool takePartHead();
    void takeBody();
    void beginPart(const HttpRequest &partHead);
    void finishPart();
    void refuse(const char *msg, qint64 uniq);
    void answer(const QByteArray &bytes);
    void endStream();
    // Copies the part's state into the endpoint's list (which a test may have cleared).
    void record();

    // Turns null when the socket is destroyed, hence the checks before each later use.
    QPointer<QTcpSocket> m_socket;
    UploadEndpoint &m_endpoint;
    const DeviceUser *m_user = nullptr;
    QByteArray m_delimiter; // "--" + boundary
    QByteArray m_buffer;
    Phase m_phase = Phase::Delimiter;
    QString m_owner;
    QString m_filePath; // the part's file in the owner's space
    UploadedPart m_part;
    qsizetype m_partIndex = -1;
    qint64 m_remaining = 0;
    // Counts everything read after the request's head, delimiters and part heads included, unlike
    // the part's own count.
    qint64 m_received = 0;
    std::optional<qint64> m_dropAfter;
    // Parts are still read and stored, but no reply head, answer line or close follows.
    bool m_stall = false;
    Pacer *m_pacer = nullptr;
};

UploadStream::UploadStream(QTcpSocket *socket, const HttpRequest &head, const FaultPlan &plan,
                           UploadEndpoint &endpoint)
    : QObject(&endpoint)
    , m_socket(socket)
    , m_endpoint(endpoint)
{
    socket->setParent(this);
    // Deleted later, not at once, because the signal can come while one of this object's own
    // methods is closing the socket.
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    ++m_endpoint.m_connections;
    emit m_endpoint.connectionOpened();
    // These two faults are taken out of the endpoint, so they hit this connection only; the others
    // stay for the next ones.
    m_dropAfter = std::exchange(m_endpoint.m_faults.dropAfterBytes, std::nullopt);
    m_stall = std::exchange(m_endpoint.m_faults.stall, false);
    start(head, plan);
}

void UploadStream::start(const HttpRequest &head, const FaultPlan &plan)
{
    if (plan.answer || plan.status) {
        HttpResponse response = plan.answer.value_or(HttpResponse::text(*plan.status, reasonPhrase(*plan.status)));
        plan.applyTo(response);
        m_phase = Phase::Ended;
        answerAndClose(m_socket, response);
        return;
    }
    m_user = sessionUser(m_endpoint.m_state, head);
    const QByteArray boundary = boundaryOf(head);
    if (boundary.isEmpty()) {
        m_phase = Phase::Ended;
        answerAndClose(m_socket, HttpResponse::text(400, "no multipart boundary"));
        return;
    }
    m_delimiter = "--" + boundary;
    // The reply head goes out before any part is read, so that parts can be answered while the
    // client still sends. A refusal from here on is therefore a line in a 200 reply, an invalid
    // session's too.
    if (!m_stall)
        m_socket->write(replyHead(200, {{"Content-Type", "text/plain; charset=utf-8"}}));
    if (plan.ending == FaultPlan::Ending::AfterHeaders) {
        m_phase = Phase::Ended;
        m_socket->disconnectFromHost();
        return;
    }
    if (!m_user) {
        refuse("MSG_SID_NAS_INVALID", -1);
        return;
    }
    // Must exist before readyRead is connected, since readIncoming uses it without a check.
    m_pacer = new Pacer(m_endpoint.m_faults.bytesPerSecond, m_endpoint.m_faults.holdAfterBytes,
                        [this] { readIncoming(); }, this);
    // A small read buffer and receive window let a paced or held body push back
    // on the client, rather than pile up in the system's buffers.
    if (m_pacer->isPaced()) {
        m_socket->setReadBufferSize(readChunkBytes);
        m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, int(pacedWindowBytes));
    }
    connect(m_socket, &QTcpSocket::readyRead, this, &UploadStream::readIncoming);
    // Bytes that came in before the connect raise no new signal, so they are read now.
    readIncoming();
}

void UploadStream::readIncoming()
{
    while (m_socket && m_phase != Phase::Ended && m_socket->bytesAvailable() > 0) {
        qint64 wanted = std::min(m_socket->bytesAvailable(), readChunkBytes);
        // Stops at the exact byte: with a drop after 100000 and 60000 received, at most 40000 more
        // are read.
        if (m_dropAfter)
            wanted = std::min(wanted, *m_dropAfter - m_received);
        wanted = m_pacer->take(wanted);
        if (wanted <= 0)
            break;
        const QByteArray bytes = m_socket->read(wanted);
        m_received += bytes.size();
        m_endpoint.m_bytesReceived += bytes.size();
        m_buffer.append(bytes);
        process();
        emit m_endpoint.received(m_endpoint.m_bytesReceived);
    }
    // What arrived before the limit is already parsed and stored. Aborting cuts the connection
    // without waiting for unsent answers.
    if (m_socket && m_dropAfter && m_received >= *m_dropAfter) {
        m_phase = Phase::Ended;
        m_socket->abort();
    }
}

void UploadStream::process()
{
    bool progressing = true;
    // One read may hold several small parts, so the steps repeat until one needs more bytes or the
    // stream ends.
    while (progressing && m_phase != Phase::Ended) {
        switch (m_phase) {
        case Phase::Delimiter:
            progressing = takeDelimiter();
            break;
        case Phase::PartHead:
            progressing = takePartHead();
            break;
        case Phase::Body:
            takeBody();
            // Still in the body means that the buffer is used up and the part wants more.
            progressing = m_phase != Phase::Body;
            break;
        case Phase::Ended:
            break;
        }
    }
}

// The delimiter line before a part or the closing one; a line break before it
// (as a standard multipart body has) is skipped.
bool UploadStream::takeDelimiter()
{
    // A body's end is known from its announced size, not by searching for the delimiter. So a file
    // may contain the delimiter's text, and the line break after the body is optional.
    while (m_buffer.startsWith("\r\n"))
        m_buffer.remove(0, 2);
    const qsizetype end = m_buffer.indexOf("\r\n");
    if (end < 0) {
        if (m_buffer.size() > maxLineBytes)
            refuse("MSG_INVALID_PARAMETER", -1);
        return false;
    }
    const QByteArray line = m_buffer.first(end);
    m_buffer.remove(0, end + 2);
    // Only an exact match counts. The closing line is the delimiter with two more dashes.
    if (line == m_delimiter + "--")
        endStream();
    else if (line == m_delimiter)
        m_phase = Phase::PartHead;
    else
        refuse("MSG_INVALID_PARAMETER", -1);
    return true;
}

bool UploadStream::takePartHead()
{
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_buffer.size() > maxLineBytes)
            refuse("MSG_INVALID_PARAMETER", -1);
        return false;
    }
    HttpRequest partHead;
    for (const QByteArray &line : m_buffer.first(end).split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        // Split at the first colon only, so a value such as "/a:b" stays whole. Lines without a
        // name are passed over.
        const qsizetype colon = text.indexOf(':');
        if (colon > 0)
            partHead.headers.append({text.first(colon), text.sliced(colon + 1).trimmed()});
    }
    m_buffer.remove(0, end + 4);
    beginPart(partHead);
    return true;
}

void UploadStream::beginPart(const HttpRequest &partHead)
{
    const std::optional<qint64> start = wholeNumber(partHead.header("StartPos"));
    const std::optional<qint64> size = wholeNumber(partHead.header("FileSize"));
    const qint64 uniq = wholeNumber(partHead.header("Uniq")).value_or(-1);
    const QString fullPath = QString::fromUtf8(partHead.header("FullPath").value_or(QByteArray()));
    m_part = {fullPath, start.value_or(-1), size.value_or(-1), uniq,
              QString::fromUtf8(partHead.header("CreateTime").value_or(QByteArray())), 0, false};
    // Listed before the checks, so a refused part shows up too, unconfirmed and with -1 for a
    // number that was missing.
    m_endpoint.m_parts.append(m_part);
    m_partIndex = m_endpoint.m_parts.size() - 1;

    // A start equal to the size is allowed: nothing is left to send then.
    if (fullPath.isEmpty() || !start || !size || *start < 0 || *start > *size)
        return refuse("MSG_INVALID_PARAMETER", uniq);
    if (m_endpoint.m_faults.diskWriteDisabled)
        return refuse("MSG_DISK_WRITE_DISABLE", uniq);
    // Measured in UTF-8 bytes, not characters: "é" counts as two.
    if (baseName(fullPath).toUtf8().size() > m_endpoint.m_faults.maxNameBytes)
        return refuse("MSG_FILENAME_TOO_LONG", uniq);
    const std::optional<QString> path = normalDevicePath(fullPath);
    DeviceContent &content = m_endpoint.m_content;
    m_owner = m_user->name;
    // A file that does not exist yet comes out as an empty one, so only a start of 0 is accepted
    // for it.
    const DeviceFile existing = content.space(m_owner).value(path.value_or(QString()));
    if (!path || *path == u"/" || existing.isDir || existing.content.size() < *start)
        return refuse("MSG_INVALID_PARAMETER", uniq);
    addMissingFolders(content, m_owner, *path);
    // Stored bytes past the start are cut off. With 100 stored, a start of 60 and a size of 150,
    // 60 are kept and 90 are awaited.
    QByteArray stored = existing.content.first(*start);
    stored.reserve(*size);
    content.addFile(m_owner, *path, std::move(stored));
    m_filePath = *path;
    m_remaining = *size - *start;
    m_phase = Phase::Body;
    // An empty or already complete file is confirmed without any body bytes.
    if (m_remaining == 0)
        finishPart();
}

void UploadStream::takeBody()
{
    // The buffer may run on into the next delimiter: with 10 bytes missing and 50 buffered, 10 are
    // taken and 40 stay.
    const qint64 taken = std::min<qint64>(m_remaining, m_buffer.size());
    // Written at the part's own position, as a file system would: bytes of an
    // older connection still being read land where they belong.
    QMap<QString, DeviceFile> &space = m_endpoint.m_content.space(m_owner);
    // Looked up again each time, because the file may be gone or replaced by a folder meanwhile.
    // Its bytes are then counted but not kept.
    if (const auto file = space.find(m_filePath); file != space.end() && !file->isDir) {
        const qint64 position = m_part.startPos + m_part.received;
        // Grows the file when needed and never shortens it.
        if (file->content.size() < position + taken)
            file->content.resize(position + taken, '\0');
        std::memcpy(file->content.data() + position, m_buffer.constData(), size_t(taken));
    }
    m_buffer.remove(0, taken);
    m_remaining -= taken;
    m_part.received += taken;
    record();
    if (m_remaining == 0)
        finishPart();
}

void UploadStream::finishPart()
{
    m_phase = Phase::Delimiter;
    m_part.confirmed = true;
    record();
    answer(replyLine(true, "", m_endpoint.m_faults.confirmWithoutUniq ? std::nullopt : std::optional(m_part.uniq)));
    // Sent last, when the list and the answer already show the part as confirmed.
    emit m_endpoint.partStored(m_part);
}

void UploadStream::record()
{
    if (m_partIndex >= 0 && m_partIndex < m_endpoint.m_parts.size())
        m_endpoint.m_parts[m_partIndex] = m_part;
}

// Ends the whole connection, not just the part: later parts are not read. The line is written
// before the disconnect, which lets pending data go out first.
void UploadStream::refuse(const char *msg, qint64 uniq)
{
    answer(replyLine(false, msg, uniq));
    m_phase = Phase::Ended;
    if (m_socket && !m_stall)
        m_socket->disconnectFromHost();
}

void UploadStream::answer(const QByteArray &bytes)
{
    if (m_socket && !m_stall)
        m_socket->write(bytes);
}

void UploadStream::endStream()
{
    answer("end\r\n");
    // Anything the client sends after the closing delimiter is ignored.
    m_phase = Phase::Ended;
    if (m_socket && !m_stall)
        m_socket->disconnectFromHost();
}

UploadEndpoint::UploadEndpoint(HttpServer &server, DeviceState &state, DeviceContent &content, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_content(content)
{
    server.streamRoute("POST", QString::fromLatin1(path),
                       [this](QTcpSocket *socket, const HttpRequest &head, const FaultPlan &plan) {
                           // No pointer is kept: the stream makes itself a child of the endpoint
                           // and deletes itself on disconnect.
                           new UploadStream(socket, head, plan, *this);
                       });
}

void UploadEndpoint::clear()
{
    // Streams already running go on, with the drop and stall faults they took at their start.
    m_faults = UploadFaults();
    m_parts.clear();
    m_connections = 0;
    m_bytesReceived = 0;
}

} // namespace fixture
