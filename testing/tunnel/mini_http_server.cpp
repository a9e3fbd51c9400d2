/*
 * Answers one HTTP/1.0 request per connection, each on a thread of its own. start() binds the
 * socket and launches acceptLoop(), which gives every accepted connection to a worker in serve();
 * that reads the request, calls the handler, writes the reply and waits for the client to close.
 * Workers and stop() share m_open under m_lock, and m_stop ends the waiting loops. The handler can
 * run on several threads at once, so it must guard whatever state it shares.
 */
#include "testing/tunnel/mini_http_server.h"

#include "farlink/platform/socket_api.h"
#include "testing/tunnel/seeded_stream.h"

#include <algorithm>
#include <cctype>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tunnel_testing {

using namespace farlink;

namespace {

constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kMaxBody = 4 * 1024 * 1024;
// Longest wait before a polling loop looks at m_stop again.
constexpr int kPollSliceMs = 50;

// send() may take only part of the data, so this repeats until all of it is out. MSG_NOSIGNAL
// makes a closed peer an error return instead of a SIGPIPE that would end the process.
bool sendAll(int fd, const void *data, size_t length)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    while (length > 0) {
        const ssize_t sent = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

std::string lower(std::string text)
{
    // The unsigned char parameter matters: tolower() is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

const char *reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    default: return "Error";
    }
}

} // namespace

MiniHttpServer::MiniHttpServer(Handler handler)
    : m_handler(std::move(handler))
{
}

MiniHttpServer::~MiniHttpServer()
{
    // The threads use the members, and destroying a std::thread that is still joinable would
    // terminate the program.
    stop();
}

bool MiniHttpServer::start(const std::string &address, uint16_t port)
{
    m_listenFd = platform::createSocket(false);
    if (m_listenFd < 0)
        return false;
    platform::setIntOption(m_listenFd, SOL_SOCKET, SO_REUSEADDR, 1);
    if (!platform::bindIpv4(m_listenFd, platform::parseDottedAddress(address.c_str()), port)
        || ::listen(m_listenFd, 512) != 0) {
        platform::closeSocket(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    // Read back from the socket, since with port 0 the system picks the number.
    m_port = platform::boundPort(m_listenFd);
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void MiniHttpServer::stop()
{
    // The accept thread is joined first, so that no connection or worker is added while the rest
    // is taken down.
    m_stop = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    {
        // Shutting the sockets down wakes workers blocked in recv() or send(), which could
        // otherwise hold up the joins below.
        std::lock_guard lock(m_lock);
        for (const int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
    }
    // Joined without m_lock, because each worker takes that lock on its way out and would wait
    // forever.
    for (std::thread &worker : m_workers)
        worker.join();
    m_workers.clear();
    if (m_listenFd >= 0)
        platform::closeSocket(m_listenFd);
    m_listenFd = -1;
}

void MiniHttpServer::acceptLoop()
{
    while (!m_stop) {
        if (!platform::waitReadable(m_listenFd, kPollSliceMs))
            continue;
        const int fd = ::accept(m_listenFd, nullptr, nullptr);
        if (fd < 0)
            continue;
        // The socket is listed before its worker starts, so the worker finds it there to remove.
        // Finished threads stay in m_workers until stop() joins them.
        std::lock_guard lock(m_lock);
        m_open.push_back(fd);
        m_workers.emplace_back([this, fd] { serve(fd); });
    }
}

bool MiniHttpServer::readRequest(int fd, MiniHttpRequest &request)
{
    std::string text;
    char buffer[16384];
    size_t headEnd;
    while ((headEnd = text.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0 || text.size() > kMaxHead)
            return false;
        text.append(buffer, static_cast<size_t>(got));
    }
    const size_t lineEnd = text.find("\r\n");
    const std::string line = text.substr(0, lineEnd);
    const size_t space1 = line.find(' ');
    const size_t space2 = line.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos)
        return false;
    request.method = line.substr(0, space1);
    const std::string target = line.substr(space1 + 1, space2 - space1 - 1);
    const size_t question = target.find('?');
    // "/file?size=10" gives path "/file" and query "size=10"; without a question mark substr()
    // takes the whole target.
    request.path = target.substr(0, question);
    request.query = question == std::string::npos ? std::string() : target.substr(question + 1);
    // The last header's line break is the one at headEnd, so find() succeeds for each header and
    // the loop then ends. A repeated name keeps its last value.
    for (size_t at = lineEnd + 2; at < headEnd;) {
        const size_t end = text.find("\r\n", at);
        const std::string header = text.substr(at, end - at);
        const size_t colon = header.find(':');
        if (colon != std::string::npos) {
            const size_t value = header.find_first_not_of(' ', colon + 1);
            request.headers[lower(header.substr(0, colon))] = value == std::string::npos ? "" : header.substr(value);
        }
        at = end + 2;
    }
    // Reads may run past the head, so the start of the body can already be here; the loop below
    // fetches just what is still missing.
    request.body = text.substr(headEnd + 4);
    const auto length = request.headers.find("content-length");
    // The leading "0" lets an empty or non-numeric value count as 0 instead of making stoul()
    // throw for want of digits; "12" becomes "012", still 12.
    const size_t wanted = length == request.headers.end() ? 0 : std::stoul("0" + length->second);
    if (wanted > kMaxBody)
        return false;
    while (request.body.size() < wanted) {
        const ssize_t got = ::recv(fd, buffer, std::min(sizeof buffer, wanted - request.body.size()), 0);
        if (got <= 0)
            return false;
        request.body.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

// Throws away what the client sends and returns when it closes, on an error or at stop().
void MiniHttpServer::holdUntilStop(int fd)
{
    char sink[4096];
    while (!m_stop) {
        pollfd polled{fd, POLLIN, 0};
        if (::poll(&polled, 1, kPollSliceMs) > 0 && ::recv(fd, sink, sizeof sink, 0) <= 0)
            return;
    }
}

void MiniHttpServer::serve(int fd)
{
    MiniHttpRequest request;
    // A request that cannot be read is neither counted nor answered; its connection is just
    // closed.
    if (readRequest(fd, request)) {
        ++m_requests;
        const MiniHttpReply reply = m_handler(request);
        if (reply.silent) {
            holdUntilStop(fd);
        } else {
            std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " " + reason(reply.status)
                               + "\r\nServer: tunnel-fixture\r\nConnection: close\r\nContent-Type: text/plain\r\n";
            if (reply.sendLength)
                head += "Content-Length: " + std::to_string(reply.body.size() + reply.streamBytes) + "\r\n";
            head += "\r\n";
            // Head and body in one write, so that they arrive together: a
            // reply without a length then reads the same way on every run.
            const std::string message = head + reply.body;
            bool ok = sendAll(fd, message.data(), message.size());
            SeededStream stream(reply.streamSeed);
            std::vector<uint8_t> chunk(256 * 1024);
            // A stream of 600000 bytes goes out as 262144, 262144 and 75712, so memory use does
            // not grow with its size.
            for (uint64_t left = reply.streamBytes; ok && left > 0;) {
                const size_t take = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
                stream.fill(chunk.data(), take);
                ok = sendAll(fd, chunk.data(), take);
                left -= take;
            }
            ::shutdown(fd, SHUT_WR);
            // Let the client read everything before the close.
            holdUntilStop(fd);
        }
    }
    // Removal and close share one lock, or stop() could shut down a descriptor number already
    // reused for something else.
    std::lock_guard lock(m_lock);
    m_open.erase(std::remove(m_open.begin(), m_open.end(), fd), m_open.end());
    ::close(fd);
}

} // namespace tunnel_testing
