#pragma once

#include "testing/http/http_message.h"

#include <QByteArray>

#include <optional>

namespace fixture {

// Reads HTTP/1.x requests with Content-Length bodies from a byte stream, one at a
// time; bytes of a following request stay buffered for the next call.
class HttpRequestParser
{
public:
    enum class Result { NeedMore, Complete, Invalid };

    static constexpr qsizetype maxHeadBytes = 64 * 1024;
    static constexpr qint64 maxBodyBytes = qint64(1) << 30;

    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // Whether part of a request is waiting for more bytes.
    bool hasBufferedBytes() const { return !m_buffer.isEmpty(); }

    // Complete: request() and keepAlive() hold the request, and its bytes are gone
    // from the buffer. Invalid: errorStatus() is the status to answer before closing.
    Result parse();

    const HttpRequest &request() const { return m_request; }
    bool keepAlive() const { return m_keepAlive; }
    int errorStatus() const { return m_errorStatus; }

    // A request head alone ("\r\n\r\n" excluded), its body left to the caller;
    // nothing when it is not a valid head.
    static std::optional<HttpRequest> readHead(QByteArrayView head);

private:
    bool reject(int status);
    bool parseHead(QByteArrayView head);

    QByteArray m_buffer;
    HttpRequest m_request;
    bool m_keepAlive = true;
    int m_errorStatus = 0;
    qsizetype m_headLength = -1; // bytes of the head once complete, -1 while incomplete
    qint64 m_bodyLength = 0;
    bool m_bodyLimited = true;
};

// Form decoding of a query text: "&"-separated items, "+" a blank, then percent-decoding.
QueryList decodeQuery(QByteArrayView rawQuery);

} // namespace fixture
