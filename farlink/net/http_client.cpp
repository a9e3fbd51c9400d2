/*
 * Fetches or posts one document over a fresh TCP connection and leaves the whole response in the
 * caller's buffer. A request splits the URL, resolves and connects, sends its head (and body for a
 * post), reads until the response head is complete, parses it, and then reads exactly the bytes
 * still missing. One RequestTimes object, made before connecting, is passed through these steps
 * and shortens each read to what is left of the deadline. The output buffer doubles as the place
 * for error text, so its content means something different after a failure.
 */
#include "farlink/net/http_client.h"

#include "farlink/net/sock.h"
#include "farlink/platform/clock.h"
#include "farlink/platform/socket_api.h"
#include "farlink/util/text_util.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace farlink {

namespace {

constexpr size_t kMaxHeadLine = 2048;
constexpr uint32_t kFirstAnswerTimeoutMs = 8000;

// The field ends in a zero byte even when the value is cut: the 1024 bytes of location hold at
// most 1023 characters.
void copyCut(char *field, size_t fieldSize, const std::string &value)
{
    const size_t length = std::min(value.size(), fieldSize - 1);
    std::memcpy(field, value.data(), length);
    field[length] = '\0';
}

std::string trimSpaces(const std::string &text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One line of the head: false when the text ends first or the line is too long.
bool readHeadLine(const char *text, size_t &offset, std::string &line)
{
    line.clear();
    for (;;) {
        const char c = text[offset];
        if (c == '\0')
            return false;
        if (c == '\r') {
            // A carriage return takes the character after it along, whatever that is. If the text
            // ends right behind it, the line end is incomplete, and stepping over two characters
            // would pass the terminator.
            if (text[offset + 1] == '\0')
                return false;
            offset += 2;
            return true;
        }
        if (c == '\n') {
            offset += 1;
            return true;
        }
        // A line holds at most 2047 characters, which bounds the copy when the peer sends no line
        // end.
        if (line.size() + 1 >= kMaxHeadLine)
            return false;
        line.push_back(c);
        ++offset;
    }
}

void writeMessage(char *out, int32_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
void writeMessage(char *out, int32_t size, const char *format, ...)
{
    if (size <= 0)
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(out, static_cast<size_t>(size), format, args);
    va_end(args);
}

// The time limits of one request: its connect, each read, and one deadline
// for the whole of it (the connect and one read time-out), on the library's
// tick, so that a server sending a little just inside each read's time-out
// cannot hold the caller past it. A time-out of 0 uses the default one.
class RequestTimes
{
public:
    // Members are initialised in declaration order, so connectMs and readMs already have their
    // defaults applied when the budget adds them up; declaring m_budget above them would sum unset
    // values. The this-> picks the members over the parameters of the same name. Time-outs of 0
    // and 0 give a budget of 8000 + 16000 = 24000 ms.
    RequestTimes(uint32_t connectMs, uint32_t readMs)
        : connectMs(connectMs > 0 ? connectMs : kHttpDefaultConnectTimeoutMs)
        , readMs(readMs > 0 ? readMs : kHttpReadTimeoutMs)
        , m_start(platform::tickNow())
        , m_budget(this->connectMs + this->readMs)
    {
    }
    // How long the next read may wait: at most limitMs, and never past the
    // deadline; 0 once the deadline has passed.
    uint32_t nextWaitMs(uint32_t limitMs) const
    {
        // The unsigned difference stays right when the tick counter wraps. With a budget of 24000,
        // a limit of 16000 and 20000 ms spent, the wait is min(16000, 4000) = 4000 ms.
        const uint32_t spent = platform::tickNow() - m_start;
        return spent >= m_budget ? 0 : std::min(limitMs, m_budget - spent);
    }
    bool passed() const { return nextWaitMs(m_budget) == 0; }

    const uint32_t connectMs;
    const uint32_t readMs;

private:
    uint32_t m_start;
    uint32_t m_budget;
};

// Opens and connects the call's socket; false leaves "Connect err!" or "ParseURL failed!" in out.
bool openConnection(const std::string &url, CSockTcp &socket, std::string &host, std::string &path, char *out,
                    int32_t size, const RequestTimes &times, const std::atomic<bool> *cancel)
{
    // The flag is handed over before connecting, so that a cancel can cut short the connect as
    // well as the reads.
    socket.setCancelFlag(cancel);
    uint16_t port = 0;
    if (!ParseURL(url, host, port, path)) {
        writeMessage(out, size, "ParseURL failed!");
        return false;
    }
    if (port == 0)
        port = 80;
    const uint32_t address = resolveHostIp(host);
    if (address == 0 || !socket.open(0) || !socket.connectWithTimeout(address, port, times.connectMs)) {
        writeMessage(out, size, "Connect err!");
        return false;
    }
    return true;
}

// Connects, then sends the request head: `method`'s request line, the fixed
// headers and `extraHeaders` (each ending in CRLF), cut to 4 KiB.
bool sendRequestHead(const char *method, const std::string &extraHeaders, const std::string &url, CSockTcp &socket,
                     char *out, int32_t size, const RequestTimes &times, const std::atomic<bool> *cancel)
{
    std::string host, path;
    if (!openConnection(url, socket, host, path, out, size, times, cancel))
        return false;
    char request[4096];
    std::snprintf(request, sizeof request,
                  "%s %s HTTP/1.0\r\nHost: %s\r\nUser-Agent: Mozilla/4.0\r\nConnection: Keep-Alive\r\n"
                  "%sAccept: */*\r\n\r\n",
                  method, path.c_str(), host.c_str(), extraHeaders.c_str());
    return socket.sendAll(request, std::strlen(request));
}

// Reads until the head's empty line has arrived, the peer stops, a read
// waits timeoutMs in vain or the deadline passes.
int32_t readResponseHead(CSockTcp &socket, char *out, int32_t size, uint32_t timeoutMs, const RequestTimes &times)
{
    int32_t got = 0;
    while (got < size - 1) {
        const uint32_t wait = times.nextWaitMs(timeoutMs);
        if (wait == 0)
            break;
        const int32_t count = socket.recvUntil(out + got, size - got, "\n", wait);
        // Bytes from a read that finished past the deadline are not counted; the caller tests the
        // deadline again and fails.
        if (count <= 0 || times.passed())
            break;
        got += count;
        // The search covers the buffer from its start because the empty line may be split over two
        // reads. It relies on the caller having zeroed the buffer, so that the text ends behind
        // the last byte received.
        if (std::strstr(out, "\r\n\r\n") || std::strstr(out, "\n\n"))
            break;
    }
    return got;
}

// The body behind the head; true when the response is exactly complete
// before the deadline.
bool readBody(CSockTcp &socket, char *out, int32_t size, int32_t received, const HttpHead &head,
              const RequestTimes &times)
{
    const int64_t total = static_cast<int64_t>(head.headLength) + head.contentLength;
    // A total equal to size is refused too, since one byte is kept for the terminating zero: a
    // buffer of 4096 with a head of 96 takes a body of at most 3999 bytes.
    if (total >= size || head.contentLength < 0) {
        writeMessage(out, size, "output buf is small!");
        return false;
    }
    // Body bytes that came along with the head are already in the buffer. With a head of 120, a
    // length of 500 and 200 received, 620 - 200 = 420 bytes are missing. A negative result means
    // that more arrived than was announced, and the call fails.
    const auto missing = static_cast<int32_t>(total - received);
    if (missing == 0)
        return true;
    const uint32_t wait = times.nextWaitMs(times.readMs);
    if (missing > 0 && wait > 0 && socket.recvWithTimeout(out + received, missing, wait) == missing && !times.passed())
        return true;
    // Never what had arrived: a reply may carry what a log must not show.
    writeMessage(out, size, missing < 0 ? "response longer than its head says!" : "recv body err!");
    return false;
}

} // namespace

bool ParseURL(const std::string &url, std::string &host, uint16_t &port, std::string &path)
{
    const std::string trimmed = trimSpaces(url);
    std::string text;
    for (char c : trimmed) {
        if (c == '\\')
            text.push_back('/');
        else if (c == ' ')
            text += "%20";
        else
            text.push_back(c);
    }
    if (text.compare(0, 7, "http://") != 0)
        return false;
    const size_t slash = text.size() > 8 ? text.find('/', 8) : std::string::npos;
    if (slash == std::string::npos) {
        path.assign(1, '/');
        host = text.substr(7);
    } else {
        host = text.substr(7, slash - 7);
        path = text.substr(slash);
    }
    port = 80;
    const size_t colon = text.size() > 8 ? text.find(':', 8) : std::string::npos;
    if (colon != std::string::npos) {
        const size_t end = text.find('/', colon + 1);
        std::string number = text.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
        std::string digits;
        for (char c : number)
            if (!std::isspace(static_cast<unsigned char>(c)))
                digits.push_back(c);
        port = static_cast<uint16_t>(std::atoi(digits.c_str()));
    }
    const size_t hostColon = host.find(':');
    if (hostColon != std::string::npos)
        host.resize(hostColon);
    return true;
}

// Fails unless the empty line is reached, so a head that was cut off is not accepted even if its
// status line was readable. A header line without a colon fails as well.
bool parseHttpHead(const char *text, HttpHead &head)
{
    size_t offset = 0;
    std::string line;
    if (!readHeadLine(text, offset, line))
        return false;
    // In "HTTP/1.0 200 OK" the first space is at 8 and the next word starts at 9, so atoi reads
    // 200 and stops at the space. A line without a second word gives status 0, which the callers
    // refuse.
    size_t word = line.find(' ');
    word = word == std::string::npos ? line.size() : line.find_first_not_of(' ', word);
    head.status = word == std::string::npos ? 0 : std::atoi(line.c_str() + word);
    head.statusText = secondWord(line);
    head.chunked = 0;
    // Without a Content-Length line this stays 0, and readBody then expects nothing behind the
    // head.
    head.contentLength = 0;
    for (;;) {
        if (!readHeadLine(text, offset, line))
            return false;
        if (line.empty())
            break;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            return false;
        const size_t nameStart = std::min(line.find_first_not_of(' '), colon);
        const std::string name = line.substr(nameStart, colon - nameStart);
        const std::string value = trimSpaces(line.substr(colon + 1));
        // Compared over the name's own length, so a prefix of a known name matches too.
        if (strncasecmp(name.c_str(), "Location:", name.size()) == 0)
            copyCut(head.location, sizeof head.location, value);
        else if (strncasecmp(name.c_str(), "Content-Length:", name.size()) == 0)
            head.contentLength = std::strtoll(value.c_str(), nullptr, 10);
        else if (strncasecmp(name.c_str(), "Content-Type:", name.size()) == 0)
            copyCut(head.contentType, sizeof head.contentType, value);
        else if (strncasecmp(name.c_str(), "Transfer-Encoding:", name.size()) == 0)
            head.chunked = strcasecmp(value.c_str(), "chunked") == 0 ? 1 : 0;
    }
    // The offset now lies just behind the empty line, where the body starts; readBody adds the
    // content length to it.
    head.headLength = static_cast<uint32_t>(offset);
    return true;
}

bool httpGet(const std::string &url, char *out, int32_t size, HttpHead &head, uint32_t connectTimeoutMs,
             uint32_t readTimeoutMs, const std::atomic<bool> *cancel)
{
    // The clock starts before the name lookup and the connect, so the time they take is charged to
    // the deadline.
    const RequestTimes times(connectTimeoutMs, readTimeoutMs);
    CSockTcp socket;
    if (!sendRequestHead("GET", {}, url, socket, out, size, times, cancel))
        return false;
    // Clears what the caller left in the buffer. Both the search for the empty line and the zero
    // behind a complete body depend on it.
    std::memset(out, 0, static_cast<size_t>(size));
    const int32_t received = readResponseHead(socket, out, size, times.readMs, times);
    if (received < 1 || times.passed()) {
        writeMessage(out, size, "first recv err!");
        return false;
    }
    out[received] = '\0';
    // Other answers, redirects included, count as failures, but a head that parsed has been filled
    // by then, so the caller can still read its status and location.
    if (!parseHttpHead(out, head) || head.status != 200) {
        writeMessage(out, size, "parseHttpHead err[%s],or response not 200!", url.c_str());
        return false;
    }
    return readBody(socket, out, size, received, head, times);
}

bool httpPost(const std::string &url, const char *body, int32_t length, char *out, int32_t size, HttpHead &head,
              uint32_t connectTimeoutMs, uint32_t readTimeoutMs, const std::atomic<bool> *cancel)
{
    const RequestTimes times(connectTimeoutMs, readTimeoutMs);
    CSockTcp socket;
    const std::string bodyHeaders =
        "Content-Length: " + std::to_string(length) + "\r\nContent-Type: text/plain\r\n";
    if (!sendRequestHead("POST", bodyHeaders, url, socket, out, size, times, cancel)
        || !socket.sendAll(body, static_cast<size_t>(length)))
        return false;
    std::memset(out, 0, static_cast<size_t>(size));
    // While the head is awaited a read waits at most 8000 ms, even with the default read time-out
    // of 16000; a shorter readMs wins. The body read afterwards goes by readMs again, within the
    // same deadline.
    const int32_t received =
        readResponseHead(socket, out, size, std::min(times.readMs, kFirstAnswerTimeoutMs), times);
    if (received < 1 || times.passed()) {
        writeMessage(out, size, "first recv err. recved:%d errno:%d sentbytes=%d", received,
                     platform::lastSocketError(), length);
        return false;
    }
    out[received] = '\0';
    if (!parseHttpHead(out, head) || head.status != 200) {
        writeMessage(out, size, "parseHttpHead err,or response not 200!");
        return false;
    }
    return readBody(socket, out, size, received, head, times);
}

} // namespace farlink
