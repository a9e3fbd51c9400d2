/*
 * Turns buffered bytes into decoded requests, one for each successful parse(). The head is read
 * once, when its blank line has arrived, and its length is remembered while the body trickles in.
 * A finished request is cut from the buffer, leaving the next one at the front. Errors go through
 * reject(), and the first one leaves the parser invalid for good.
 */
#include "testing/http/http_request_parser.h"

#include <QUrl>

namespace fixture {

namespace {

QString decodeComponent(QByteArray text, bool plusIsBlank)
{
    // Done before percent-decoding, so that an encoded plus survives: "a+b%2Bc" becomes "a b+c".
    if (plusIsBlank)
        text.replace('+', ' ');
    return QUrl::fromPercentEncoding(text);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

QueryList decodeQuery(QByteArrayView rawQuery)
{
    QueryList items;
    for (const QByteArray &item : rawQuery.toByteArray().split('&')) {
        if (item.isEmpty())
            continue;
        // Only the first "=" separates: "x=1=2" gives "x" the value "1=2", and "x" alone gets an
        // empty value.
        const qsizetype equals = item.indexOf('=');
        const QByteArray key = equals < 0 ? item : item.first(equals);
        const QByteArray value = equals < 0 ? QByteArray() : item.sliced(equals + 1);
        items.append({decodeComponent(key, true), decodeComponent(value, true)});
    }
    return items;
}

// Returns false so that parseHead() can record the status and fail in one statement.
bool HttpRequestParser::reject(int status)
{
    m_errorStatus = status;
    return false;
}

HttpRequestParser::Result HttpRequestParser::parse()
{
    // After a bad head the start of the next request is unknown, so parsing does not resume.
    if (m_errorStatus != 0)
        return Result::Invalid;

    if (m_headLength < 0) {
        // A client may send blank lines between requests.
        while (m_buffer.startsWith("\r\n"))
            m_buffer.remove(0, 2);
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0 && m_buffer.size() <= maxHeadBytes)
            return Result::NeedMore;
        // A head of exactly 65536 bytes passes; the four bytes that end it are not counted.
        if (end < 0 || end > maxHeadBytes) {
            reject(431);
            return Result::Invalid;
        }
        m_request = HttpRequest();
        if (!parseHead(QByteArrayView(m_buffer).first(end)))
            return Result::Invalid;
        m_headLength = end + 4;
    }

    // With a 40-byte head and a length of 10, this waits until the buffer holds 50 bytes.
    if (m_buffer.size() - m_headLength < m_bodyLength)
        return Result::NeedMore;

    m_request.body = m_buffer.mid(m_headLength, m_bodyLength);
    m_buffer.remove(0, m_headLength + m_bodyLength);
    m_headLength = -1;
    return Result::Complete;
}

std::optional<HttpRequest> HttpRequestParser::readHead(QByteArrayView head)
{
    HttpRequestParser parser;
    parser.m_bodyLimited = false; // the caller reads the body itself, however long
    if (!parser.parseHead(head))
        return std::nullopt;
    return parser.m_request;
}

bool HttpRequestParser::parseHead(QByteArrayView head)
{
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // A doubled blank makes an extra empty part, so it fails the count of three.
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || !requestLine[1].startsWith('/'))
        return reject(400);
    const QByteArray &version = requestLine[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return reject(version.startsWith("HTTP/") ? 505 : 400);

    m_request.method = requestLine[0];
    m_request.target = requestLine[1];
    const qsizetype question = m_request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? m_request.target : m_request.target.first(question);
    m_request.rawQuery = question < 0 ? QByteArray() : m_request.target.sliced(question + 1);
    m_request.path = decodeComponent(rawPath, false);
    // Split before decoding, so an encoded slash stays inside its segment: "/a%2Fb/c" gives "a/b"
    // and "c".
    const QList<QByteArray> rawSegments = rawPath.sliced(1).split('/');
    for (const QByteArray &segment : rawSegments)
        m_request.segments.append(decodeComponent(segment, false));
    // The root path "/" splits into one empty segment and is stored as none.
    if (m_request.segments == QStringList{QString()})
        m_request.segments.clear();
    m_request.query = decodeQuery(m_request.rawQuery);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        // A continuation line starts with a blank, which no token may contain, so it ends here
        // too.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)))
            return reject(400); // folded or broken header line
        m_request.headers.append({line.first(colon), line.sliced(colon + 1).trimmed()});
    }

    // Bodies are measured by Content-Length alone; a chunked one would have its bytes taken for
    // the next request.
    if (m_request.header("Transfer-Encoding"))
        return reject(501);
    m_bodyLength = 0;
    bool lengthSeen = false;
    for (const auto &[name, value] : m_request.headers) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        // Repeated lengths may agree, but 5 followed by 7 is refused, as the end of the body would
        // be unclear.
        if (!ok || length < 0 || (lengthSeen && length != m_bodyLength))
            return reject(400);
        if (length > maxBodyBytes && m_bodyLimited)
            return reject(413);
        m_bodyLength = length;
        lengthSeen = true;
    }

    const QByteArray connection = m_request.header("Connection").value_or(QByteArray()).toLower();
    // HTTP/1.1 stays open unless told to close, HTTP/1.0 closes unless asked to stay open.
    m_keepAlive = version == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");
    return true;
}

} // namespace fixture
