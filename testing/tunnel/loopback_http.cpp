/*
 * Fetches over loopback and checks seeded bodies as they come in. fetch() connects, sends a
 * request and has readAnswer() split head from body; downloadFile() leaves the transfer to curl,
 * or to fetch() when there is no curl. Both paths compare with a SeededStream of the same seed,
 * which needs each body byte once and in order.
 */
#include "testing/tunnel/loopback_http.h"

#include "farlink/platform/socket_api.h"
#include "testing/tunnel/device_web.h"
#include "testing/tunnel/seeded_stream.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tunnel_testing {

int connectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in target = farlink::platform::makeAddress(htonl(INADDR_LOOPBACK), htons(static_cast<uint16_t>(port)));
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        ::close(fd);
        return -1;
    }
    timeval timeout{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

Fetched readAnswer(int fd, bool seeded)
{
    Fetched fetched;
    SeededStream expected(kDeviceFileSeed);
    // Only a differing byte clears this, so a body cut short still counts as identical; bodyBytes
    // tells how much came.
    bool same = true;
    bool inBody = false;
    std::string head;
    std::vector<char> buffer(256 * 1024);
    // Runs until the peer closes, an error occurs or the receive time-out passes; Content-Length
    // is not consulted.
    for (;;) {
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got <= 0)
            break;
        std::string_view data(buffer.data(), static_cast<size_t>(got));
        if (!inBody) {
            head.append(data);
            // Searches all that has come so far, as the blank line may be split between two reads.
            const size_t end = head.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            inBody = true;
            fetched.head = head.substr(0, end + 4);
            head.erase(0, end + 4);
            // The rest of this read is already body. The view stays valid because head is not
            // changed again.
            data = head;
        }
        fetched.bodyBytes += data.size();
        if (seeded)
            same = expected.matches(reinterpret_cast<const uint8_t *>(data.data()), data.size()) && same;
        else
            fetched.body.append(data);
    }
    fetched.identical = same;
    return fetched;
}

Fetched fetch(int port, const std::string &path, bool seeded)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return {};
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    Fetched fetched = readAnswer(fd, seeded);
    ::close(fd);
    return fetched;
}

Fetched downloadFile(int port, uint64_t bytes)
{
    const std::string path = "/file?size=" + std::to_string(bytes);
    if (std::system("command -v curl > /dev/null 2>&1") != 0)
        return fetch(port, path, true);
    const std::string command = "curl -s -0 --max-time 900 'http://127.0.0.1:" + std::to_string(port) + path + "'";
    std::FILE *pipe = ::popen(command.c_str(), "r");
    Fetched fetched;
    if (!pipe)
        return fetched;
    SeededStream expected(kDeviceFileSeed);
    bool same = true;
    std::vector<uint8_t> buffer(256 * 1024);
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        same = expected.matches(buffer.data(), got) && same;
        fetched.bodyBytes += got;
    }
    // A failed curl run makes identical false even when the bytes that came did match.
    fetched.identical = ::pclose(pipe) == 0 && same;
    fetched.head = "curl";
    return fetched;
}

} // namespace tunnel_testing
